#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include <Cg/cg.h>

namespace cgfx {

struct UserType;

// User types by number or by name, for the calls that look one up in
// constant time. One flat array of pointers with linear probing: an effect
// of many structs builds it without an allocation per type, and drops it in
// one free. `Ptr` is a raw or shared pointer to the type; a null pointer
// marks a free slot. Types are never removed.
template <class Ptr>
class UserTypeTable {
public:
    enum class Key { Number, Name };
    explicit UserTypeTable(Key key) : _key(key) {}

    void reserve(std::size_t count)
    {
        if (count * 2 > _slots.size()) rehash(count * 2);
    }

    // Adds `type` under its key; a type already there under the same key
    // stays, unless `replace`.
    void insert(Ptr type, bool replace)
    {
        reserve(_count + 1);
        Ptr& slot = slotFor(*type);
        if (!slot) {
            slot = std::move(type);
            ++_count;
        } else if (replace) {
            slot = std::move(type);
        }
    }

    // Null when no type has that number or name.
    const Ptr* find(CGtype number) const
    {
        if (_slots.empty()) return nullptr;
        for (std::size_t s = hashOf(number) & mask();; s = (s + 1) & mask()) {
            if (!_slots[s]) return nullptr;
            if (_slots[s]->number == number) return &_slots[s];
        }
    }
    const Ptr* find(std::string_view name) const
    {
        if (_slots.empty()) return nullptr;
        for (std::size_t s = hashOf(name) & mask();; s = (s + 1) & mask()) {
            if (!_slots[s]) return nullptr;
            if (_slots[s]->name == name) return &_slots[s];
        }
    }

    std::size_t size() const { return _count; }

private:
    static std::size_t hashOf(CGtype number)
    {
        // Numbers are consecutive: spread them over the table.
        const std::uint64_t h = static_cast<std::uint64_t>(number) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
    static std::size_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
    std::size_t mask() const { return _slots.size() - 1; }

    template <class Type>
    Ptr& slotFor(const Type& type)
    {
        const bool byNumber = _key == Key::Number;
        std::size_t s = (byNumber ? hashOf(type.number) : hashOf(type.name)) & mask();
        for (;; s = (s + 1) & mask()) {
            Ptr& slot = _slots[s];
            if (!slot || (byNumber ? slot->number == type.number : slot->name == type.name)) return slot;
        }
    }

    void rehash(std::size_t atLeast)
    {
        std::size_t size = 16;
        while (size < atLeast) size *= 2;
        std::vector<Ptr> old(size);
        old.swap(_slots);
        for (Ptr& type : old)
            if (type) slotFor(*type) = std::move(type);
    }

    Key _key;
    std::vector<Ptr> _slots;  // a power of two in size, at most half full
    std::size_t _count = 0;
};

}  // namespace cgfx
