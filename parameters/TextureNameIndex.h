#pragma once

#include <cstddef>
#include <cstdint>

class TEQShaderTexture;

// Hash index of texture records by their name: open addressing with linear
// probing over an array of record pointers, keyed by each record's own name
// (no copy of the names is kept, so a record leaves the index before its name
// is freed or changed).
//
// One record per name: the index keeps the first one inserted and notes that
// a later record with the same name was left out ("shadowed"); its owner then
// knows that erasing an entry may uncover a record the index does not hold.
//
// Plain data with a constant-expression constructor: a static index is
// constant-initialised and usable from any static constructor. Allocation
// failure is reported, never thrown.
class TextureNameIndex {
public:
    constexpr TextureNameIndex() = default;
    TextureNameIndex(const TextureNameIndex&) = delete;
    TextureNameIndex& operator=(const TextureNameIndex&) = delete;
    ~TextureNameIndex() { Release(); }

    // The record indexed under name; null when none is (or name is null).
    TEQShaderTexture* Find(const char* name) const;
    // Indexes record under its name unless a record already holds that name
    // (the index is then marked shadowed). A record without a name is not
    // indexed. False when the table could not grow: nothing was indexed.
    bool Insert(TEQShaderTexture* record);
    // Takes record out of the index; false when it was not in it.
    bool Erase(const TEQShaderTexture* record);

    bool Shadowed() const { return _shadowed; }
    // Empties the index and keeps its storage.
    void Clear();
    // Frees the storage and empties the index.
    void Release();

private:
    static std::uint64_t hashOf(const char* name);
    std::size_t slotOf(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & (_capacity - 1); }
    bool grow();
    void place(TEQShaderTexture* record);

    TEQShaderTexture** _slots = nullptr;
    std::size_t _capacity = 0;  // a power of two, or 0
    std::size_t _size = 0;
    bool _shadowed = false;
};
