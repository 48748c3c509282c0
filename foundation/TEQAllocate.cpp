/*
 * Allocates malloc blocks, retrying through the installed new-handler, and copies texts into such
 * blocks, so free() releases both.
 */
#include "TEQAllocate.h"

#include <cstdlib>
#include <cstring>

void* teqAllocate(std::size_t bytes)
{
    // malloc(0) may return null, which the loop would mistake for a full heap.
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

void teqFree(void* block)
{
    std::free(block);
}

char* teqStrdup(const char* text)
{
    if (!text) return nullptr;
    // The terminator is counted and copied too: "abc" takes 4 bytes.
    std::size_t size = std::strlen(text) + 1;
    // Texts are released with free(), so they come from the malloc heap.
    char* copy = static_cast<char*>(teqAllocate(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}
