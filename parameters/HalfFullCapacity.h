#pragma once
// Growth of the texture registry's open-addressing tables.
#include <cstddef>
#include <cstdint>

// The capacity that keeps `entries` at most half of it, so probe runs stay
// short: `current` (or `initial` for a table not made yet) doubled as often
// as needed. 0 when slots of `slotSize` bytes at that capacity would not fit
// in memory.
inline std::size_t halfFullCapacity(std::size_t current, std::size_t initial, std::size_t entries,
                                    std::size_t slotSize)
{
    std::size_t capacity = current == 0 ? initial : current;
    while (entries * 2 > capacity) {
        if (capacity > SIZE_MAX / 2 / slotSize) return 0;
        capacity *= 2;
    }
    return capacity;
}
