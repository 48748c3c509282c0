#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <Cg/cg.h>

#include "front/TaggedSlot.h"
#include "lex/TextHash.h"

namespace cgfx {

struct UserType;

// The hash of a user type's number in the type tables. Numbers are mostly
// consecutive: spread them over the table.
inline std::uint32_t userTypeNumberHash(CGtype number)
{
    const std::uint64_t h = static_cast<std::uint64_t>(number) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::uint32_t>(h ^ (h >> 29));
}

// User types by number or by name, for the calls that look one up in
// constant time. The types are kept in the order they came, and indexed by
// a flat array of positions with linear probing: an effect of many structs
// builds it without an allocation per type, and drops them in the order they
// were made (walking memory forwards, not in hash order). `Ptr` is a raw or
// shared pointer to the type. Types are never removed.
//
// A slot is tagged with the key's hash (front/TaggedSlot.h) and holds the
// position plus one; 0 is free.
template <class Ptr>
class UserTypeTable {
public:
    enum class Key { Number, Name };
    explicit UserTypeTable(Key key) : _key(key) {}

    void reserve(std::size_t count)
    {
        _types.reserve(count);
        if (count * 2 > _slots.size()) rehash(count * 2);
    }

    // Adds `type` under its key; a type already there under the same key
    // stays, unless `replace`.
    void insert(Ptr type, bool replace)
    {
        if ((_types.size() + 1) * 2 > _slots.size()) rehash((_types.size() + 1) * 2);
        const std::uint32_t key = keyOf(*type);
        std::uint32_t& slot = slotFor(*type, key);
        if (slot == 0) {
            _types.push_back(std::move(type));
            slot = taggedSlot(static_cast<std::uint32_t>(_types.size()), key, mask());
        } else if (replace) {
            _types[positionOf(slot)] = std::move(type);
        }
    }

    // Null when no type has that number or name.
    const Ptr* find(CGtype number) const
    {
        if (_slots.empty()) return nullptr;
        const std::uint32_t key = hashOf(number);
        for (std::size_t s = key & mask();; s = (s + 1) & mask()) {
            if (_slots[s] == 0) return nullptr;
            if (!matches(_slots[s], key)) continue;
            const Ptr& type = _types[positionOf(_slots[s])];
            if (type->number == number) return &type;
        }
    }
    const Ptr* find(std::string_view name) const
    {
        if (_slots.empty()) return nullptr;
        const std::uint32_t key = hashOf(name);
        for (std::size_t s = key & mask();; s = (s + 1) & mask()) {
            if (_slots[s] == 0) return nullptr;
            if (!matches(_slots[s], key)) continue;
            const Ptr& type = _types[positionOf(_slots[s])];
            if (type->name() == name) return &type;
        }
    }

    // The slot where insert(type) looks first, for a caller that inserts
    // many types to prefetch it a few types ahead (a function whose only
    // effect is a prefetch may be dropped as having none); null while the
    // table is small enough to stay in the caches.
    template <class Type>
    const std::uint32_t* home(const Type& type) const
    {
        constexpr std::size_t kPrefetchedSlots = std::size_t{1} << 16;
        return _slots.size() >= kPrefetchedSlots ? _slots.data() + (keyOf(type) & mask()) : nullptr;
    }

    std::size_t size() const { return _types.size(); }

private:
    static std::uint32_t hashOf(CGtype number) { return userTypeNumberHash(number); }
    static std::uint32_t hashOf(std::string_view name) { return textHash(name); }
    std::size_t mask() const { return _slots.size() - 1; }
    bool matches(std::uint32_t slot, std::uint32_t key) const { return slotTagMatches(slot, key, mask()); }
    std::size_t positionOf(std::uint32_t slot) const { return slotIndex(slot, mask()) - 1; }
    template <class Type>
    std::uint32_t keyOf(const Type& type) const
    {
        return _key == Key::Number ? hashOf(type.number) : hashOf(type.name());
    }

    // The slot of `type`'s key: the one that holds it, or the free one where
    // it goes (0).
    template <class Type>
    std::uint32_t& slotFor(const Type& type, std::uint32_t key)
    {
        const bool byNumber = _key == Key::Number;
        for (std::size_t s = key & mask();; s = (s + 1) & mask()) {
            std::uint32_t& slot = _slots[s];
            if (slot == 0) return slot;
            if (!matches(slot, key)) continue;
            const Ptr& held = _types[positionOf(slot)];
            if (byNumber ? held->number == type.number : held->name() == type.name()) return slot;
        }
    }

    void rehash(std::size_t atLeast)
    {
        std::size_t size = 16;
        while (size < atLeast) size *= 2;
        _slots.assign(size, 0);
        for (std::size_t i = 0; i < _types.size(); ++i) {
            const std::uint32_t key = keyOf(*_types[i]);
            slotFor(*_types[i], key) = taggedSlot(static_cast<std::uint32_t>(i + 1), key, mask());
        }
    }

    Key _key;
    std::vector<Ptr> _types;            // in the order they came
    std::vector<std::uint32_t> _slots;  // position in _types plus one, 0: free; a power of two in size, at most half full
};

}  // namespace cgfx
