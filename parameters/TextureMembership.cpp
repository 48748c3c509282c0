#include "TextureMembership.h"

#include <cstring>

#include "HalfFullCapacity.h"
#include "TEQAllocateBlock.h"

namespace {

constexpr std::size_t kInitialCapacity = 16;

}  // namespace

// Records made one after another lie close together in the heap, and the
// registry meets them in that order (registered, put on the destroy list,
// processed). Within each 64 KB window of addresses the home slot follows
// the address, so such a run walks along one part of the table instead of
// missing the cache at every step; the window itself is scattered over the
// table by Fibonacci hashing, so that windows do not pile up on one part.
std::size_t TextureMembership::home(const TEQShaderTexture* record) const
{
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(record));
    std::uint64_t window = (address >> 16) * 0x9E3779B97F4A7C15ull;
    window ^= window >> 32;
    return static_cast<std::size_t>((address >> 4) ^ window) & (_capacity - 1);
}

TextureMembership::Slot* TextureMembership::slotOf(const TEQShaderTexture* record)
{
    countPending();
    if (_size == 0) return nullptr;
    for (std::size_t i = home(record);; i = (i + 1) & (_capacity - 1)) {
        Slot& slot = _slots[i];
        if (slot.entries == 0) return nullptr;
        if (slot.record == record) return &slot;
    }
}

int TextureMembership::CountOf(const TEQShaderTexture* record)
{
    const Slot* slot = slotOf(record);
    return slot ? slot->entries : 0;
}

bool TextureMembership::Rebuild(const Records& records)
{
    _current = false;
    _pendingCount = 0;
    const std::size_t needed = static_cast<std::size_t>(records.count);
    // A table left large by a list that has since shrunk is given back: every
    // rebuild clears the whole table.
    if (_capacity > kInitialCapacity && _capacity / 8 > needed) release();
    if (_slots) std::memset(_slots, 0, sizeof(Slot) * _capacity);
    _size = 0;
    if (!reserve(needed)) return false;
    for (int i = 0; i < records.count; ++i)
        if (!add(records.data[i])) return false;
    _builtAt = records.Changes();
    _current = true;
    return true;
}

bool TextureMembership::Added(const Records& records, const TEQShaderTexture* record)
{
    if (_pendingCount == kPending) countPending();
    // Room for every record kept, so that counting them cannot fail.
    _current = reserve(_size + _pendingCount + 1);
    _builtAt = records.Changes();
    if (!_current) {
        _pendingCount = 0;
        return false;
    }
    _pending[_pendingCount++] = record;
    return true;
}

// The slots of the whole batch are asked for before the first is read.
void TextureMembership::countPending()
{
    if (_pendingCount == 0) return;
    for (std::size_t k = 0; k < _pendingCount; ++k) __builtin_prefetch(&_slots[home(_pending[k])]);
    for (std::size_t k = 0; k < _pendingCount; ++k) count(_pending[k]);
    _pendingCount = 0;
}

int TextureMembership::Removed(const Records& records, const TEQShaderTexture* record)
{
    Slot* slot = slotOf(record);
    // A removal of an entry that was never counted: the table was wrong.
    _current = slot != nullptr;
    _builtAt = records.Changes();
    if (!slot) return -1;
    const int left = --slot->entries;
    if (left == 0) erase(slot);
    return left;
}

void TextureMembership::Unchanged(const Records& records)
{
    _builtAt = records.Changes();
}

bool TextureMembership::add(const TEQShaderTexture* record)
{
    if (!reserve(_size + 1)) return false;
    count(record);
    return true;
}

// One probe finds either the record's slot or the empty one it takes; the
// table has room for one more.
void TextureMembership::count(const TEQShaderTexture* record)
{
    std::size_t i = home(record);
    for (; _slots[i].entries != 0; i = (i + 1) & (_capacity - 1)) {
        if (_slots[i].record == record) {
            ++_slots[i].entries;
            return;
        }
    }
    _slots[i] = Slot{record, 1};
    ++_size;
}

// Backward-shift deletion: the entries after the freed slot that would no
// longer be reached from their home slot move back into it, so no probe run
// is ever broken and no tombstones build up.
void TextureMembership::erase(Slot* slot)
{
    const std::size_t mask = _capacity - 1;
    std::size_t hole = static_cast<std::size_t>(slot - _slots);
    for (std::size_t next = (hole + 1) & mask; _slots[next].entries != 0; next = (next + 1) & mask) {
        const std::size_t want = home(_slots[next].record);
        // Stays when its home lies cyclically in (hole, next].
        const bool reachable = hole <= next ? (hole < want && want <= next) : (hole < want || want <= next);
        if (reachable) continue;
        _slots[hole] = _slots[next];
        hole = next;
    }
    _slots[hole] = Slot{nullptr, 0};
    --_size;
}

bool TextureMembership::reserve(std::size_t records)
{
    const std::size_t capacity = halfFullCapacity(_capacity, kInitialCapacity, records, sizeof(Slot));
    if (capacity == 0) return false;
    if (capacity == _capacity) return true;
    auto* slots = static_cast<Slot*>(teqAllocate(sizeof(Slot) * capacity));
    if (!slots) return false;
    std::memset(slots, 0, sizeof(Slot) * capacity);
    Slot* old = _slots;
    const std::size_t oldCapacity = _capacity;
    _slots = slots;
    _capacity = capacity;
    for (std::size_t i = 0; i < oldCapacity; ++i)
        if (old[i].entries != 0) place(old[i]);
    if (old) teqFree(old);
    return true;
}

void TextureMembership::place(const Slot& slot)
{
    std::size_t i = home(slot.record);
    while (_slots[i].entries != 0) i = (i + 1) & (_capacity - 1);
    _slots[i] = slot;
}

void TextureMembership::release()
{
    if (_slots) teqFree(_slots);
    _slots = nullptr;
    _capacity = _size = 0;
    _current = false;
    _pendingCount = 0;
}
