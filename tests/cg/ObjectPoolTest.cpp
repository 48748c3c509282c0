// The pool of an effect's parameter and annotation objects: objects side by
// side, a released one reused, and nothing held once none is alive.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "reflect/ObjectPool.h"

using cgfx::ObjectPool;

namespace {

constexpr std::size_t kObject = 96;
// Enough objects to fill several slabs.
constexpr int kMany = 3 * ObjectPool::kLargestSlab / kObject;

std::vector<void*> allocateMany(ObjectPool& pool, int count)
{
    std::vector<void*> objects;
    for (int k = 0; k < count; ++k) {
        objects.push_back(pool.allocate(kObject));
        std::memset(objects.back(), k & 0xFF, kObject);  // the whole object is ours to write
    }
    return objects;
}

}  // namespace

TEST(ObjectPool, ObjectsLieSideBySideInTheOrderTheyAreMade)
{
    if (!ObjectPool::pooled()) GTEST_SKIP() << "every object is a block of its own under AddressSanitizer";
    ObjectPool pool(kObject);
    const std::vector<void*> objects = allocateMany(pool, 8);
    for (std::size_t k = 1; k < objects.size(); ++k)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(objects[k]) - reinterpret_cast<std::uintptr_t>(objects[k - 1]), kObject);
    for (void* object : objects) pool.release(object, kObject);
}

TEST(ObjectPool, HoldsNoMoreThanTheMostObjectsAliveAndNothingOnceNoneIs)
{
    if (!ObjectPool::pooled()) GTEST_SKIP() << "every object is a block of its own under AddressSanitizer";
    ObjectPool pool(kObject);
    std::vector<void*> objects = allocateMany(pool, kMany);
    EXPECT_EQ(pool.liveObjects(), static_cast<std::size_t>(kMany));
    const std::size_t held = pool.slabBytes();
    EXPECT_GE(held, kMany * kObject);

    // Objects released and made again take the released places.
    for (int k = 0; k < kMany / 2; ++k) pool.release(objects[static_cast<std::size_t>(k)], kObject);
    for (int k = 0; k < kMany / 2; ++k) objects[static_cast<std::size_t>(k)] = pool.allocate(kObject);
    EXPECT_EQ(pool.slabBytes(), held);

    // The slabs stay while one object is alive and go with the last.
    for (std::size_t k = 1; k < objects.size(); ++k) pool.release(objects[k], kObject);
    EXPECT_EQ(pool.slabBytes(), held);
    pool.release(objects[0], kObject);
    EXPECT_EQ(pool.liveObjects(), 0u);
    EXPECT_EQ(pool.slabBytes(), 0u);

    // And the pool serves again afterwards.
    void* again = pool.allocate(kObject);
    EXPECT_GT(pool.slabBytes(), 0u);
    pool.release(again, kObject);
    EXPECT_EQ(pool.slabBytes(), 0u);
}

TEST(ObjectPool, ALargerObjectComesFromTheAllocator)
{
    ObjectPool pool(kObject);
    void* larger = pool.allocate(2 * kObject);
    std::memset(larger, 1, 2 * kObject);
    EXPECT_EQ(pool.liveObjects(), 0u);
    EXPECT_EQ(pool.slabBytes(), 0u);
    pool.release(larger, 2 * kObject);
}
