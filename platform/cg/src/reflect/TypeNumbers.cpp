// The CGtype numbers of built-in types, and back.
#include "reflect/TypeNumbers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "front/TaggedSlot.h"
#include "lex/TextHash.h"

namespace cgfx {
namespace {

struct NumericBlock {
    BaseType base;
    int start;
    int one;  // the one-component vector
    const char* name;
};

constexpr NumericBlock kBlocks[] = {
    {BaseType::Float, 1045, 1250, "float"}, {BaseType::Half, 1070, 1251, "half"},
    {BaseType::Int, 1093, 1113, "int"},     {BaseType::Bool, 1114, 1134, "bool"},
    {BaseType::Fixed, 1140, 1252, "fixed"}, {BaseType::UInt, 1160, 1253, "uint"},
    {BaseType::Double, 1180, 1254, "double"},
};

struct ObjectType {
    BaseType base;
    int number;
    const char* name;
};

constexpr ObjectType kObjects[] = {
    {BaseType::Sampler1D, 1065, "sampler1D"},
    {BaseType::Sampler2D, 1066, "sampler2D"},
    {BaseType::Sampler3D, 1067, "sampler3D"},
    {BaseType::SamplerRECT, 1068, "samplerRECT"},
    {BaseType::SamplerCUBE, 1069, "samplerCUBE"},
    {BaseType::Sampler1DArray, 1200, "sampler1DARRAY"},
    {BaseType::Sampler2DArray, 1201, "sampler2DARRAY"},
    {BaseType::SamplerCUBEArray, 1202, "samplerCUBEARRAY"},
    {BaseType::Sampler2DMS, 1203, "sampler2DMS"},
    {BaseType::Sampler2DMSArray, 1204, "sampler2DMSARRAY"},
    {BaseType::SamplerBUF, 1205, "samplerBUF"},
    {BaseType::SamplerRBUF, 1206, "samplerRBUF"},
    {BaseType::Sampler, CG_SAMPLER, "sampler"},
    {BaseType::String, CG_STRING, "string"},
    {BaseType::Texture, CG_TEXTURE, "texture"},
    {BaseType::Program, CG_PROGRAM_TYPE, "program"},
    {BaseType::VertexShader, CG_VERTEXSHADER_TYPE, "vertexshader"},
    {BaseType::PixelShader, CG_PIXELSHADER_TYPE, "pixelshader"},
};

struct Names {
    std::unordered_map<int, std::string> byNumber;
    std::unordered_map<std::string, int> byName;

    Names()
    {
        for (const NumericBlock& b : kBlocks) {
            const std::string base = b.name;
            add(b.start, base);
            for (int n = 2; n <= 4; ++n) add(b.start + n - 1, base + std::to_string(n));
            for (int r = 1; r <= 4; ++r)
                for (int c = 1; c <= 4; ++c)
                    add(b.start + 4 + (r - 1) * 4 + (c - 1), base + std::to_string(r) + "x" + std::to_string(c));
            add(b.one, base + "1");
        }
        for (const ObjectType& o : kObjects) add(o.number, o.name);
        add(CG_STRUCT, "struct");
        add(CG_ARRAY, "array");
        add(CG_INTERFACE_TYPE, "interface");
        add(CG_BUFFER_TYPE, "buffer");
        add(CG_TYPELESS_STRUCT, "typeless struct");
    }
    void add(int number, const std::string& name)
    {
        byNumber.emplace(number, name);
        byName.emplace(name, number);
    }
};

const Names& names()
{
    static const Names instance;
    return instance;
}

}  // namespace

CGtype typeNumber(const TypeRef& t)
{
    for (const NumericBlock& b : kBlocks) {
        if (b.base != t.base) continue;
        if (t.isScalar()) return static_cast<CGtype>(b.start);
        if (t.isVector()) return static_cast<CGtype>(t.cols == 1 ? b.one : b.start + t.cols - 1);
        return static_cast<CGtype>(b.start + 4 + (t.rows - 1) * 4 + (t.cols - 1));
    }
    for (const ObjectType& o : kObjects)
        if (o.base == t.base) return static_cast<CGtype>(o.number);
    return CG_UNKNOWN_TYPE;
}

bool typeFromNumber(CGtype number, TypeRef& t)
{
    const int n = static_cast<int>(number);
    for (const NumericBlock& b : kBlocks) {
        if (n == b.one) {
            t = TypeRef{b.base, 0, 1, -1};
            return true;
        }
        if (n < b.start || n >= b.start + 20) continue;
        const int k = n - b.start;
        if (k == 0)
            t = TypeRef{b.base, 0, 0, -1};
        else if (k < 4)
            t = TypeRef{b.base, 0, static_cast<std::uint8_t>(k + 1), -1};
        else
            t = TypeRef{b.base, static_cast<std::uint8_t>((k - 4) / 4 + 1), static_cast<std::uint8_t>((k - 4) % 4 + 1), -1};
        return true;
    }
    for (const ObjectType& o : kObjects) {
        if (o.number == n) {
            t = TypeRef{o.base, 0, 0, -1};
            return true;
        }
    }
    return false;
}

const char* builtinTypeString(CGtype number)
{
    const auto& map = names().byNumber;
    auto it = map.find(static_cast<int>(number));
    return it == map.end() ? nullptr : it->second.c_str();
}

CGtype builtinTypeFromString(const std::string& name)
{
    const auto& map = names().byName;
    auto it = map.find(name);
    return it == map.end() ? CG_UNKNOWN_TYPE : static_cast<CGtype>(it->second);
}

namespace {

// The live user type names: entries by number, and an open-addressing index
// of them by name (linear probing, deletion by shifting back), so that
// neither a lookup nor a release allocates or chases list nodes. An effect
// of many structs acquires and releases one name per struct.
//
// A slot is tagged with the name's hash (front/TaggedSlot.h) and holds an
// entry's index; there are at least twice as many slots as entries, so
// kFree is no entry.
class UserNames {
public:
    static constexpr std::uint32_t kFree = ~std::uint32_t{0};

