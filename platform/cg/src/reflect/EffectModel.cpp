// What a compiled effect reports: parameters, user types, techniques, passes
// and states.
#include "reflect/EffectModel.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "front/TaggedSlot.h"
#include "lex/TextHash.h"
#include "reflect/TypeNumbers.h"

namespace cgfx {
namespace {

// Both clamps below rely on this ceiling being far under the 64-bit limit: two counts of at most
// 2^62 add up to at most 2^63, so memberComponents can add first and clamp afterwards.
constexpr std::uint64_t kSaturated = std::uint64_t(1) << 62;

// Tests by division before multiplying, so the product itself never wraps. With a = 2^61 and b =
// 4, kSaturated / b is 2^60, a is larger, and the result is 2^62. The zero test comes first
// because b is the divisor.
std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    if (a == 0 || b == 0) return 0;
    if (a > kSaturated / b) return kSaturated;
    return a * b;
}

}  // namespace

// Starts from the components of one element and multiplies by each array size: a 4x4 matrix
// declared [3][2] gives 16 * 3 * 2 = 96. An unsized dimension is 0 and makes the whole count 0, as
// does a user type that was not resolved. For a resolved one, UserType::components must already be
// filled in.
std::uint64_t componentCount(const TypeView& type)
{
    std::uint64_t count = 0;
    if (type.base.base == BaseType::User) {
        if (type.user) count = type.user->components;
    } else {
        count = static_cast<std::uint64_t>(type.base.components());
    }
    for (int d : type.dims) count = saturatingMultiply(count, static_cast<std::uint64_t>(d));
    return count;
}

std::string_view UserType::name() const { return set->text({nameAt, nameSize}); }

std::string_view UserType::memberName(const UserMember& m) const { return set->text({m.name, m.nameSize}); }

std::string_view UserType::memberSemantic(const UserMember& m) const { return set->text({m.semantic, m.semanticSize}); }

TypeView UserType::memberType(const UserMember& m) const
{
    const UserType* user = nullptr;
    // The place is checked at both ends before it is used. A member whose type has no valid place
    // in the set gets a view with a null `user`, which componentCount counts as 0.
    if (m.base.base == BaseType::User && m.base.user >= 0 && static_cast<std::size_t>(m.base.user) < set->size())
        user = &set->type(static_cast<std::size_t>(m.base.user));
    return {m.base, user, m.dimCount == 0 ? std::span<const int>() : set->sizes(m.dims, m.dimCount)};
}

UserTypeSet::UserTypeSet(std::size_t types) : _typeCount(types)
{
    // Both types are built by placement new in the arena and nothing here destroys them one by
    // one, so neither may gain a member that needs a destructor.
    static_assert(std::is_trivially_destructible_v<UserType> && std::is_trivially_destructible_v<UserMember>);
    if (types == 0) return;
    _types = static_cast<UserType*>(_store.allocate(sizeof(UserType) * types, alignof(UserType)));
    // Each type keeps a pointer back to this set for reading its texts and members, so the set
    // must stay at one address; its copy operations are deleted.
    for (std::size_t i = 0; i < types; ++i) new (_types + i) UserType{this};
}

UserTypeSet::Text UserTypeSet::append(std::string_view text)
{
    if (text.empty()) return {};
    if (_textSize + text.size() > _textRoom) {
        // With 10 types the first room is 256 + 160 = 416 bytes; a first text of 1000 bytes
        // doubles that to 832 and then 1664.
        std::size_t room = _textRoom == 0 ? 256 + 16 * _typeCount : _textRoom * 2;
        while (room < _textSize + text.size()) room *= 2;
        // Places and sizes are stored in 32 bits, and this bound on the room is what keeps the
        // casts below from cutting them.
        if (room > 0xFFFFFFFFu) throw std::length_error("user type set: too much text");
        char* grown = static_cast<char*>(_store.allocate(room, 1));
        if (_textSize != 0) std::memcpy(grown, _text, _textSize);
        // A Text is an offset, so it stays valid when the buffer moves. A string_view taken from
        // text() earlier still points into the previous buffer.
        _text = grown;
        _textRoom = room;
    }
    const Text placed{static_cast<std::uint32_t>(_textSize), static_cast<std::uint32_t>(text.size())};
    std::memcpy(_text + _textSize, text.data(), text.size());
    _textSize += text.size();
    return placed;
}

