// Opening only regular files, and replacing a file's contents by writing a
// new file and renaming it into place.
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