    // The index of the entry of `name`, made when there is none: one walk
    // over the slots finds it or the free slot where it goes.
    int findOrAdd(std::string_view name, std::uint32_t hash)
    {
        const std::size_t entries = _entries.size() + (_freed.empty() ? 1 : 0);
        if (entries * 2 > _slots.size()) grow();
        std::size_t s = hash & mask();
        for (;; s = (s + 1) & mask()) {
            const std::uint32_t slot = _slots[s];
            if (slot == kFree) break;
            if (!slotTagMatches(slot, hash, mask())) continue;
            const int index = static_cast<int>(slotIndex(slot, mask()));
            const Entry& e = _entries[static_cast<std::size_t>(index)];
            if (e.hash == hash && e.name == name) return index;
        }
        int index;
        if (!_freed.empty()) {
            index = _freed.back();
            _freed.pop_back();
        } else {
            index = static_cast<int>(_entries.size());
            _entries.emplace_back();
        }
        Entry& e = _entries[static_cast<std::size_t>(index)];
        e.name.assign(name);
        e.hash = hash;
        _slots[s] = slotValue(index);
        ++_live;
        return index;
    }

    // The slot where `name` is looked for first; null while the table is
    // small enough to stay in the caches.
    const std::uint32_t* home(std::string_view name) const
    {
        constexpr std::size_t kPrefetchedSlots = std::size_t{1} << 16;
        return _slots.size() >= kPrefetchedSlots ? _slots.data() + (textHash(name) & mask()) : nullptr;
    }

    // Room for `more` names besides the live ones, so that adding them
    // neither moves the entries nor rehashes the index on the way.
    void reserve(std::size_t more)
    {
        const std::size_t added = _freed.size() < more ? more - _freed.size() : 0;
        _entries.reserve(_entries.size() + added);
        const std::size_t entries = _entries.size() + added;
        if (entries * 2 > _slots.size()) {
            std::size_t size = _slots.empty() ? 64 : _slots.size();
            while (entries * 2 > size) size *= 2;
            regrow(size);
        }
    }

    // One more holder of the name at `index`.
    void hold(int index) { ++_entries[static_cast<std::size_t>(index)].holders; }

    // One holder fewer; the last one frees the name and its number.
    void release(long index)
    {
        if (index < 0 || static_cast<std::size_t>(index) >= _entries.size()) return;
        Entry& e = _entries[static_cast<std::size_t>(index)];
        if (e.holders == 0 || --e.holders > 0) return;
        unplace(static_cast<int>(index));
        --_live;
        e.name.clear();
        e.name.shrink_to_fit();
        _freed.push_back(static_cast<int>(index));
    }

    // One holder fewer of each, as release() one after the other would do.
    // When most of the live names go at once (a context of many structs
    // destroyed), the index is made again over those left rather than
    // shifted back once per name.
    void releaseMany(const CGtype* numbers, std::size_t count)
    {
        const std::size_t from = _freed.size();
        for (std::size_t i = 0; i < count; ++i) {
            const long index = static_cast<long>(numbers[i]) - CG_FIRST_USER_TYPE;
            if (index < 0 || static_cast<std::size_t>(index) >= _entries.size()) continue;
            Entry& e = _entries[static_cast<std::size_t>(index)];
            if (e.holders == 0 || --e.holders > 0) continue;
            _freed.push_back(static_cast<int>(index));
        }
        const std::size_t gone = _freed.size() - from;
        if (gone * 2 > _live) {
            regrow(_slots.size());
        } else {
            for (std::size_t i = from; i < _freed.size(); ++i) unplace(_freed[i]);
        }
        _live -= gone;
        for (std::size_t i = from; i < _freed.size(); ++i) {
            Entry& e = _entries[static_cast<std::size_t>(_freed[i])];
            e.name.clear();
            e.name.shrink_to_fit();
        }
    }

    const char* nameOf(long index) const
    {
        if (index < 0 || static_cast<std::size_t>(index) >= _entries.size()) return nullptr;
        const Entry& e = _entries[static_cast<std::size_t>(index)];
        return e.holders ? e.name.c_str() : nullptr;
    }

