#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

/// @file
/// The block allocation of the pointer list (TEQList.h).

/// Raw block allocation under the library's rule: when the heap has no room,
/// call the runtime's new-handler and try again; null when there is no
/// handler or it gives up. The host's global operator new is left alone.
/// The block is released with teqFree(). A size of 0 allocates 1 byte.
///
/// Header-only on purpose: the pointer list, which clients instantiate, uses
/// it, and the library exports no allocation helpers.
inline void* teqAllocate(std::size_t bytes)
{
    if (bytes == 0) bytes = 1;
    for (;;) {
        if (void* block = std::malloc(bytes)) return block;
        std::new_handler handler = std::get_new_handler();
        if (!handler) return nullptr;
        try {
            handler();
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
}

/// Releases a block of teqAllocate(); null is ignored.
inline void teqFree(void* block)
{
    std::free(block);
}
