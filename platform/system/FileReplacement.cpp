// Opening only regular files, and replacing a file's contents by writing a
// new file and renaming it into place (a character device or a FIFO at the
// path is written into instead).
#include "TEQSystem.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "SystemPath.h"

namespace {

// The directory part of a system path, with its trailing "/"; empty for a
// bare file name.
std::string directoryOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool writeAll(int fd, const unsigned char* bytes, std::size_t size)
{
    while (size > 0) {
        ssize_t put = ::write(fd, bytes, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        bytes += put;
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

// A new file beside target, opened for writing; -1 when none could be made.
// O_EXCL never opens something already there, a planted link included.
int createBeside(const std::string& target, std::string& made)
{
    static std::atomic<unsigned> counter{0};
    const std::string base = directoryOf(target) + ".teq-new-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        made = base + std::to_string(++counter);
        int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Writes bytes into a character device or a FIFO that stands at target:
// such a node is a destination, not a file to replace, and renaming a new
// file over it would put a regular file where the device was (as root,
// over /dev/null). A FIFO with no reader fails at once (ENXIO) instead of
// waiting for one.
int writeInto(const std::string& target, const unsigned char* bytes, std::size_t size)
{
    int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return -1;
    // What is open must still be such a node (the path may have changed).
    struct stat info;
    bool written = false;
    if (::fstat(fd, &info) == 0) {
        if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode))
            errno = EINVAL;
        else if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
            written = writeAll(fd, bytes, size);
    }
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    errno = error;
    return written ? 0 : -1;
}

}  // namespace

std::FILE* TEQOpenRegularFile(const char* path)
{
    teqsys::SystemPath systemPath(path);
    if (!systemPath.Get()) return nullptr;
    // Non-blocking, so that opening a FIFO does not wait for a writer; the
    // flag goes once the file is known to be a regular one.
    int fd = ::open(systemPath.Get(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) ::close(fd);
    return file;
}

int TEQReplaceFile(const char* path, const void* bytes, std::size_t size)
{
    teqsys::SystemPath systemPath(path);
    if (!systemPath.Get() || !*systemPath.Get() || (!bytes && size)) {
        errno = EINVAL;
        return -1;
    }
    const std::string target = systemPath.Get();
    struct stat existing;
    if (::lstat(target.c_str(), &existing) == 0) {
        if (S_ISCHR(existing.st_mode) || S_ISFIFO(existing.st_mode))
            return writeInto(target, static_cast<const unsigned char*>(bytes), size);
        // A block device or a socket is neither a file to replace nor a
        // destination to write into.
        if (S_ISBLK(existing.st_mode) || S_ISSOCK(existing.st_mode)) {
            errno = EINVAL;
            return -1;
        }
    }
    std::string made;
    int fd = createBeside(target, made);
    if (fd < 0) return -1;
    // The new file keeps the permissions of the one it replaces.
    struct stat old;
    if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);
    bool written = writeAll(fd, static_cast<const unsigned char*>(bytes), size);
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written || ::rename(made.c_str(), target.c_str()) != 0) {
        if (written) error = errno;
        ::unlink(made.c_str());
        errno = error;
        return -1;
    }
    return 0;
}
