// Asking the system for huge pages behind large fresh buffers.
#include "front/MemoryAdvice.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace cgfx {

// Rounds a buffer of at least 8 MB inward to whole 4096-byte pages and hands that range to
// madvise; other builds do nothing.
void adviseLargeBuffer(void* data, std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t worthIt = 8u * 1024u * 1024u;
    constexpr std::uintptr_t page = 4096;
    if (data == nullptr || bytes < worthIt) return;
    std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data);
    std::uintptr_t end = begin + bytes;
    // madvise needs a page-aligned start: 0x1010 becomes 0x2000, never a page before the buffer.
    begin = (begin + page - 1) & ~(page - 1);
    end &= ~(page - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

}  // namespace cgfx