UserTypeSet::Text UserTypeSet::keepShared(std::string_view text)
{
    if (text.empty()) return {};
    // Counts the entry about to be added, so at least half the slots stay free and the probe below
    // always meets one. The empty table grows to 64 slots on first use; the 33rd entry takes it to
    // 128.
    if ((_sharedCount + 1) * 2 > _shared.size()) regrowShared();
    const std::size_t mask = _shared.size() - 1;
    for (std::size_t s = std::hash<std::string_view>{}(text) & mask;; s = (s + 1) & mask) {
        Entry& held = _shared[s];
        if (held.size == 0) {
            const Text placed = append(text);
            held = {0, placed.at, placed.size, false};
            ++_sharedCount;
            return placed;
        }
        // Entries made by key share this table but are passed over here, so a text may be held
        // twice: once under a key and once by itself.
        if (!held.byKey && this->text({held.at, held.size}) == text) return {held.at, held.size};
    }
}

// The slot of `key`: its entry, or the free slot where it goes (size 0).
UserTypeSet::Entry* UserTypeSet::findKey(std::uint64_t key)
{
    // Growing happens before the search, because the returned pointer must stay valid until
    // keepShared() has written the entry through it. For the same reason the make() given to
    // keepShared() must not add shared texts to this set.
    if ((_sharedCount + 1) * 2 > _shared.size()) regrowShared();
    const std::size_t mask = _shared.size() - 1;
    // The low bits of a product depend only on the low bits of the key, so higher bits are folded
    // down before masking. regrowShared() must compute the same hash, or keyed entries would no
    // longer be found.
    const std::uint64_t h = key * 0x9E3779B97F4A7C15ull;
    for (std::size_t s = static_cast<std::size_t>(h ^ (h >> 29)) & mask;; s = (s + 1) & mask) {
        Entry& held = _shared[s];
        if (held.size == 0) return &held;
        if (held.byKey && held.key == key) return &held;
    }
}

UserTypeSet::Entry UserTypeSet::entryFor(std::uint64_t key, std::string_view text)
{
    // An empty text takes no room and needs no entry: it is made again
    // each time, which costs nothing.
    if (text.empty()) return {};
    const Text placed = append(text);
    ++_sharedCount;
    return {key, placed.at, placed.size, true};
}

// Every entry is placed again, since its home slot depends on the mask. Entries are already
// distinct, so finding a free slot is enough and no texts are compared. The texts stay where they
// are and _sharedCount does not change.
void UserTypeSet::regrowShared()
{
    std::vector<Entry> old;
    old.swap(_shared);
    _shared.assign(old.empty() ? 64 : old.size() * 2, Entry{});
    const std::size_t mask = _shared.size() - 1;
    for (const Entry& held : old) {
        if (held.size == 0) continue;
        std::size_t s;
        if (held.byKey) {
            const std::uint64_t h = held.key * 0x9E3779B97F4A7C15ull;
            s = static_cast<std::size_t>(h ^ (h >> 29)) & mask;
        } else {
            s = std::hash<std::string_view>{}(text({held.at, held.size})) & mask;
        }
        while (_shared[s].size != 0) s = (s + 1) & mask;
        _shared[s] = held;
    }
}

// Types are filled one at a time: _memberRoom describes only the type started last, so all of its
// addMember() calls must come before the next type is started.
void UserTypeSet::startMembers(std::size_t i, std::size_t count)
{
    UserType& type = _types[i];
    if (type.memberList) throw std::logic_error("user type set: members of a type started twice");
    if (count > 0xFFFFFFFFu) throw std::length_error("user type set: too many members");
    type.memberList = count == 0 ? nullptr
                                 : static_cast<UserMember*>(_store.allocate(sizeof(UserMember) * count, alignof(UserMember)));
    _memberRoom = count;
}

