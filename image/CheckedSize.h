#pragma once

#include <cstddef>
#include <cstdint>

// Size arithmetic on values that come from a file: every product and sum
// reports overflow instead of wrapping.
inline bool checkedMultiply(std::uint64_t a, std::uint64_t b, std::uint64_t& product)
{
    return !__builtin_mul_overflow(a, b, &product);
}

inline bool checkedAdd(std::uint64_t a, std::uint64_t b, std::uint64_t& sum)
{
    return !__builtin_add_overflow(a, b, &sum);
}

// Narrows a 64-bit size to std::size_t (which is 32 bits on some targets).
inline bool fitsSizeT(std::uint64_t value)
{
    return value <= static_cast<std::uint64_t>(SIZE_MAX);
}
