#pragma once

// Heap storage shared by the string classes. Internal to the system library.

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace teqsys {

// Longest text a string holds: its length must fit an int and its storage
// (with the terminating zero) a size_t.
constexpr std::size_t kMaxTextLength = static_cast<std::size_t>(INT_MAX) - 1;

// A terminated heap copy of length bytes, released with free(); null when
// the length is too large or memory cannot be had.
inline char* copyText(const char* bytes, std::size_t length)
{
    if (length > kMaxTextLength) return nullptr;
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (!copy) return nullptr;
    if (length) std::memcpy(copy, bytes, length);
    copy[length] = '\0';
    return copy;
}

// Length of the text, or kMaxTextLength + 1 when it is longer than a string
// may hold (the caller then treats it as an allocation failure).
inline std::size_t textLength(const char* text)
{
    std::size_t length = std::strlen(text);
    return length > kMaxTextLength ? kMaxTextLength + 1 : length;
}

}  // namespace teqsys
