// All the bytes of an image file at once: mapped from the file when large,
// read into memory otherwise.
#include "SGIFileBytes.h"

#include "CheckedSize.h"
#include "TEQAllocate.h"

#include <cerrno>
#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Below this a file is read, not mapped: a mapping costs a few system calls
// and a page fault per 64 KB or so, a read one copy.
constexpr std::size_t kMapFrom = 256 * 1024;

std::size_t pageSize()
{
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

std::size_t roundUp(std::size_t value, std::size_t to)
{
    return (value + to - 1) / to * to;
}

} // namespace

bool SGIFileBytes::load(int fd, std::uint64_t size)
{
    release();
    if (!fitsSizeT(size + kPadding)) return false;
    const bool loaded = size >= kMapFrom ? map(fd, static_cast<std::size_t>(size))
                                               : read(fd, static_cast<std::size_t>(size));
    if (loaded) _size = size;
    return loaded;
}

void SGIFileBytes::release()
{
    if (_mapping) munmap(_mapping, _mappingBytes);
    teqFree(_block);
    _mapping = nullptr;
    _mappingBytes = 0;
    _block = nullptr;
    _bytes = nullptr;
    _size = 0;
}

// The file's pages, then at least kPadding bytes of zero pages: an
// anonymous reservation of the whole span, with the file mapped over its
// start. The bytes of the last file page past the end of the file are 0.
bool SGIFileBytes::map(int fd, std::size_t size)
{
    const std::size_t fileBytes = roundUp(size, pageSize());
    const std::size_t total = fileBytes + roundUp(kPadding, pageSize());
    void* span = mmap(nullptr, total, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (span == MAP_FAILED) return read(fd, size);
    // Not populated here: the threads that decode a large image in bands
    // fault their own parts of the file in side by side, which measured
    // faster than mapping every page up front on the caller's thread.
    void* file = mmap(span, size, PROT_READ, MAP_PRIVATE | MAP_FIXED, fd, 0);
    if (file == MAP_FAILED) {
        munmap(span, total);
        return read(fd, size);
    }
    _mapping = span;
    _mappingBytes = total;
    _bytes = static_cast<const unsigned char*>(file);
    return true;
}

bool SGIFileBytes::read(int fd, std::size_t size)
{
    _block = static_cast<unsigned char*>(teqAllocate(size + kPadding));
    if (!_block) return false;
    std::memset(_block + size, 0, kPadding);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = pread(fd, _block + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    // A file that shrank since its size was taken: its missing bytes are 0.
    if (done < size) std::memset(_block + done, 0, size - done);
    _bytes = _block;
    return true;
}
