// The block cache: released blocks serving later requests, and what it keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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

std::size_t kilobytes(std::size_t n) { return n * 1024; }

}  // namespace

TEST(BlockCache, ReleasedBlocksServeLaterRequestsBySmallestFit)
{
    if (!BlockCache::keepsBlocks()) GTEST_SKIP() << "sanitizer builds keep no blocks";
    onFreshThread([] {
        std::size_t bigSize = kilobytes(1024), smallSize = kilobytes(64);
        void* big = BlockCache::acquire(bigSize);
        void* small = BlockCache::acquire(smallSize);
        std::memset(big, 1, bigSize);
        std::memset(small, 2, smallSize);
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
