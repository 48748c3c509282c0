#pragma once

#include <cstddef>
#include <cstdint>

#include "TEQList.h"

class TEQShaderTexture;

// Positions of the registry list's records by name: open addressing with
// linear probing over slots holding a position and the hash of the name
// there. The names are read from the list itself, so the index holds no
// text of its own. It is tagged with the list's change counter at the time
// it was built (TEQList.h) and answers only while the list still shows that
// count; whoever consults it rebuilds it from the list first otherwise.
//
// One position per name, the first one in the list: a later record bearing
// the same name is found only once the earlier one is gone (the index is
// then rebuilt, the removal having changed the list).
//
// Plain data with a constant-expression constructor: a static index is
// constant-initialised. Allocation failure is reported, never thrown.
class TextureNameIndex {
public:
    using Records = list<TEQShaderTexture>;

    constexpr TextureNameIndex() = default;
    TextureNameIndex(const TextureNameIndex&) = delete;
    TextureNameIndex& operator=(const TextureNameIndex&) = delete;
    ~TextureNameIndex() { release(); }

    // True while the index describes records as they are: built from them,
    // and no change counted since.
    bool IsCurrentFor(const Records& records) const
    {
        return _current && _builtAt == records.Changes();
    }
    // The position in records of the first record bearing name, or -1. Only
    // meaningful while IsCurrentFor(records).
    int Find(const Records& records, const char* name) const;
    // Asks the cache for the slot a Find of name probes first; changes
    // nothing.
    void Prefetch(const char* name) const;
    // Indexes every record of records afresh; false when the table could not
    // be had (the index is then not current).
    bool Rebuild(const Records& records);
    // After exactly one append to records made while the index was current:
    // indexes the new last record, so that the index is current again
    // without a rebuild. False (index not current) when the table could not
    // grow.
    bool Appended(const Records& records);

private:
    // Eight bytes, so that the table of a large registry stays small: the
    // low half of the hash chooses the slot and tells names apart well
    // enough that a text is compared almost only when it matches.
    struct Slot {
        std::uint32_t hash;  // the low 32 bits of the name's hash
        int position;        // -1: empty
    };

    static std::uint32_t hashOf(const char* name);
    static const char* nameAt(const Records& records, int position);
    bool insert(const Records& records, int position);
    bool reserve(std::size_t entries);
    void place(std::uint32_t hash, int position);
    void release();

    Slot* _slots = nullptr;
    std::size_t _capacity = 0;  // a power of two, or 0
    std::size_t _size = 0;
    std::uint64_t _builtAt = 0;  // records.Changes() when last made current
    bool _current = false;
};
