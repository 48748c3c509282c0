// Memory for the buffers whose size follows the effect's, kept from one
// compile for the next.
#include "front/BlockCache.h"

#include <cstdlib>
#include <new>
#include <vector>

#include "front/AddressSanitizer.h"
#include "front/MemoryAdvice.h"

namespace cgfx {

namespace {

// Under AddressSanitizer every block goes back to the allocator, so that a
// read of a dead compile's memory is still caught.
constexpr bool kKeepBlocks = !kAddressSanitizer;

struct CachedBlock {
    void* data;
    std::size_t size;
    bool stale;  // kept when the current compile started, not taken since
};

struct ThreadBlocks {
    std::vector<CachedBlock> blocks;
    std::size_t bytes = 0;
    unsigned compiles = 0;  // Compile scopes open on the thread

    ~ThreadBlocks() { freeAll(); }

    void freeAll() noexcept
    {
        for (const CachedBlock& b : blocks) std::free(b.data);
        blocks.clear();
        bytes = 0;
    }

    // Frees the blocks that no compile took since the last one ended.
    void freeUntaken() noexcept
    {
        std::size_t live = 0;
        for (const CachedBlock& b : blocks) {
            if (b.stale) {
                std::free(b.data);
                bytes -= b.size;
            } else {
                blocks[live++] = b;
            }
        }
        blocks.resize(live);
    }
};

ThreadBlocks& threadBlocks()
{
    thread_local ThreadBlocks blocks;
    return blocks;
}

}  // namespace

void* BlockCache::acquire(std::size_t& size, bool hugePages)
{
    ThreadBlocks& cache = threadBlocks();
    // The smallest kept block that is large enough: a compile asks for
    // growing blocks, and a big one given for a small request is wasted.
    std::size_t best = cache.blocks.size();
    for (std::size_t i = 0; i < cache.blocks.size(); ++i) {
        const std::size_t s = cache.blocks[i].size;
        if (s >= size && (best == cache.blocks.size() || s < cache.blocks[best].size)) best = i;
    }
    if (best != cache.blocks.size()) {
        const CachedBlock found = cache.blocks[best];
        cache.blocks[best] = cache.blocks.back();
        cache.blocks.pop_back();
        cache.bytes -= found.size;
        size = found.size;
        return found.data;
    }
    void* block = std::malloc(size);
    if (block == nullptr) throw std::bad_alloc();
    if (hugePages) adviseLargeBuffer(block, size);
    return block;
}

void BlockCache::release(void* block, std::size_t size) noexcept
{
    if (block == nullptr) return;
    ThreadBlocks& cache = threadBlocks();
    if (kKeepBlocks && cache.bytes + size <= kLimit) {
        try {
            cache.blocks.push_back(CachedBlock{block, size, false});
            cache.bytes += size;
            return;
        } catch (const std::bad_alloc&) {
            // no room to remember it: free it below
        }
    }
    std::free(block);
}

void BlockCache::releaseAll() noexcept { threadBlocks().freeAll(); }

std::size_t BlockCache::cachedBytes() noexcept { return threadBlocks().bytes; }

bool BlockCache::keepsBlocks() noexcept { return kKeepBlocks; }

BlockCache::Compile::Compile() noexcept
{
    ThreadBlocks& cache = threadBlocks();
    if (cache.compiles++ == 0) {
        for (CachedBlock& b : cache.blocks) b.stale = true;
    }
}

BlockCache::Compile::~Compile()
{
    ThreadBlocks& cache = threadBlocks();
    if (--cache.compiles == 0) cache.freeUntaken();
}

}  // namespace cgfx
