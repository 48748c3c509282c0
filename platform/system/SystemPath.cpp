// Platform paths as paths of this system: both separators understood, "\"
// turned into "/".
#include "SystemPath.h"

#include <cstdlib>
#include <cstring>

#include "TextStorage.h"

namespace teqsys {

SystemPath::SystemPath(const char* path) : _path(nullptr)
{
    if (!path) return;
    _path = copyText(path, textLength(path));
    if (!_path) return;
    for (char* c = _path; *c; ++c)
        if (*c == '\\') *c = '/';
}

SystemPath::~SystemPath()
{
    std::free(_path);
}

}  // namespace teqsys
