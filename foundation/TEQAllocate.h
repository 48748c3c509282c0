#pragma once

#include <cstddef>
#include <new>
#include <utility>

// The library's allocation rule: retry through the runtime's new-handler and
// yield null when memory still cannot be had. The host's global operator new
// is left alone; nothrow new already has exactly these semantics.
template <typename T, typename... Args>
T* teqNew(Args&&... args)
{
    return new (std::nothrow) T(std::forward<Args>(args)...);
}

// Raw block allocation with the same retry rule, released with teqFree.
void* teqAllocate(std::size_t bytes);
void teqFree(void* block);

// Heap copy of a text, released with free(); null for a null text or when
// memory cannot be had.
char* teqStrdup(const char* text);

#if !defined(_WIN32)
// The platform's name for the heap copy of a text.
inline char* _strdup(const char* text) { return teqStrdup(text); }
#endif