void UserTypeSet::addMember(std::size_t i, const TypeRef& base, Text name, Text semantic, std::span<const int> dims)
{
    UserType& type = _types[i];
    // The room was allocated for an exact count, so one more member would be written past its end.
    if (type.memberCount == _memberRoom) throw std::logic_error("user type set: more members than its room");
    if (_sizeCount + dims.size() > _sizeRoom) {
        std::size_t room = _sizeRoom == 0 ? 64 : _sizeRoom * 2;
        while (room < _sizeCount + dims.size()) room *= 2;
        if (room > 0xFFFFFFFFu) throw std::length_error("user type set: too many array sizes");
        int* grown = static_cast<int*>(_store.allocate(sizeof(int) * room, alignof(int)));
        if (_sizeCount != 0) std::memcpy(grown, _sizes, sizeof(int) * _sizeCount);
        _sizes = grown;
        _sizeRoom = room;
    }
    // The list is const for readers only; its memory came from the arena as raw storage, and each
    // member is constructed here just before it is filled.
    UserMember* m = new (const_cast<UserMember*>(type.memberList) + type.memberCount) UserMember{};
    ++type.memberCount;
    m->base = base;
    m->name = name.at;
    m->nameSize = name.size;
    m->semantic = semantic.at;
    m->semanticSize = semantic.size;
    // Records where the sizes will begin, so it must be read before the loop below advances
    // _sizeCount.
    m->dims = static_cast<std::uint32_t>(_sizeCount);
    m->dimCount = static_cast<std::uint32_t>(dims.size());
    for (int d : dims) _sizes[_sizeCount++] = d;
}

namespace {


// A slot of the lookups is tagged with the key's hash (front/TaggedSlot.h)
// and holds a type's position plus one; 0 is free. The slot of `key`: the
// one whose type `holds` accepts, or the free one where it goes.
template <class Holds>
std::uint32_t& slotOf(std::uint32_t* slots, std::size_t mask, std::uint32_t key, Holds holds)
{
    // The tag comparison spares most calls of `holds`, which has to read the type itself. The loop
    // ends because the table has more than twice as many slots as there are types, so a free one
    // exists.
    for (std::size_t s = key & mask;; s = (s + 1) & mask) {
        std::uint32_t& slot = slots[s];
        if (slot == 0 || (slotTagMatches(slot, key, mask) && holds(slotIndex(slot, mask) - 1))) return slot;
    }
}

// From this many slots on, index() asks for the slots of the types a few
// on ahead.
constexpr std::size_t kPrefetchedSlots = std::size_t{1} << 16;

}  // namespace

// To be called once, after names, numbers, kinds and `kept` flags are final, since the slots are
// derived from them and _listedCount is not reset.
void UserTypeSet::index()
{
    _keptCount = 0;
    for (std::size_t i = 0; i < _typeCount; ++i) _keptCount += _types[i].kept ? 1 : 0;
    // The tables stay null in this case, which findNumber() and findListed() answer with null.
    if (_keptCount == 0) return;
    // For 20 types the loop looks for at least 42 slots and stops at 64; a power of two lets a
    // mask replace the remainder.
    std::size_t size = 16;
    while (size < (_typeCount + 1) * 2) size *= 2;
    _slotMask = size - 1;
    _byNumber = static_cast<std::uint32_t*>(_store.allocate(sizeof(std::uint32_t) * size, alignof(std::uint32_t)));
    _byName = static_cast<std::uint32_t*>(_store.allocate(sizeof(std::uint32_t) * size, alignof(std::uint32_t)));
    _listed = static_cast<CGtype*>(_store.allocate(sizeof(CGtype) * _keptCount, alignof(CGtype)));
    std::memset(_byNumber, 0, sizeof(std::uint32_t) * size);
    std::memset(_byName, 0, sizeof(std::uint32_t) * size);
    constexpr std::size_t kAhead = 8;
    const bool prefetch = size >= kPrefetchedSlots;
    for (std::size_t i = 0; i < _typeCount; ++i) {
        // Only a hint to the processor: the tables come out the same without it.
        if (prefetch && i + kAhead < _typeCount && _types[i + kAhead].kept) {
            const UserType& ahead = _types[i + kAhead];
            __builtin_prefetch(_byNumber + (userTypeNumberHash(ahead.number) & _slotMask));
            __builtin_prefetch(_byName + (textHash(ahead.name()) & _slotMask));
        }
        const UserType& t = _types[i];
        if (!t.kept) continue;
        // A type met again under the same key stays as first found.
        const std::uint32_t numberKey = userTypeNumberHash(t.number);
        std::uint32_t& bySlot = slotOf(_byNumber, _slotMask, numberKey,
                                       [&](std::size_t at) { return _types[at].number == t.number; });
        if (bySlot == 0) bySlot = taggedSlot(static_cast<std::uint32_t>(i + 1), numberKey, _slotMask);
        // A buffer can be found by number but gets no place in the list or the name table, so this
        // must stay after the number slot is filled.
        if (t.kind == UserKind::Buffer) continue;
        // Every type that gets here is listed, even when its name is already taken; a lookup by
        // that name then gives the earlier type.
        _listed[_listedCount++] = t.number;
        const std::string_view name = t.name();
        const std::uint32_t nameKey = textHash(name);
        std::uint32_t& nameSlot =
            slotOf(_byName, _slotMask, nameKey, [&](std::size_t at) { return _types[at].name() == name; });
        if (nameSlot == 0) nameSlot = taggedSlot(static_cast<std::uint32_t>(i + 1), nameKey, _slotMask);
    }
}

