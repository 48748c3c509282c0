#pragma once

#include <cstddef>
#include <cstdint>

namespace cgfx {

// The slots of the runtime's open-addressed tables (the token list's names,
// the user types' numbers and names): a slot holds an entry's index in the
// bits of the table's mask and the rest of the key's hash above them. A
// table keeps at least twice as many slots as entries, so no index fills
// the mask's bits. A probe reads an entry, to compare keys, only when those
// hash bits match: in a table larger than the caches, each entry read is a
// miss.
inline std::uint32_t taggedSlot(std::uint32_t index, std::uint32_t hash, std::size_t mask)
{
    return index | (hash & ~static_cast<std::uint32_t>(mask));
}

inline bool slotTagMatches(std::uint32_t slot, std::uint32_t hash, std::size_t mask)
{
    return ((slot ^ hash) & ~static_cast<std::uint32_t>(mask)) == 0;
}

inline std::uint32_t slotIndex(std::uint32_t slot, std::size_t mask)
{
    return slot & static_cast<std::uint32_t>(mask);
}

}  // namespace cgfx
