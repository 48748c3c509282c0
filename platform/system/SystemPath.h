#pragma once

// The one place where a platform path becomes a path of this system: "\" and
// "/" both separate components, and "\" is turned into "/". Internal to the
// system library.

#include <cstddef>

namespace teqsys {

inline bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// A terminated copy of path in the system's form, freed when it goes out of
// scope. Get() is null when path was null or memory could not be had.
class SystemPath {
public:
    explicit SystemPath(const char* path);
    ~SystemPath();
    SystemPath(const SystemPath&) = delete;
    SystemPath& operator=(const SystemPath&) = delete;

    const char* Get() const { return _path; }

private:
    char* _path;
};

}  // namespace teqsys
