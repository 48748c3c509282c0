// Splitting and joining paths within the caller's buffers.
#include "TEQSystem.h"

#include <cstring>

#include "SystemPath.h"

namespace {

// Position of the last "\" or "/" in text, or -1.
long lastSeparator(const char* text, std::size_t length)
{
    for (std::size_t i = length; i > 0; --i)
        if (teqsys::isSeparator(text[i - 1])) return static_cast<long>(i - 1);
    return -1;
}

}  // namespace

void TEQSplitPath(const char* path, char* directory, char* file)
{
    if (!path) path = "";
    std::size_t length = std::strlen(path);
    long p = lastSeparator(path, length);
    std::size_t split = static_cast<std::size_t>(p + 1);  // 0 without separator
    if (directory) {
        std::memcpy(directory, path, split);
        directory[split] = '\0';
    }
    if (file) std::memcpy(file, path + split, length - split + 1);
}

// The separator added is the directory's own (its last one), or "/" when it
// has none.
void TEQMakePath(const char* directory, const char* file, char* out)
{
    if (!out) return;
    if (!directory) directory = "";
    if (!file) file = "";
    std::size_t dirLength = std::strlen(directory);
    std::size_t fileLength = std::strlen(file);

    std::memcpy(out, directory, dirLength);
    std::size_t used = dirLength;
    if (dirLength > 0 && !teqsys::isSeparator(directory[dirLength - 1])) {
        long p = lastSeparator(directory, dirLength);
        out[used++] = p >= 0 ? directory[p] : '/';
    }
    std::memcpy(out + used, file, fileLength);
    out[used + fileLength] = '\0';
}
