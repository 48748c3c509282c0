#pragma once

#include <cstddef>

#include "front/FrontExport.h"

namespace cgfx {

// Memory for the objects of one type that an effect holds by the thousand
// (its parameters, their annotations). They are carved in order out of
// slabs that double in size up to kLargestSlab, and a released object goes
// on a free list for the next one, so that
//   - the objects of an effect lie side by side, and a pass over them reads
//     memory in order instead of chasing blocks spread by the allocator;
//   - destroying a large effect frees no block per object: the allocator's
//     work of merging many small free blocks, whose neighbours are long out
//     of the cache, is what made destroying large effects cost more per
//     parameter than small ones.
// The slabs go back to the system as soon as no object of the pool is
// alive, so the pool keeps nothing once every effect is destroyed; while
// some are alive it holds at most the most objects that were ever alive at
// once.
//
// A pool is process-wide and not locked: the runtime is used from one
// thread at a time, like its handle registry. Under AddressSanitizer every
// object is a block of its own, so that a use after destruction is still
// caught.
class CGFX_FRONT_API ObjectPool {
public:
    static constexpr std::size_t kFirstSlab = 4096;
    static constexpr std::size_t kLargestSlab = 256 * 1024;

    // For objects of at most `objectSize` bytes.
    explicit constexpr ObjectPool(std::size_t objectSize) : _objectSize(roundUp(objectSize)) {}
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Room for one object of `size` bytes (larger ones come from the
    // allocator); throws std::bad_alloc when there is no memory.
    void* allocate(std::size_t size);
    // Gives back what allocate(size) returned.
    void release(void* object, std::size_t size) noexcept;

    // False under AddressSanitizer, where every object is a block of its own.
    static bool pooled() noexcept;
    // Objects alive and bytes of slabs held (for tests).
    std::size_t liveObjects() const noexcept { return _live; }
    std::size_t slabBytes() const noexcept { return _slabBytes; }

private:
    struct Slab {
        Slab* next;
    };
    struct FreeObject {
        FreeObject* next;
    };

    static constexpr std::size_t kAlignment = alignof(std::max_align_t);
    static constexpr std::size_t roundUp(std::size_t n) { return (n + kAlignment - 1) / kAlignment * kAlignment; }
    static constexpr std::size_t slabHeader() { return roundUp(sizeof(Slab)); }

    void addSlab();
    void releaseSlabs() noexcept;

    std::size_t _objectSize;
    FreeObject* _free = nullptr;
    Slab* _slabs = nullptr;
    char* _next = nullptr;  // the unused rest of the newest slab
    char* _end = nullptr;
    std::size_t _live = 0;
    std::size_t _slabBytes = 0;
    std::size_t _nextSlabSize = kFirstSlab;
};

}  // namespace cgfx
