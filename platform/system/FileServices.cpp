// File access with paths of either separator: checking, opening and copying
// files.
#include "TEQSystem.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemPath.h"
#include "TextStorage.h"

int TEQFileAccess(const char* path, int mode)
{
    teqsys::SystemPath systemPath(path);
    if (!systemPath.Get()) return -1;
    // Modes as on the platform: 0 exists, 2 writable, 4 readable, 6 both.
    int how = F_OK;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    return ::access(systemPath.Get(), how) == 0 ? 0 : -1;
}

std::FILE* TEQOpenFile(const char* path, const char* mode)
{
    if (!mode) return nullptr;
    teqsys::SystemPath systemPath(path);
    if (!systemPath.Get()) return nullptr;
    return std::fopen(systemPath.Get(), mode);
}

namespace {

// Copies the file at from to a new file at to, which must not exist yet.
// Used when the two lie on different file systems.
bool copyToNewFile(const char* from, const char* to)
{
    int in = ::open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat info;
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    int out = ::open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            ssize_t put = ::write(out, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) ok = false;
            else done += put;
        }
        if (!ok) break;
    }
    ::close(in);
    if (::close(out) != 0) ok = false;
    if (!ok) ::unlink(to);
    return ok;
}

// Moves from to to without ever replacing an existing to.
bool moveWithoutReplacing(const char* from, const char* to)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno == EEXIST || errno == ENOENT) return false;
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS) return false;
    if (errno == EXDEV) return copyToNewFile(from, to) && ::unlink(from) == 0;
#endif
    // A hard link fails when to exists, so no file is ever replaced.
    if (::link(from, to) == 0) return ::unlink(from) == 0;
    if (errno == EEXIST || errno == ENOENT) return false;
    return copyToNewFile(from, to) && ::unlink(from) == 0;
}

}  // namespace

int TEQRenameFile(const char* from, const char* to)
{
    teqsys::SystemPath source(from);
    teqsys::SystemPath destination(to);
    if (!source.Get() || !destination.Get()) return -1;
    return moveWithoutReplacing(source.Get(), destination.Get()) ? 0 : -1;
}

namespace {

// Joins directory and file into a new heap text (freed by the caller); null
// when memory cannot be had.
char* joinCandidate(const char* directory, std::size_t dirLength, const char* file)
{
    std::size_t fileLength = teqsys::textLength(file);
    if (fileLength > teqsys::kMaxTextLength - 1 - dirLength) return nullptr;
    char* candidate = static_cast<char*>(std::malloc(dirLength + 1 + fileLength + 1));
    if (!candidate) return nullptr;
    std::memcpy(candidate, directory, dirLength);
    std::size_t used = dirLength;
    if (dirLength > 0 && !teqsys::isSeparator(directory[dirLength - 1])) candidate[used++] = '/';
    std::memcpy(candidate + used, file, fileLength);
    candidate[used + fileLength] = '\0';
    return candidate;
}

}  // namespace

// Directories of the variable are tried in order; empty entries are skipped.
// The path written to out is in the system's form ("/" separators). A path
// that would not fit in outSize bytes is not used: a cut path would name
// another file.
int TEQGetFilePathFromOfficialVariable(const char* file, const char* variable, char* out,
                                       std::size_t outSize)
{
    if (!file || !*file) return -1;
    const char* directories = TEQGetEnv(variable);
    if (!directories) return -1;

    for (const char* entry = directories; *entry;) {
        std::size_t length = std::strcspn(entry, ";:");
        if (length > 0) {
            char* candidate = joinCandidate(entry, length, file);
            if (candidate && TEQFileAccess(candidate, 0) == 0) {
                teqsys::SystemPath found(candidate);
                std::size_t size = found.Get() ? std::strlen(found.Get()) + 1 : 0;
                bool fits = found.Get() && (!out || size <= outSize);
                if (fits && out) std::memcpy(out, found.Get(), size);
                std::free(candidate);
                if (fits) return 0;
            } else {
                std::free(candidate);
            }
        }
        entry += length;
        if (*entry) ++entry;
    }
    return -1;
}
