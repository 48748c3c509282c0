// Slabs for the many small objects of an effect.
#include "reflect/ObjectPool.h"

#include <cstdlib>
#include <new>

#include "front/AddressSanitizer.h"

namespace cgfx {

namespace {

// Hands out fixed-size places cut from malloc'ed slabs, taking the most recently released place
// first. allocate and release both choose between slab and operator new by the size they are
// given, so release must get the size that allocate got; otherwise a slab place could reach
// operator delete.
constexpr bool kPooled = !kAddressSanitizer;

}  // namespace

void* ObjectPool::allocate(std::size_t size)
{
    if (!kPooled || size > _objectSize) return ::operator new(size);
    void* object;
    if (_free) {
        object = _free;
        _free = _free->next;
    } else {
        // At first both pointers are null, so the room is 0 and a slab is made. A tail too small
        // for one object stays unused.
        if (static_cast<std::size_t>(_end - _next) < _objectSize) addSlab();
        object = _next;
        _next += _objectSize;
    }
    ++_live;
    return object;
}

void ObjectPool::release(void* object, std::size_t size) noexcept
{
    if (!object) return;
    if (!kPooled || size > _objectSize) {
        ::operator delete(object);
        return;
    }
    auto* freed = static_cast<FreeObject*>(object);
    freed->next = _free;
    _free = freed;
    if (--_live == 0) releaseSlabs();
}

bool ObjectPool::pooled() noexcept { return kPooled; }

void ObjectPool::addSlab()
{
    const std::size_t least = slabHeader() + _objectSize;
    const std::size_t bytes = _nextSlabSize < least ? least : _nextSlabSize;
    auto* slab = static_cast<Slab*>(std::malloc(bytes));
    if (!slab) throw std::bad_alloc();
    slab->next = _slabs;
    _slabs = slab;
    _slabBytes += bytes;
    _next = reinterpret_cast<char*>(slab) + slabHeader();
    _end = reinterpret_cast<char*>(slab) + bytes;
    if (_nextSlabSize < kLargestSlab) _nextSlabSize *= 2;
}

void ObjectPool::releaseSlabs() noexcept
{
    while (_slabs) {
        Slab* next = _slabs->next;
        std::free(_slabs);
        _slabs = next;
    }
    // The free list runs through the slabs' own memory, so it must go with them.
    _free = nullptr;
    _next = _end = nullptr;
    _slabBytes = 0;
    _nextSlabSize = kFirstSlab;
}

}  // namespace cgfx
