// What a compiled effect reports: parameters, user types, techniques, passes
// and states.
#include "reflect/EffectModel.h"

#include <cctype>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "reflect/TypeNumbers.h"

namespace cgfx {
namespace {

constexpr std::uint64_t kSaturated = std::uint64_t(1) << 62;

std::uint64_t saturatingMultiply(std::uint64_t a, std::uint64_t b)
{
    if (a == 0 || b == 0) return 0;
    if (a > kSaturated / b) return kSaturated;
    return a * b;
}

}  // namespace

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

std::string_view UserType::name() const { return nameSize == 0 ? std::string_view() : set->text(nameAt, nameSize); }

std::string_view UserType::memberName(const UserMember& m) const
{
    return m.nameSize == 0 ? std::string_view() : set->text(m.name, m.nameSize);
}

std::string_view UserType::memberSemantic(const UserMember& m) const
{
    return m.semanticSize == 0 ? std::string_view() : set->text(m.semantic, m.semanticSize);
}

TypeView UserType::memberType(const UserMember& m) const
{
    const UserType* user = nullptr;
    if (m.base.base == BaseType::User && m.base.user >= 0 && static_cast<std::size_t>(m.base.user) < set->size())
        user = &set->type(static_cast<std::size_t>(m.base.user));
    return {m.base, user, m.dimCount == 0 ? std::span<const int>() : set->sizes(m.dims, m.dimCount)};
}

UserTypeSet::UserTypeSet(std::size_t types, std::size_t textSize, std::size_t sizes)
    : _typeCount(types), _textRoom(textSize), _sizeRoom(sizes)
{
    static_assert(std::is_trivially_destructible_v<UserType> && std::is_trivially_destructible_v<UserMember>);
    if (textSize > 0xFFFFFFFFu || sizes > 0xFFFFFFFFu) throw std::length_error("user type set: too large");
    if (types != 0) {
        _types = static_cast<UserType*>(_store.allocate(sizeof(UserType) * types, alignof(UserType)));
        for (std::size_t i = 0; i < types; ++i) new (_types + i) UserType{this};
    }
    // Only what is written is touched: room reserved for texts that repeat
    // costs no memory.
    if (textSize != 0) _text = static_cast<char*>(_store.allocate(textSize, 1));
    if (sizes != 0) _sizes = static_cast<int*>(_store.allocate(sizeof(int) * sizes, alignof(int)));
}

void UserTypeSet::name(std::size_t i, std::string_view text)
{
    _types[i].nameAt = place(text, false);
    _types[i].nameSize = static_cast<std::uint32_t>(text.size());
}

void UserTypeSet::startMembers(std::size_t i, std::size_t count)
{
    UserType& type = _types[i];
    if (type.memberList) throw std::logic_error("user type set: members of a type started twice");
    if (count > 0xFFFFFFFFu) throw std::length_error("user type set: too many members");
    type.memberList = count == 0 ? nullptr
                                 : static_cast<UserMember*>(_store.allocate(sizeof(UserMember) * count, alignof(UserMember)));
    _memberRoom = count;
}

void UserTypeSet::addMember(std::size_t i, const TypeRef& base, std::string_view name, std::string_view semantic,
                            std::span<const int> dims)
{
    UserType& type = _types[i];
    if (type.memberCount == _memberRoom || _sizeCount + dims.size() > _sizeRoom)
        throw std::logic_error("user type set: more members than its room");
    UserMember* m = new (const_cast<UserMember*>(type.memberList) + type.memberCount) UserMember{};
    ++type.memberCount;
    m->base = base;
    m->name = place(name, true);
    m->nameSize = static_cast<std::uint32_t>(name.size());
    m->semantic = place(semantic, true);
    m->semanticSize = static_cast<std::uint32_t>(semantic.size());
    m->dims = static_cast<std::uint32_t>(_sizeCount);
    m->dimCount = static_cast<std::uint32_t>(dims.size());
    for (int d : dims) _sizes[_sizeCount++] = d;
}

void UserTypeSet::finish()
{
    std::vector<SharedText>().swap(_shared);
    _sharedCount = 0;
}

std::uint32_t UserTypeSet::place(std::string_view text, bool shared)
{
    if (text.empty()) return 0;
    if (_textSize + text.size() > _textRoom)
        throw std::logic_error("user type set: more text than its room");
    SharedText* slot = nullptr;
    if (shared) {
        if ((_sharedCount + 1) * 2 > _shared.size()) regrowShared();
        const std::size_t mask = _shared.size() - 1;
        for (std::size_t s = std::hash<std::string_view>{}(text) & mask;; s = (s + 1) & mask) {
            const SharedText& held = _shared[s];
            if (held.size == 0) {
                slot = &_shared[s];
                break;
            }
            if (this->text(held.at, held.size) == text) return held.at;
        }
    }
    const std::uint32_t at = static_cast<std::uint32_t>(_textSize);
    std::memcpy(_text + _textSize, text.data(), text.size());
    _textSize += text.size();
    if (slot) {
        *slot = {at, static_cast<std::uint32_t>(text.size())};
        ++_sharedCount;
    }
    return at;
}

void UserTypeSet::regrowShared()
{
    std::vector<SharedText> old;
    old.swap(_shared);
    _shared.assign(old.empty() ? 64 : old.size() * 2, SharedText{});
    const std::size_t mask = _shared.size() - 1;
    for (const SharedText& held : old) {
        if (held.size == 0) continue;
        std::size_t s = std::hash<std::string_view>{}(text(held.at, held.size)) & mask;
        while (_shared[s].size != 0) s = (s + 1) & mask;
        _shared[s] = held;
    }
}

TypeDesc ownedMemberType(const std::shared_ptr<const UserType>& owner, const UserMember& member)
{
    const TypeView view = owner->memberType(member);
    TypeDesc type{view.base, nullptr, std::vector<int>(view.dims.begin(), view.dims.end())};
    if (view.user) type.user = std::shared_ptr<const UserType>(owner, view.user);
    return type;
}

std::uint64_t memberComponents(const UserType& type)
{
    std::uint64_t count = 0;
    for (const UserMember& m : type.members()) {
        count += componentCount(type.memberType(m));
        if (count > kSaturated) count = kSaturated;
    }
    return count;
}

std::string reportedSemantic(const std::string& written)
{
    bool hasUpper = false;
    for (char c : written)
        if (c >= 'A' && c <= 'Z') hasUpper = true;
    if (!hasUpper) return written;
    std::string out = written;
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

CGtype ParameterObject::reportedType() const
{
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
    if (type.base.base == BaseType::User) return type.user ? type.user->number : CG_STRUCT;
    return typeNumber(type.base);
}

}  // namespace cgfx
