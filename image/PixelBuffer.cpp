#include "PixelBuffer.h"

#include "TEQAllocate.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugePageThreshold = std::size_t{4} << 20;

// Advises the whole huge pages inside the block; a refusal changes nothing
// but speed.
void adviseHugePages(void* block, std::size_t bytes)
{
    if (bytes < kHugePageThreshold) return;
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
    const std::uintptr_t last = (begin + bytes) & ~std::uintptr_t{kHugePage - 1};
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}
#else
void adviseHugePages(void*, std::size_t) {}
#endif

} // namespace

void* allocatePixelBuffer(std::size_t bytes)
{
    void* block = teqAllocate(bytes);
    if (block) adviseHugePages(block, bytes);
    return block;
}
