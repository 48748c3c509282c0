#pragma once

#include <cstddef>

#include "front/FrontExport.h"

namespace cgfx {

// Memory for the buffers whose size follows the effect's (the syntax-tree
// arenas, the token list).
// Released blocks are kept for the next compile on the same thread: a fresh
// page costs a fault on first touch, which is about a third of the time of a
// 1 MB compile, and memory given back to the system is faulted again by the
// next compile.
//
// What it keeps is bounded twice:
// - at the end of each compile (a Compile scope), the kept blocks that the
//   compile did not take are freed, so the cache holds at most what the last
//   compile on the thread used (about 0.2 MB after an effect of 50 KB,
//   21 to 38 MB after one of 10 MB);
// - never more than kLimit bytes in all.
// Everything kept is freed by releaseAll() and when the thread ends.
class CGFX_FRONT_API BlockCache {
public:
    static constexpr std::size_t kLimit = 64u * 1024u * 1024u;

    // A block of at least `size` bytes; `size` is set to its real size.
    // Throws std::bad_alloc when there is no memory. A large fresh block is
    // backed by huge pages (fewer faults) unless `hugePages` is false: a
    // buffer reserved for much more than it will likely hold costs only
    // what it touches in small pages.
    static void* acquire(std::size_t& size, bool hugePages = true);
    // Gives back a block that acquire() returned, with the size it set.
    static void release(void* block, std::size_t size) noexcept;
    // Frees every block kept on this thread.
    static void releaseAll() noexcept;
    // Bytes kept on this thread (for tests).
    static std::size_t cachedBytes() noexcept;
    // False in sanitizer builds, which keep nothing.
    static bool keepsBlocks() noexcept;

    // One compile on this thread, from construction to destruction. Scopes
    // may nest; the outermost one trims the cache when it ends.
    class CGFX_FRONT_API Compile {
    public:
        Compile() noexcept;
        ~Compile();
        Compile(const Compile&) = delete;
        Compile& operator=(const Compile&) = delete;
    };
};

}  // namespace cgfx
