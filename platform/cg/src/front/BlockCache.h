#pragma once

#include <cstddef>

#include "front/FrontExport.h"

namespace cgfx {

// Memory for the buffers whose size follows the effect's (the syntax-tree
// arena, the token list). Released blocks are kept for the next compile on
// the same thread, up to kLimit bytes: a fresh page costs a fault on first
// touch, which is about a third of the time of a 1 MB compile. The blocks
// are freed when the thread ends.
class CGFX_FRONT_API BlockCache {
public:
    static constexpr std::size_t kLimit = 64u * 1024u * 1024u;

    // A block of at least `size` bytes; `size` is set to its real size.
    // Throws std::bad_alloc when there is no memory.
    static void* acquire(std::size_t& size);
    // Gives back a block that acquire() returned, with the size it set.
    static void release(void* block, std::size_t size) noexcept;
    // Bytes kept on this thread (for tests).
    static std::size_t cachedBytes() noexcept;
    // False in sanitizer builds, which keep nothing.
    static bool keepsBlocks() noexcept;
};

}  // namespace cgfx
