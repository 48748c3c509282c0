#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "front/AddressSanitizer.h"
#include "front/BlockCache.h"

// Under AddressSanitizer the memory given back by a rewind is poisoned until
// it is allocated again, so that a node still used after its rewind is caught.
#if defined(CGFX_ADDRESS_SANITIZER)
#define CGFX_ARENA_POISONS 1
#endif
#if defined(CGFX_ARENA_POISONS)
#include <sanitizer/asan_interface.h>
#endif

namespace cgfx {

// Bump allocator for the nodes of one compilation: nodes are trivially
// destructible and die together with the arena.
class Arena {
public:
    Arena() = default;
    Arena(const Arena&) = delete;
    Arena& operator=(const Arena&) = delete;
    ~Arena()
    {
#if defined(CGFX_ARENA_POISONS)
        for (const Block& block : _blocks) ASAN_UNPOISON_MEMORY_REGION(block.data, block.size);
#endif
        for (const Block& block : _blocks) BlockCache::release(block.data, block.size);
    }

    // The common case stays small enough to be inlined into every node
    // construction; a new block is made out of line.
    void* allocate(std::size_t size, std::size_t align)
    {
        const std::size_t offset = (_used + align - 1) & ~(align - 1);
        if (_current == nullptr || offset + size > _capacity) return unpoisoned(allocateInNewBlock(size, align), size);
        _used = offset + size;
        return unpoisoned(_current + offset, size);
    }

    template <typename T, typename... Args>
    T* make(Args&&... args)
    {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
    }

    // A position in the arena: rewinding to it gives back everything
    // allocated since, for reuse by later allocations. The blocks stay with
    // the arena.
    struct Mark {
        std::size_t block;  // index of the current block plus one; 0: none yet
        std::size_t used;
    };
    Mark mark() const { return Mark{_index, _used}; }
    void rewind(const Mark& m)
    {
#if defined(CGFX_ARENA_POISONS)
        for (std::size_t i = m.block == 0 ? 0 : m.block - 1; i < _blocks.size(); ++i) {
            const std::size_t from = i + 1 == m.block ? m.used : 0;
            ASAN_POISON_MEMORY_REGION(static_cast<char*>(_blocks[i].data) + from, _blocks[i].size - from);
        }
#endif
        _index = m.block;
        _used = m.used;
        _current = _index == 0 ? nullptr : static_cast<char*>(_blocks[_index - 1].data);
        _capacity = _index == 0 ? 0 : _blocks[_index - 1].size;
    }

    // Copies a temporary list into the arena.
    template <typename T>
    T* copy(const std::vector<T>& items)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        if (items.empty()) return nullptr;
        T* out = static_cast<T*>(allocate(sizeof(T) * items.size(), alignof(T)));
        for (std::size_t i = 0; i < items.size(); ++i) out[i] = items[i];
        return out;
    }

private:
    static void* unpoisoned(void* p, std::size_t size)
    {
#if defined(CGFX_ARENA_POISONS)
        ASAN_UNPOISON_MEMORY_REGION(p, size);
#else
        (void)size;
#endif
        return p;
    }

    [[gnu::noinline]] void* allocateInNewBlock(std::size_t size, std::size_t align)
    {
        // After a rewind the blocks past the current one are free again:
        // the next one is used when the request fits its start.
        while (_index < _blocks.size()) {
            const Block next = _blocks[_index];
            if (size <= next.size) {
                ++_index;
                _current = static_cast<char*>(next.data);
                _capacity = next.size;
                _used = size;
                return _current;
            }
            BlockCache::release(next.data, next.size);
            _blocks.erase(_blocks.begin() + static_cast<std::ptrdiff_t>(_index));
        }
        std::size_t capacity = size + align > _nextBlockSize ? size + align : _nextBlockSize;
        // A big effect makes tens of megabytes of nodes: blocks grow so
        // that they can be backed by huge pages; a small one keeps to the
        // first small block.
        if (_nextBlockSize < kLargestBlockSize) _nextBlockSize *= 2;
        _blocks.reserve(_blocks.size() + 1);
        void* block = BlockCache::acquire(capacity);
        _blocks.push_back(Block{block, capacity});
        _index = _blocks.size();
        _current = static_cast<char*>(block);
        _capacity = capacity;
        _used = size;
        return _current;
    }

    static constexpr std::size_t kFirstBlockSize = 64 * 1024;
    static constexpr std::size_t kLargestBlockSize = 16 * 1024 * 1024;
    std::size_t _nextBlockSize = kFirstBlockSize;
    struct Block {
        void* data;
        std::size_t size;
    };
    std::vector<Block> _blocks;
    std::size_t _index = 0;  // current block plus one; 0 before the first
    char* _current = nullptr;
    std::size_t _capacity = 0;
    std::size_t _used = 0;
};

}  // namespace cgfx
