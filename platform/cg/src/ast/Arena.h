#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#include "front/BlockCache.h"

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
        for (const Block& block : _blocks) BlockCache::release(block.data, block.size);
    }

    // The common case stays small enough to be inlined into every node
    // construction; a new block is made out of line.
    void* allocate(std::size_t size, std::size_t align)
    {
        const std::size_t offset = (_used + align - 1) & ~(align - 1);
        if (_current == nullptr || offset + size > _capacity) return allocateInNewBlock(size, align);
        _used = offset + size;
        return _current + offset;
    }

    template <typename T, typename... Args>
    T* make(Args&&... args)
    {
        static_assert(std::is_trivially_destructible_v<T>);
        return new (allocate(sizeof(T), alignof(T))) T{std::forward<Args>(args)...};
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
    [[gnu::noinline]] void* allocateInNewBlock(std::size_t size, std::size_t align)
    {
        std::size_t capacity = size + align > _nextBlockSize ? size + align : _nextBlockSize;
        // A big effect makes tens of megabytes of nodes: blocks grow so
        // that they can be backed by huge pages; a small one keeps to the
        // first small block.
        if (_nextBlockSize < kLargestBlockSize) _nextBlockSize *= 2;
        _blocks.reserve(_blocks.size() + 1);
        void* block = BlockCache::acquire(capacity);
        _blocks.push_back(Block{block, capacity});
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
    char* _current = nullptr;
    std::size_t _capacity = 0;
    std::size_t _used = 0;
};

}  // namespace cgfx
