#pragma once

#include <cstdint>
#include <string_view>

#include "ast/Type.h"

namespace cgfx {

// What the language predefines: built-in type names that are not keywords
// (float4, half3x3, sampler2DARRAY, ...), the standard library functions
// with their argument counts, the profiles, and the modifiers that may stand
// before a function's return type.

// Also takes the GLSL spellings that effects ported from GLSL use (vec3,
// ivec2, bvec4, mat3): they are the same types as float3, int2, bool4,
// float3x3.
const TypeRef* findBuiltinTypeName(std::string_view name);

// The Cg name of a standard library function written in its GLSL spelling
// (mix: lerp, fract: frac, inversesqrt: rsqrt, dFdx: ddx, dFdy: ddy); the
// name itself when it is no alias. A back end emits calls through this.
std::string_view intrinsicCgName(std::string_view name);

struct IntrinsicInfo {
    std::uint8_t minArgs;
    std::uint8_t maxArgs;  // 255: any number (emitVertex)
};
const IntrinsicInfo* findIntrinsic(std::string_view name);

enum class ProgramDomain : std::uint8_t { Any, Vertex, Fragment, Geometry, TessControl, TessEval };
bool findProfile(std::string_view name, ProgramDomain* domain = nullptr);

// Geometry and tessellation modifiers (TRIANGLE, PATCH_16, QUADS, ...) and
// the profile wildcards (vs, ps_2, ...) of profile-specific functions.
bool isFunctionModifier(std::string_view name);

}  // namespace cgfx
