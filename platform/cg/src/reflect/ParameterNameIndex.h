#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace cgfx {

// An effect's top-level parameters by name: one flat table of positions in
// the effect's parameter list, sized once for the whole list, so indexing a
// large effect costs no allocation per parameter and a lookup reads one slot
// (and the parameter it names). The names are read from the parameters
// themselves (`parameters[k]->name`), so the table holds no text. The first
// parameter of a name is the one found.
class ParameterNameIndex {
public:
    // Empties the table and makes room for `count` names without growing.
    void reset(std::size_t count)
    {
        std::size_t capacity = 16;
        while (capacity < 2 * count) capacity *= 2;
        _slots.assign(capacity, Slot{});
        _size = 0;
    }

    // Indexes parameters[position] under its name, unless an earlier
    // position holds that name already.
    template <typename Parameters>
    void add(const Parameters& parameters, std::size_t position)
    {
        // Kept at most half full, so that every probe ends at an empty slot.
        if (2 * (_size + 1) > _slots.size()) grow(parameters);
        const std::string_view name = parameters[position]->name;
        const std::uint64_t hash = hashOf(name);
        const std::size_t at = probe(parameters, name, hash);
        if (_slots[at].position != 0) return;
        _slots[at] = Slot{tagOf(hash), static_cast<std::uint32_t>(position + 1)};
        ++_size;
    }

    // Asks the cache for the slot that add(parameters, position) will probe
    // first, so that indexing a large effect does not wait on one table miss
    // after another. Changes nothing.
    template <typename Parameters>
    void prefetch(const Parameters& parameters, std::size_t position) const
    {
        if (_slots.empty()) return;
        const std::uint64_t hash = hashOf(parameters[position]->name);
        __builtin_prefetch(&_slots[static_cast<std::size_t>(hash) & (_slots.size() - 1)], 1);
    }

    // Position + 1 of the first parameter called `name`, 0 when none is.
    template <typename Parameters>
    std::size_t find(const Parameters& parameters, std::string_view name) const
    {
        if (_size == 0) return 0;
        return _slots[probe(parameters, name, hashOf(name))].position;
    }

private:
    struct Slot {
        std::uint32_t tag = 0;       // high bits of the name's hash
        std::uint32_t position = 0;  // position + 1; 0: empty slot
    };

    static std::uint64_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }
    // The bits of a hash that a slot keeps besides those that chose it.
    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    // The slot holding `name`, or the empty slot where it would go.
    template <typename Parameters>
    std::size_t probe(const Parameters& parameters, std::string_view name, std::uint64_t hash) const
    {
        const std::size_t mask = _slots.size() - 1;
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t i = static_cast<std::size_t>(hash) & mask;; i = (i + 1) & mask) {
            const Slot& slot = _slots[i];
            if (slot.position == 0) return i;
            if (slot.tag == tag && parameters[slot.position - 1]->name == name) return i;
        }
    }

    template <typename Parameters>
    void grow(const Parameters& parameters)
    {
        std::vector<Slot> old = std::move(_slots);
        reset(2 * (_size + 1));
        for (const Slot& slot : old)
            if (slot.position != 0) add(parameters, slot.position - 1);
    }

    std::vector<Slot> _slots;  // a power of two in size, at most half full
    std::size_t _size = 0;
};

}  // namespace cgfx
