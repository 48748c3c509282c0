// The block cache: released blocks serving later requests, and what it keeps.
#include <Cg/cg.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "front/BlockCache.h"

using cgfx::BlockCache;

namespace {

// Each case runs on a thread of its own, whose cache starts empty.
void onFreshThread(const std::function<void()>& body)
{
    std::thread thread(body);
    thread.join();
}

constexpr std::size_t kilobytes(std::size_t n) { return n * 1024; }

// A block acquired and written, as a compile would leave it.
void* written(std::size_t& size)
{
    void* block = BlockCache::acquire(size);
    std::memset(block, 1, size);
    return block;
}

}  // namespace

TEST(BlockCache, ReleasedBlocksServeLaterRequestsBySmallestFit)
{
    if (!BlockCache::keepsBlocks()) GTEST_SKIP() << "sanitizer builds keep no blocks";
    onFreshThread([] {
        std::size_t bigSize = kilobytes(1024), smallSize = kilobytes(64);
        void* big = written(bigSize);
        void* small = written(smallSize);
        BlockCache::release(big, bigSize);
        BlockCache::release(small, smallSize);
        EXPECT_EQ(BlockCache::cachedBytes(), bigSize + smallSize);

        std::size_t request = kilobytes(32);
        EXPECT_EQ(BlockCache::acquire(request), small);
        EXPECT_EQ(request, smallSize) << "the size is the block's own";

        std::size_t larger = kilobytes(2048);
        void* fresh = BlockCache::acquire(larger);
        EXPECT_NE(fresh, big);
        EXPECT_EQ(larger, kilobytes(2048));
        EXPECT_EQ(BlockCache::cachedBytes(), bigSize);

        BlockCache::release(fresh, larger);
        BlockCache::release(small, request);
        BlockCache::releaseAll();
        EXPECT_EQ(BlockCache::cachedBytes(), 0u);
    });
}

TEST(BlockCache, KeepsNoMoreThanItsLimit)
{
    onFreshThread([] {
        std::size_t size = BlockCache::kLimit / 2 + 1;
        void* first = BlockCache::acquire(size);
        std::size_t secondSize = size;
        void* second = BlockCache::acquire(secondSize);
        BlockCache::release(first, size);
        BlockCache::release(second, secondSize);
        EXPECT_LE(BlockCache::cachedBytes(), BlockCache::kLimit);
        EXPECT_EQ(BlockCache::cachedBytes(), BlockCache::keepsBlocks() ? size : 0u);
        BlockCache::release(nullptr, 0);  // ignored
    });
}

// After a compile the cache holds what that compile gave back: a block kept
// from before that it did not take is freed, one it took and gave back stays.
TEST(BlockCache, KeepsWhatTheLastCompileUsed)
{
    if (!BlockCache::keepsBlocks()) GTEST_SKIP() << "sanitizer builds keep no blocks";
    onFreshThread([] {
        std::size_t usedSize = kilobytes(256), unusedSize = kilobytes(512);
        void* used = written(usedSize);
        void* unused = written(unusedSize);
        BlockCache::release(used, usedSize);
        BlockCache::release(unused, unusedSize);
        {
            BlockCache::Compile compile;
            std::size_t request = usedSize;
            EXPECT_EQ(BlockCache::acquire(request), used);
            {
                BlockCache::Compile inner;  // nested: the outer one trims
            }
            EXPECT_EQ(BlockCache::cachedBytes(), unusedSize);
            BlockCache::release(used, request);
        }
        EXPECT_EQ(BlockCache::cachedBytes(), usedSize);

        // Given back after its compile (an effect destroyed later): kept
        // until a compile goes without it.
        std::size_t laterSize = kilobytes(1024);
        void* later = written(laterSize);
        BlockCache::release(later, laterSize);
        { BlockCache::Compile compile; }
        EXPECT_EQ(BlockCache::cachedBytes(), 0u);
    });
}

// The compiles of the C API are such scopes: after a large effect and then a
// small one, the cache holds no more than the small one's blocks.
TEST(BlockCache, ACompileOfASmallEffectGivesBackALargeOnesBlocks)
{
    if (!BlockCache::keepsBlocks()) GTEST_SKIP() << "sanitizer builds keep no blocks";
    onFreshThread([] {
        const auto compiledKeeps = [](const std::string& text) {
            CGcontext context = cgCreateContext();
            CGeffect effect = cgCreateEffect(context, text.c_str(), nullptr);
            EXPECT_NE(effect, nullptr) << cgGetLastListing(context);
            cgDestroyContext(context);
            return BlockCache::cachedBytes();
        };
        // Declarations that the tree keeps (functions leave next to
        // nothing once checked).
        std::string large;
        for (int i = 0; i < 4000; ++i)
            large += "struct S" + std::to_string(i) + " { float4 a : COLOR0; float b; };\n";
        const std::size_t afterLarge = compiledKeeps(large);
        const std::size_t afterSmall = compiledKeeps("float4 f(float4 p) { return p; }\n");
        EXPECT_GT(afterLarge, afterSmall);
        EXPECT_GT(afterSmall, 0u) << "the blocks the small effect used are kept";
        BlockCache::releaseAll();
        EXPECT_EQ(BlockCache::cachedBytes(), 0u);
    });
}
