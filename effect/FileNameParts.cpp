// Splitting effect file names at their last separator.
#include "FileNameParts.h"

namespace {

// Zero-based position of the last "\" or "/" in name, -1 when there is none.
int lastSeparator(const TEQString& name)
{
    for (int i = name.length() - 1; i >= 0; --i) {
        const TEQChar c = name[i];
        if (c == TEQChar('\\') || c == TEQChar('/')) return i;
    }
    return -1;
}

}  // namespace

bool directoryPartOf(const TEQString& name, TEQString& directory)
{
    const int separator = lastSeparator(name);
    if (separator < 1) return false;
    directory = name;
    directory.Resize(separator + 1);
    return true;
}

TEQString lastComponentOf(const TEQString& name)
{
    const int separator = lastSeparator(name);
    if (separator < 1) return name;
    return name.SubString(separator + 1, name.length() - separator - 1);
}
