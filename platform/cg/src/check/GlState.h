#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ast/Type.h"

namespace cgfx {

// `glstate`: the OpenGL state that programs of the arbvp1 family (and the
// later OpenGL profiles) read as a predefined structure, e.g.
// `glstate.matrix.mvp` or `glstate.light[0].position`. It is known to the
// checker and to the typing pass through this one table; it is not an effect
// parameter, and a back end maps each leaf to the matching GL built-in.
//
// The table is a tree stored flat: every member names its enclosing member
// by index (-1: a member of glstate itself). A member is a leaf when its
// type is numeric (float4 or float4x4); otherwise it is a structure whose
// members follow. An indexed member (`light[n]`) has `count` elements.
struct GlStateMember {
    std::string_view name;
    std::int16_t parent;
    std::uint8_t count;  // 0: not an array
    TypeRef type;        // BaseType::None for a structure
    bool leaf() const { return type.base != BaseType::None; }
};

std::span<const GlStateMember> glStateMembers();

// The member `name` of the member at index `parent` (-1: of glstate), or null.
const GlStateMember* findGlStateMember(int parent, std::string_view name);

// Index of a member in glStateMembers().
int glStateIndex(const GlStateMember* member);

}  // namespace cgfx
