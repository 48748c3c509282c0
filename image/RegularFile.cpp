// Opening an image file only when it is a regular file, with its size.
#include "RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int openRegularFile(const char* name, std::uint64_t& size)
{
    size = 0;
    if (!name) return -1;
    // Not blocking: opening a FIFO would otherwise wait for its writer.
    const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) {
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(status.st_size);
    return fd;
}

void closeRegularFile(int fd)
{
    if (fd >= 0) ::close(fd);
}
