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
// constant time. The types are kept in the order they came, and indexed by
// a flat array of positions with linear probing: an effect of many structs
// builds it without an allocation per type, and drops them in the order they
// were made (walking memory forwards, not in hash order). `Ptr` is a raw or
// shared pointer to the type. Types are never removed.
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
        std::uint32_t& slot = slotFor(*type);
        if (slot == 0) {
            _types.push_back(std::move(type));
            slot = static_cast<std::uint32_t>(_types.size());
        } else if (replace) {
            _types[slot - 1] = std::move(type);
        }
    }

    // Null when no type has that number or name.
    const Ptr* find(CGtype number) const
    {
        if (_slots.empty()) return nullptr;
        for (std::size_t s = hashOf(number) & mask();; s = (s + 1) & mask()) {
            if (_slots[s] == 0) return nullptr;
            const Ptr& type = _types[_slots[s] - 1];
            if (type->number == number) return &type;
        }
    }
    const Ptr* find(std::string_view name) const
    {
        if (_slots.empty()) return nullptr;
        for (std::size_t s = hashOf(name) & mask();; s = (s + 1) & mask()) {
            if (_slots[s] == 0) return nullptr;
            const Ptr& type = _types[_slots[s] - 1];
            if (type->name() == name) return &type;
        }
    }

    std::size_t size() const { return _types.size(); }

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
    std::uint32_t& slotFor(const Type& type)
    {
        const bool byNumber = _key == Key::Number;
        std::size_t s = (byNumber ? hashOf(type.number) : hashOf(type.name())) & mask();
        for (;; s = (s + 1) & mask()) {
            std::uint32_t& slot = _slots[s];
            if (slot == 0) return slot;
            const Ptr& held = _types[slot - 1];
            if (byNumber ? held->number == type.number : held->name() == type.name()) return slot;
        }
    }

    void rehash(std::size_t atLeast)
    {
        std::size_t size = 16;
        while (size < atLeast) size *= 2;
        _slots.assign(size, 0);
        for (std::size_t i = 0; i < _types.size(); ++i) slotFor(*_types[i]) = static_cast<std::uint32_t>(i + 1);
    }

    Key _key;
    std::vector<Ptr> _types;            // in the order they came
    std::vector<std::uint32_t> _slots;  // position in _types plus one, 0: free; a power of two in size, at most half full
};

}  // namespace cgfx
