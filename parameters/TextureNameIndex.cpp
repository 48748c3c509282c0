#include "TextureNameIndex.h"

#include <cstring>

#include "TEQAllocateBlock.h"
#include "TEQShaderTexture.h"

namespace {

constexpr std::size_t kInitialCapacity = 16;

}  // namespace

// FNV-1a over the bytes of the name.
std::uint64_t TextureNameIndex::hashOf(const char* name)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(name); *c; ++c) {
        hash ^= *c;
        hash *= 1099511628211ull;
    }
    return hash;
}

TEQShaderTexture* TextureNameIndex::Find(const char* name) const
{
    if (!name || _size == 0) return nullptr;
    for (std::size_t i = slotOf(hashOf(name));; i = (i + 1) & (_capacity - 1)) {
        TEQShaderTexture* record = _slots[i];
        if (!record) return nullptr;
        if (std::strcmp(record->GetName(), name) == 0) return record;
    }
}

bool TextureNameIndex::Insert(TEQShaderTexture* record)
{
    if (!record || !record->GetName()) return true;
    if (Find(record->GetName())) {
        _shadowed = true;
        return true;
    }
    // The table is kept at most three quarters full, so probes end.
    if ((_size + 1) * 4 > _capacity * 3 && !grow()) return false;
    place(record);
    ++_size;
    return true;
}

void TextureNameIndex::place(TEQShaderTexture* record)
{
    std::size_t i = slotOf(hashOf(record->GetName()));
    while (_slots[i]) i = (i + 1) & (_capacity - 1);
    _slots[i] = record;
}

bool TextureNameIndex::Erase(const TEQShaderTexture* record)
{
    if (!record || !record->GetName() || _size == 0) return false;
    std::size_t mask = _capacity - 1;
    std::size_t hole = slotOf(hashOf(record->GetName()));
    while (_slots[hole] != record) {
        if (!_slots[hole]) return false;
        hole = (hole + 1) & mask;
    }
    // Backward shift: later records of the probe run move into the hole when
    // their home slot does not lie after the hole (cyclically), so that every
    // record stays reachable from its home slot without tombstones.
    _slots[hole] = nullptr;
    for (std::size_t next = (hole + 1) & mask; _slots[next]; next = (next + 1) & mask) {
        std::size_t home = slotOf(hashOf(_slots[next]->GetName()));
        bool homeAfterHole = hole <= next ? (hole < home && home <= next)
                                          : (hole < home || home <= next);
        if (homeAfterHole) continue;
        _slots[hole] = _slots[next];
        _slots[next] = nullptr;
        hole = next;
    }
    --_size;
    return true;
}

bool TextureNameIndex::grow()
{
    std::size_t capacity = _capacity == 0 ? kInitialCapacity : _capacity * 2;
    if (capacity > SIZE_MAX / sizeof(TEQShaderTexture*)) return false;
    auto* slots = static_cast<TEQShaderTexture**>(teqAllocate(sizeof(TEQShaderTexture*) * capacity));
    if (!slots) return false;
    std::memset(slots, 0, sizeof(TEQShaderTexture*) * capacity);
    TEQShaderTexture** old = _slots;
    std::size_t oldCapacity = _capacity;
    _slots = slots;
    _capacity = capacity;
    for (std::size_t i = 0; i < oldCapacity; ++i)
        if (old[i]) place(old[i]);
    if (old) teqFree(old);
    return true;
}

void TextureNameIndex::Clear()
{
    if (_slots) std::memset(_slots, 0, sizeof(TEQShaderTexture*) * _capacity);
    _size = 0;
    _shadowed = false;
}

void TextureNameIndex::Release()
{
    if (_slots) teqFree(_slots);
    _slots = nullptr;
    _capacity = _size = 0;
    _shadowed = false;
}