    std::size_t live() const { return _live; }

private:
    struct Entry {
        std::string name;
        std::uint32_t hash = 0;     // of the name, its low bits
        std::uint32_t holders = 0;  // 0: free
    };

    std::size_t mask() const { return _slots.size() - 1; }
    std::uint32_t slotValue(int index) const
    {
        return taggedSlot(static_cast<std::uint32_t>(index), _entries[static_cast<std::size_t>(index)].hash, mask());
    }
    int indexAt(std::size_t s) const { return static_cast<int>(slotIndex(_slots[s], mask())); }

    void place(int index)
    {
        std::size_t s = _entries[static_cast<std::size_t>(index)].hash & mask();
        while (_slots[s] != kFree) s = (s + 1) & mask();
        _slots[s] = slotValue(index);
    }

    void unplace(int index)
    {
        std::size_t s = _entries[static_cast<std::size_t>(index)].hash & mask();
        while (_slots[s] == kFree || indexAt(s) != index) s = (s + 1) & mask();
        // Shift back the entries after the hole that probed past it.
        for (std::size_t next = (s + 1) & mask(); _slots[next] != kFree; next = (next + 1) & mask()) {
            const std::size_t home = _entries[static_cast<std::size_t>(indexAt(next))].hash & mask();
            const bool between = s <= next ? (s < home && home <= next) : (s < home || home <= next);
            if (between) continue;
            _slots[s] = _slots[next];
            s = next;
        }
        _slots[s] = kFree;
    }

    void grow() { regrow(_slots.empty() ? 64 : _slots.size() * 2); }
    void regrow(std::size_t size)
    {
        _slots.assign(size, kFree);
        for (std::size_t i = 0; i < _entries.size(); ++i)
            if (_entries[i].holders > 0) place(static_cast<int>(i));
    }

    std::vector<Entry> _entries;       // index = number - CG_FIRST_USER_TYPE
    std::vector<int> _freed;           // indices to reuse
    std::vector<std::uint32_t> _slots; // entry indices by name (see above), kFree when empty
    std::size_t _live = 0;
};

UserNames& userNames()
{
    static UserNames instance;
    return instance;
}

}  // namespace

CGtype UserTypeNumbers::acquire(std::string_view name)
{
    UserNames& u = userNames();
    const int index = u.findOrAdd(name, textHash(name));
    u.hold(index);
    return static_cast<CGtype>(CG_FIRST_USER_TYPE + index);
}

void UserTypeNumbers::release(CGtype number)
{
    userNames().release(static_cast<long>(number) - CG_FIRST_USER_TYPE);
}

const char* UserTypeNumbers::nameOf(CGtype number)
{
    return userNames().nameOf(static_cast<long>(number) - CG_FIRST_USER_TYPE);
}

std::size_t UserTypeNumbers::liveNames() { return userNames().live(); }

void UserTypeNumbers::reserve(std::size_t more) { userNames().reserve(more); }

void UserTypeNumbers::prefetch(std::string_view name)
{
    // The prefetch is made here, not in a function of its own: one whose
    // only effect it is may be dropped as having none.
    if (const std::uint32_t* slot = userNames().home(name)) __builtin_prefetch(slot);
}

void TypeNames::reserve(std::size_t more)
{
    _numbers.reserve(_numbers.size() + more);
    UserTypeNumbers::reserve(more);
}

TypeNames::~TypeNames() { userNames().releaseMany(_numbers.data(), _numbers.size()); }

CGtype TypeNames::acquire(std::string_view name)
{
    // Appended as they come: names reused after a release come back in
    // falling order, and a sorted insert of each would move the whole list.
    // The repeats are dropped once, when a context takes the names over.
    const CGtype n = UserTypeNumbers::acquire(name);
    if (!_numbers.empty() && n <= _numbers.back()) _sorted = false;
    _numbers.push_back(n);
    return n;
}

void TypeNames::normalise()
{
    if (_sorted) return;
    std::sort(_numbers.begin(), _numbers.end());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _numbers.size(); ++i) {
        if (kept > 0 && _numbers[kept - 1] == _numbers[i])
            UserTypeNumbers::release(_numbers[i]);  // held once is enough
        else
            _numbers[kept++] = _numbers[i];
    }
    _numbers.resize(kept);
    _sorted = true;
}

void TypeNames::takeOver(TypeNames& other)
{
    normalise();
    other.normalise();
    std::vector<CGtype> merged;
    merged.reserve(_numbers.size() + other._numbers.size());
    std::size_t i = 0, j = 0;
    while (i < _numbers.size() || j < other._numbers.size()) {
        if (j == other._numbers.size() || (i < _numbers.size() && _numbers[i] < other._numbers[j])) {
            merged.push_back(_numbers[i++]);
        } else if (i == _numbers.size() || other._numbers[j] < _numbers[i]) {
            merged.push_back(other._numbers[j++]);
        } else {
            UserTypeNumbers::release(other._numbers[j++]);
            merged.push_back(_numbers[i++]);
        }
    }
    _numbers = std::move(merged);
    other._numbers.clear();
}

}  // namespace cgfx
