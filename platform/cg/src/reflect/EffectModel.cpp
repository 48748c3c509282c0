// What a compiled effect reports: parameters, user types, techniques, passes
// and states.
#include "reflect/EffectModel.h"

#include <cctype>
#include <cstring>
#include <new>
#include <stdexcept>
#include <type_traits>

#include "front/BlockCache.h"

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

std::uint64_t componentCount(const TypeDesc& type)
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

UserTypeSet::Block::Block(std::size_t bytes) : size(bytes)
{
    // Small pages: each block is filled once, front to back.
    if (size > 0) data = BlockCache::acquire(size, false);
}

UserTypeSet::Block::~Block() { BlockCache::release(data, size); }

UserTypeSet::UserTypeSet(std::size_t types, std::size_t members, std::size_t textBytes)
    : _typeBlock(sizeof(UserType) * types),
      _memberBlock(sizeof(UserMember) * members),
      _textBlock(textBytes),
      _memberRoom(members),
      _textRoom(textBytes)
{
    static_assert(std::is_trivially_destructible_v<UserType>);
    _types = static_cast<UserType*>(_typeBlock.data);
    for (std::size_t i = 0; i < types; ++i) new (_types + i) UserType{};
    _members = static_cast<UserMember*>(_memberBlock.data);
    _text = static_cast<char*>(_textBlock.data);
}

UserTypeSet::~UserTypeSet()
{
    for (std::size_t i = 0; i < _memberCount; ++i) _members[i].~UserMember();
}

void UserTypeSet::addMember(UserMember member)
{
    if (_memberCount == _memberRoom) throw std::logic_error("user type set: more members than its room");
    new (_members + _memberCount) UserMember(std::move(member));
    ++_memberCount;
}

std::string_view UserTypeSet::keep(std::string_view text)
{
    if (text.size() > _textRoom - _textUsed) throw std::logic_error("user type set: more text than its room");
    char* at = _text + _textUsed;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    _textUsed += text.size();
    return {at, text.size()};
}

TypeDesc ownedMemberType(const std::shared_ptr<const UserType>& owner, const UserMember& member)
{
    TypeDesc type = member.type;
    if (type.user) type.user = std::shared_ptr<const UserType>(owner, type.user.get());
    return type;
}

std::uint64_t memberComponents(std::span<const UserMember> members)
{
    std::uint64_t count = 0;
    for (const UserMember& m : members) {
        count += componentCount(m.type);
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
