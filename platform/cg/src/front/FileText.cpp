// Reading a source file whole, in as few system calls as its kind allows.
#include "front/FileText.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#define CGFX_POSIX_FILES 1
#else
#include <fstream>
#include <iterator>
#endif

namespace cgfx {

#if defined(CGFX_POSIX_FILES)

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(const char* path) : _fd(::open(path, O_RDONLY | O_CLOEXEC)) {}
    ~FileDescriptor()
    {
        if (_fd >= 0) ::close(_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return _fd; }

private:
    int _fd;
};

// Reads into text[from, text.size()); returns the bytes read, or -1.
long long readInto(int fd, std::string& text, std::size_t from)
{
    std::size_t done = from;
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long long>(done - from);
}

// A file of unknown size: grows the buffer until the end is reached.
bool readStream(int fd, std::string& text, std::size_t limit)
{
    constexpr std::size_t chunk = 64 * 1024;
    text.clear();
    for (;;) {
        const std::size_t used = text.size();
        text.resize(used + chunk);
        const long long got = readInto(fd, text, used);
        if (got < 0) return false;
        text.resize(used + static_cast<std::size_t>(got));
        if (text.size() > limit) return false;
        if (static_cast<std::size_t>(got) < chunk) return true;
    }
}

}  // namespace

bool readFileText(const char* path, std::string& text, std::size_t limit)
{
    const FileDescriptor file(path);
    if (file.get() < 0) return false;
    struct stat status {};
    if (::fstat(file.get(), &status) != 0 || S_ISDIR(status.st_mode)) return false;
    if (!S_ISREG(status.st_mode)) return readStream(file.get(), text, limit);
    const auto size = static_cast<unsigned long long>(status.st_size);
    if (size > limit) return false;
    text.resize(static_cast<std::size_t>(size));
    const long long got = readInto(file.get(), text, 0);
    if (got < 0) return false;
    // A file that shrank meanwhile keeps what could be read; one that grew
    // is read up to the size it had when opened.
    text.resize(static_cast<std::size_t>(got));
    return true;
}

#else

bool readFileText(const char* path, std::string& text, std::size_t limit)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad() && text.size() <= limit;
}

#endif

}  // namespace cgfx
