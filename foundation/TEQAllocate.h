#pragma once

#include <cstring>
#include <new>
#include <utility>

#include "TEQAllocateBlock.h"

// The library's allocation rule for objects: retry through the runtime's
// new-handler and yield null when memory still cannot be had. Nothrow new
// has exactly these semantics.
template <typename T, typename... Args>
T* teqNew(Args&&... args)
{
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

// Heap copy of a text, released with free(); null for a null text or when
// memory cannot be had. Texts are released with free(), so they come from
// the malloc heap.
inline char* teqStrdup(const char* text)
{
    if (!text) return nullptr;
    std::size_t size = std::strlen(text) + 1;
    char* copy = static_cast<char*>(teqAllocate(size));
    if (copy) std::memcpy(copy, text, size);
    return copy;
}

#if !defined(_WIN32)
// The platform's name for the heap copy of a text. This header is for the
// library's sources only: no public header includes it, so clients keep the
// name _strdup for themselves.
inline char* _strdup(const char* text)
{
    return teqStrdup(text);
}
#endif
