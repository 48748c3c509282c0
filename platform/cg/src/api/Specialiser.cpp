// The shapes an effect's programs take from its current parameters: interface
// implementations and unsized array sizes.
#include "api/Specialiser.h"

#include <string>

#include "api/Context.h"
#include "reflect/ParameterTree.h"

namespace cgfx {
namespace {

// Walks the parameters of an effect and records, under paths such as a[1].b, the struct type that
// feeds each interface and the size of unsized arrays. walk judges by the declared type but takes
// sizes, elements and members from the parameter at the end of the connections. holdsInterface
// decides which arrays and structs are worth descending into, and both recursions stop beyond
// depth 32.
bool holdsInterface(const TypeView& type, int depth = 0)
{
    if (type.base.base != BaseType::User || !type.user || depth > 32) return false;
    if (type.user->kind == UserKind::Interface) return true;
    for (const UserMember& m : type.user->members())
        if (holdsInterface(type.user->memberType(m), depth + 1)) return true;
    return false;
}

void walk(ParameterObject& declared, const std::string& path, Specialisation& out, int depth)
{
    if (depth > 32) return;
    ParameterObject* p = effectiveParameter(&declared);
    if (declared.type.isArray()) {
        // An unsized array connected to one of 4 elements is recorded with 4. The resizable flag
        // keeps an array in the list when its first dimension is no longer 0.
        if (declared.type.dims.front() == 0 || declared.resizable)
            out.arraySizes.emplace_back(path, p->arraySize());
        if (!holdsInterface(declared.type.element())) return;
        for (int i = 0; i < p->arraySize(); ++i) {
            ParameterObject* element = ParameterTree::element(*p, i, onParameterMade, nullptr);
            if (element) walk(*element, path + "[" + std::to_string(i) + "]", out, depth + 1);
        }
        return;
    }
    if (!holdsInterface(declared.type)) return;
    if (declared.type.user->kind == UserKind::Interface) {
        // An interface with no struct connected adds no entry.
        if (p != &declared && p->type.user && p->type.user->kind == UserKind::Struct)
            out.interfaces.emplace_back(path, p->type.user->name());
        return;
    }
    // Members may not exist yet; those made here get their handles through onParameterMade.
    ParameterTree::makeMembers(*p, onParameterMade, nullptr);
    for (auto& member : p->children)
        if (member) walk(*member, path + "." + member->name, out, depth + 1);
}

}  // namespace

Specialisation currentSpecialisation(Effect& effect)
{
    Specialisation out;
    for (auto& p : effect.parameters) walk(*p, p->name, out, 0);
    return out;
}

}  // namespace cgfx
