#pragma once

#include <cstddef>
#include <cstdint>

#include "TEQList.h"

class TEQShaderTexture;

// How many entries of each record one of the registry's lists holds: an open
// addressing table (linear probing) from a record's address to its number of
// entries, so that "is it listed?" and "how many times?" need no scan of the
// list. Like TextureNameIndex it is tagged with the list's change counter
// (TEQList.h) and answers only while the list still shows that count;
// whoever consults it rebuilds it from the list first otherwise. The
// registry keeps it current across its own edits (Added(), Removed()), so
// only a client's edit of the list costs a rebuild.
//
// The records of a run of appends are counted a few at a time: Added() keeps
// up to kPending of them, with room already made, and the first question
// after them (or a full batch) counts them, asking for all their slots from
// memory before writing any. In a large table every slot is a cache miss of
// its own, so a batch waits for memory about once instead of once a record.
//
// Plain data with a constant-expression constructor: a static table is
// constant-initialised. Allocation failure is reported, never thrown.
class TextureMembership {
public:
    using Records = list<TEQShaderTexture>;

    constexpr TextureMembership() = default;
    TextureMembership(const TextureMembership&) = delete;
    TextureMembership& operator=(const TextureMembership&) = delete;
    ~TextureMembership() { release(); }

    // True while the table describes records as they are: built from them,
    // and no change counted since.
    bool IsCurrentFor(const Records& records) const
    {
        return _current && _builtAt == records.Changes();
    }
    // The number of entries of record (null included, like any pointer).
    // Only meaningful while IsCurrentFor() holds for the list.
    int CountOf(const TEQShaderTexture* record);
    // Asks the cache for the slot that a question about record probes
    // first; changes nothing.
    void Prefetch(const TEQShaderTexture* record) const
    {
        if (_size != 0) __builtin_prefetch(&_slots[home(record)]);
    }
    // Counts every entry of records afresh; false when the table could not be
    // had (it is then not current).
    bool Rebuild(const Records& records);
    // After exactly one change to records, made while the table was current,
    // that added one entry of record: counts it, so that the table is current
    // again without a rebuild. False (not current) when the table could not
    // grow.
    bool Added(const Records& records, const TEQShaderTexture* record);
    // The same after exactly one change that removed one entry of record.
    // Returns how many entries of record are left, -1 when the table was
    // wrong (it is then not current).
    int Removed(const Records& records, const TEQShaderTexture* record);
    // After exactly one change that left every entry where it was (a record's
    // name changed, say): current again.
    void Unchanged(const Records& records);

private:
    struct Slot {
        const TEQShaderTexture* record;
        int entries;  // 0: empty slot
    };

    static constexpr std::size_t kPending = 16;

    std::size_t home(const TEQShaderTexture* record) const;
    Slot* slotOf(const TEQShaderTexture* record);
    bool add(const TEQShaderTexture* record);
    void count(const TEQShaderTexture* record);
    void countPending();
    void erase(Slot* slot);
    bool reserve(std::size_t records);
    void place(const Slot& slot);
    void release();

    Slot* _slots = nullptr;
    std::size_t _capacity = 0;  // a power of two, or 0
    std::size_t _size = 0;      // slots in use
    std::uint64_t _builtAt = 0;  // records.Changes() when last made current
    bool _current = false;
    // Appended records not counted yet; the table has room for them.
    const TEQShaderTexture* _pending[kPending] = {};
    std::size_t _pendingCount = 0;
};
