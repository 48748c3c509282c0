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

UserTypeSet::UserTypeSet(std::size_t types) : _typeCount(types)
{
    static_assert(std::is_trivially_destructible_v<UserType>);
    if (types == 0) return;
    _types = static_cast<UserType*>(_store.allocate(sizeof(UserType) * types, alignof(UserType)));
    for (std::size_t i = 0; i < types; ++i) new (_types + i) UserType{};
}

UserTypeSet::~UserTypeSet()
{
    // The types own their members; those of a type left unfinished are the
    // current run.
    for (std::size_t i = 0; i < _typeCount; ++i)
        for (const UserMember& m : _types[i].members) m.~UserMember();
    for (std::size_t i = 0; i < _runCount; ++i) _run[i].~UserMember();
}

void UserTypeSet::startMembers(std::size_t count)
{
    if (_runCount != 0) throw std::logic_error("user type set: members started before the last were finished");
    _run = count == 0 ? nullptr : static_cast<UserMember*>(_store.allocate(sizeof(UserMember) * count, alignof(UserMember)));
    _runRoom = count;
}

void UserTypeSet::addMember(UserMember member)
{
    if (_runCount == _runRoom) throw std::logic_error("user type set: more members than its room");
    new (_run + _runCount) UserMember(std::move(member));
    ++_runCount;
}

void UserTypeSet::finishMembers(std::size_t i)
{
    _types[i].members = {_run, _runCount};
    _run = nullptr;
    _runCount = 0;
    _runRoom = 0;
}

std::string_view UserTypeSet::keep(std::string_view text)
{
    if (text.empty()) return {};
    char* at = static_cast<char*>(_store.allocate(text.size(), 1));
    std::memcpy(at, text.data(), text.size());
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