const UserType* UserTypeSet::findNumber(CGtype number) const
{
    // Null before index() has run, or when no type was kept.
    if (!_byNumber) return nullptr;
    const std::uint32_t slot = slotOf(_byNumber, _slotMask, userTypeNumberHash(number),
                                      [&](std::size_t at) { return _types[at].number == number; });
    return slot == 0 ? nullptr : &_types[slotIndex(slot, _slotMask) - 1];
}

const UserType* UserTypeSet::findListed(std::string_view name) const
{
    if (!_byName) return nullptr;
    const std::uint32_t slot =
        slotOf(_byName, _slotMask, textHash(name), [&](std::size_t at) { return _types[at].name() == name; });
    return slot == 0 ? nullptr : &_types[slotIndex(slot, _slotMask) - 1];
}

void Effect::shareUserTypes(UserTypeTable<std::shared_ptr<const UserType>>& into) const
{
    if (!userTypeSet) return;
    into.reserve(into.size() + userTypeSet->keptCount());
    constexpr std::size_t kAhead = 8;
    const std::size_t count = userTypeSet->size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count) {
            if (const std::uint32_t* slot = into.home(userTypeSet->type(i + kAhead))) __builtin_prefetch(slot);
        }
        const UserType& t = userTypeSet->type(i);
        // The pointer refers to one type but shares ownership of the whole set, so a type held in
        // the table keeps its members and texts alive after the effect is gone.
        if (t.kept) into.insert(std::shared_ptr<const UserType>(userTypeSet, &t), true);
    }
}

void UserTypeSet::finish()
{
    // Swapping with an empty vector releases the storage, which clear() would keep. The texts
    // themselves live in the arena and remain readable.
    std::vector<Entry>().swap(_shared);
    _sharedCount = 0;
}

TypeDesc ownedMemberType(const std::shared_ptr<const UserType>& owner, const UserMember& member)
{
    const TypeView view = owner->memberType(member);
    TypeDesc type{view.base, nullptr, std::vector<int>(view.dims.begin(), view.dims.end())};
    // The member's type lies in the same set as the owner's, so sharing the owner's ownership
    // keeps it alive. An unresolved type leaves `user` empty.
    if (view.user) type.user = std::shared_ptr<const UserType>(owner, view.user);
    return type;
}

std::uint64_t memberComponents(const UserType& type)
{
    std::uint64_t count = 0;
    for (const UserMember& m : type.members()) {
        count += componentCount(type.memberType(m));
        // Clamping after each member keeps the next addition within 64 bits.
        if (count > kSaturated) count = kSaturated;
    }
    return count;
}

// Looks through the whole text before changing it, because the first upper-case letter may follow
// lower-case ones: "texCoord0" becomes "TEXCOORD0", while "texcoord0" stays as it is. Only ASCII
// letters are touched.
void upperCaseIfAnyUpper(std::string& semantic)
{
    bool hasUpper = false;
    for (char c : semantic) hasUpper |= c >= 'A' && c <= 'Z';
    if (!hasUpper) return;
    for (char& c : semantic)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

std::string reportedSemantic(const std::string& written)
{
    std::string out = written;
    upperCaseIfAnyUpper(out);
    return out;
}

CGtype ParameterObject::reportedType() const
{
    // Arrays are tested first because `base` describes the element: an array of structs reports
    // CG_ARRAY, not CG_STRUCT.
    if (type.isArray()) return CG_ARRAY;
    if (type.base.base == BaseType::User) {
        if (type.user && type.user->kind == UserKind::Buffer) return CG_BUFFER_TYPE;
        return CG_STRUCT;
    }
    return typeNumber(type.base);
}

CGtype ParameterObject::namedType() const
{
    if (type.isArray()) return CG_ARRAY;
    // Where reportedType() gives the general CG_STRUCT or CG_BUFFER_TYPE, this gives the number of
    // the particular type, falling back to CG_STRUCT when the type was not resolved.
    if (type.base.base == BaseType::User) return type.user ? type.user->number : CG_STRUCT;
    return typeNumber(type.base);
}

}  // namespace cgfx
