// What a compiled effect reports: parameters, user types, techniques, passes
// and states.
#include "reflect/EffectModel.h"

#include <cctype>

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
