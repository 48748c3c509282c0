// The members of the predefined `glstate` structure, for the name checks.
#include "check/GlState.h"

#include <array>

namespace cgfx {
namespace {

// Builds a flat tree of structure and leaf members during compilation and answers lookups from it
// by linear scan. Each entry refers to its parent by index, so a parent is added before its
// children and the index returned by add is passed on to them. A path is resolved one name at a
// time: looking up "light" under -1 gives entry 24, and "position" under 24 gives entry 28.
// Reordering the additions changes these indices.
constexpr TypeRef kVector{BaseType::Float, 0, 4, -1};
constexpr TypeRef kMatrix{BaseType::Float, 4, 4, -1};
constexpr TypeRef kStructure{};

// Array sizes: what the OpenGL profiles expose.
constexpr std::uint8_t kMatrices = 8, kLights = 8, kClipPlanes = 6, kTexGens = 8;

// Upper bound, not the member count: build() fills 86 entries. Exceeding it makes the constant
// evaluation index outside the array, which stops compilation.
constexpr std::size_t kMaxMembers = 160;

struct Table {
    std::array<GlStateMember, kMaxMembers> members{};
    std::size_t size = 0;

    constexpr int add(int parent, std::string_view name, TypeRef type, std::uint8_t count = 0)
    {
        // The parent is narrowed to 16 bits, which holds every index below kMaxMembers as well as
        // -1.
        members[size] = GlStateMember{name, static_cast<std::int16_t>(parent), count, type};
        return static_cast<int>(size++);
    }
    constexpr void leaves(int parent, std::initializer_list<std::string_view> names, TypeRef type)
    {
        for (std::string_view n : names) add(parent, n, type);
    }
    constexpr void matrices(int parent)
    {
        add(parent, "mvp", kMatrix);
        add(parent, "modelview", kMatrix, kMatrices);
        add(parent, "projection", kMatrix);
        add(parent, "texture", kMatrix, kMatrices);
        add(parent, "program", kMatrix, kMatrices);
    }
    constexpr void materialColours(int parent)
    {
        leaves(parent, {"ambient", "diffuse", "specular", "emission", "shininess"}, kVector);
    }
};

constexpr Table build()
{
    Table t;
    const int matrix = t.add(-1, "matrix", kStructure);
    t.matrices(matrix);
    // Each form is a structure with its own copies of the five matrices, so "inverse" is entry 6
    // and its "mvp" entry 7.
    for (std::string_view form : {"inverse", "transpose", "invtrans"}) t.matrices(t.add(matrix, form, kStructure));

    const int light = t.add(-1, "light", kStructure, kLights);
    t.leaves(light, {"ambient", "diffuse", "specular", "position", "attenuation", "half"}, kVector);
    t.add(t.add(light, "spot", kStructure), "direction", kVector);

    const int lightmodel = t.add(-1, "lightmodel", kStructure);
    t.leaves(lightmodel, {"ambient", "scenecolor"}, kVector);
    for (std::string_view side : {"front", "back"}) t.add(t.add(lightmodel, side, kStructure), "scenecolor", kVector);

    const int lightprod = t.add(-1, "lightprod", kStructure, kLights);
    for (std::string_view side : {"front", "back"})
        t.leaves(t.add(lightprod, side, kStructure), {"ambient", "diffuse", "specular"}, kVector);

    const int material = t.add(-1, "material", kStructure);
    t.materialColours(material);
    for (std::string_view side : {"front", "back"}) t.materialColours(t.add(material, side, kStructure));

    const int fog = t.add(-1, "fog", kStructure);
    t.leaves(fog, {"color", "params"}, kVector);

    t.add(t.add(-1, "clip", kStructure, kClipPlanes), "plane", kVector);

    const int texgen = t.add(-1, "texgen", kStructure, kTexGens);
    for (std::string_view plane : {"eye", "object"}) t.leaves(t.add(texgen, plane, kStructure), {"s", "t", "r", "q"}, kVector);

    const int point = t.add(-1, "point", kStructure);
    t.leaves(point, {"size", "attenuation"}, kVector);
    return t;
}

constexpr Table kTable = build();

}  // namespace

// The span stops at size because the unused slots are zeroed, and their parent 0 would read as
// children of "matrix".
std::span<const GlStateMember> glStateMembers() { return {kTable.members.data(), kTable.size}; }

const GlStateMember* findGlStateMember(int parent, std::string_view name)
{
    // Both keys are needed, since names such as "ambient" recur under several parents. The match
    // is case-sensitive, and a leaf's index as parent yields null.
    for (const GlStateMember& m : glStateMembers())
        if (m.parent == parent && m.name == name) return &m;
    return nullptr;
}

// The subtraction is defined only for a pointer into kTable, as findGlStateMember returns on
// success; null or the address of a copied member will not do.
int glStateIndex(const GlStateMember* member) { return static_cast<int>(member - kTable.members.data()); }

}  // namespace cgfx
