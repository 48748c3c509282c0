// Sub-parameters of struct and array parameters, made one level at a time when
// asked for.
#include "reflect/ParameterTree.h"

#include <string>

namespace cgfx {
namespace {

// Gives each child of a struct or array its own run of the parent's flattened values. makeMembers
// walks a struct's members with a running offset, but for an array it only lays out null slots,
// which element fills one by one. member searches just the children already made, so a struct
// needs makeMembers first. Runs are clipped to the values there are, so a parent without initial
// values gives children without any.
std::vector<double> slice(const std::vector<double>& values, std::uint64_t offset, std::uint64_t count)
{
    std::vector<double> out;
    if (offset >= values.size()) return out;
    const std::uint64_t available = values.size() - offset;
    const std::uint64_t n = count < available ? count : available;
    out.assign(values.begin() + static_cast<std::ptrdiff_t>(offset),
               values.begin() + static_cast<std::ptrdiff_t>(offset + n));
    return out;
}

std::unique_ptr<ParameterObject> child(ParameterObject& parent, std::string name, TypeDesc type)
{
    auto c = std::make_unique<ParameterObject>();
    c->effect = parent.effect;
    c->context = parent.context;
    c->parent = &parent;
    c->name = std::move(name);
    c->type = std::move(type);
    return c;
}

}  // namespace

void ParameterTree::makeMembers(ParameterObject& p, Made made, void* user)
{
    // A repeated call must not append the members a second time; element relies on this, as it
    // calls here every time.
    if (p.childrenMade) return;
    p.childrenMade = true;
    if (p.type.isArray()) {
        p.children.resize(static_cast<std::size_t>(p.arraySize()));
        return;
    }
    if (p.type.base.base != BaseType::User || !p.type.user) return;
    std::uint64_t offset = 0;
    const UserType& type = *p.type.user;
    for (const UserMember& m : type.members()) {
        auto c = child(p, std::string(type.memberName(m)), ownedMemberType(p.type.user, m));
        c->index = static_cast<int>(p.children.size());
        c->semantic = type.memberSemantic(m);
        // The offset advances by the member's full size even when the values run short. For float3
        // a; float b; with four values, a takes 0 to 2 and b takes 3.
        const std::uint64_t n = componentCount(c->type);
        c->values = slice(p.values, offset, n);
        offset += n;
        ParameterObject& ref = *c;
        p.children.push_back(std::move(c));
        if (made) made(ref, user);
    }
}

ParameterObject* ParameterTree::element(ParameterObject& array, int index, Made made, void* user)
{
    if (!array.type.isArray()) return nullptr;
    makeMembers(array, made, user);
    if (index < 0 || static_cast<std::size_t>(index) >= array.children.size()) return nullptr;
    auto& slot = array.children[static_cast<std::size_t>(index)];
    if (!slot) {
        TypeDesc elementType = array.type.element();
        const std::uint64_t n = componentCount(elementType);
        slot = child(array, array.name + "[" + std::to_string(index) + "]", std::move(elementType));
        slot->index = index;
        slot->semantic = array.semantic;
        // n is at most 2^62 and index below 2^20; saturate instead of wrapping.
        const std::uint64_t offset =
            n > (std::uint64_t(1) << 40) ? ~std::uint64_t(0) : n * static_cast<std::uint64_t>(index);
        // For element 2 of a float4 array, n is 4 and the run is values 8 to 11. A saturated
        // offset lies past the end and yields none.
        slot->values = slice(array.values, offset, n);
        if (made) made(*slot, user);
    }
    return slot.get();
}

ParameterObject* ParameterTree::member(ParameterObject& p, std::string_view name)
{
    if (p.type.isArray()) return nullptr;
    for (auto& c : p.children)
        if (c && c->name == name) return c.get();
    return nullptr;
}

}  // namespace cgfx
