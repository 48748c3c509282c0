/*
 * Finds a record's position in a list by its name, through an open addressing hash table with
 * linear probing. Slots hold a hash and a position but no name, so lookups read names back through
 * the list, which must be the one indexed. Rebuild() indexes the whole list and Appended() only
 * its last entry; both store the list's change count.
 */
#include "TextureNameIndex.h"

#include <cstring>

#include "HalfFullCapacity.h"
#include "TEQAllocateBlock.h"
#include "TEQShaderTexture.h"

namespace {

constexpr std::size_t kInitialCapacity = 16;

}  // namespace

// FNV-1a over the bytes of the name, its low 32 bits kept.
std::uint32_t TextureNameIndex::hashOf(const char* name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c) {
        hash ^= *c;
        hash *= 1099511628211ull;
    }
    return static_cast<std::uint32_t>(hash);
}

// Null for an empty entry or a record detached from its name: such entries
// are never indexed.
const char* TextureNameIndex::nameAt(const Records& records, int position)
{
    const TEQShaderTexture* record = records.data[position];
    return record ? record->GetName() : nullptr;
}

int TextureNameIndex::Find(const Records& records, const char* name) const
{
    if (!name || _size == 0) return -1;
    const std::uint32_t hash = hashOf(name);
    // The mask acts as a modulo for a power-of-two capacity: with 16 slots, hash 47 starts at slot
    // 15 and then wraps to 0. An empty slot must exist, or a missing name would loop forever.
    for (std::size_t i = hash & (_capacity - 1);; i = (i + 1) & (_capacity - 1)) {
        const Slot& slot = _slots[i];
        if (slot.position < 0) return -1;
        // Comparing hashes first avoids touching the record for most mismatches.
        if (slot.hash == hash && std::strcmp(nameAt(records, slot.position), name) == 0)
            return slot.position;
    }
}

void TextureNameIndex::Prefetch(const char* name) const
{
    if (name && _size != 0) __builtin_prefetch(&_slots[hashOf(name) & (_capacity - 1)]);
}

bool TextureNameIndex::Rebuild(const Records& records)
{
    _current = false;
    _size = 0;
    // Has to precede reserve(): growing carries over every occupied slot, which would bring back
    // stale positions.
    if (_slots) std::memset(_slots, 0xff, sizeof(Slot) * _capacity);
    if (!reserve(static_cast<std::size_t>(records.count))) return false;
    for (int i = 0; i < records.count; ++i)
        if (!insert(records, i)) return false;
    _builtAt = records.Changes();
    _current = true;
    return true;
}

bool TextureNameIndex::Appended(const Records& records)
{
    // Looks at the last entry alone, so the index must have been current before that single
    // append.
    _current = records.count > 0 && insert(records, records.count - 1);
    _builtAt = records.Changes();
    return _current;
}

// The first record bearing a name keeps it: a later one is left out. One
// probe finds either that record or the empty slot the new one takes.
bool TextureNameIndex::insert(const Records& records, int position)
{
    const char* name = nameAt(records, position);
    if (!name) return true;
    // Room is made before probing because growth moves the slots and changes the mask.
    if (!reserve(_size + 1)) return false;
    const std::uint32_t hash = hashOf(name);
    std::size_t i = hash & (_capacity - 1);
    for (; _slots[i].position >= 0; i = (i + 1) & (_capacity - 1))
        if (_slots[i].hash == hash && std::strcmp(nameAt(records, _slots[i].position), name) == 0) return true;
    _slots[i] = Slot{hash, position};
    ++_size;
    return true;
}

bool TextureNameIndex::reserve(std::size_t entries)
{
    const std::size_t capacity = halfFullCapacity(_capacity, kInitialCapacity, entries, sizeof(Slot));
    if (capacity == 0) return false;
    if (capacity == _capacity) return true;
    auto* slots = static_cast<Slot*>(teqAllocate(sizeof(Slot) * capacity));
    if (!slots) return false;
    std::memset(slots, 0xff, sizeof(Slot) * capacity);  // every position -1
    Slot* old = _slots;
    const std::size_t oldCapacity = _capacity;
    _slots = slots;
    _capacity = capacity;
    // Stored hashes spare rereading the names. Slots must be recomputed for the new mask: hash 19
    // starts at slot 3 of 16 but at slot 19 of 32.
    for (std::size_t i = 0; i < oldCapacity; ++i)
        if (old[i].position >= 0) place(old[i].hash, old[i].position);
    if (old) teqFree(old);
    return true;
}


// Compares no names: the entries moved are already distinct, so the first empty slot will do.
void TextureNameIndex::place(std::uint32_t hash, int position)
{
    std::size_t i = hash & (_capacity - 1);
    while (_slots[i].position >= 0) i = (i + 1) & (_capacity - 1);
    _slots[i] = Slot{hash, position};
}

void TextureNameIndex::release()
{
    if (_slots) teqFree(_slots);
    _slots = nullptr;
    // With a size of zero, Find() and Prefetch() return before touching the null table.
    _capacity = _size = 0;
    _current = false;
}
