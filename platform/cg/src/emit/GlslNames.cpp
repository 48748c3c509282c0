// Cg identifiers as GLSL ones: reserved and predefined names renamed.
#include "emit/GlslNames.h"

#include <array>

#include "check/NameTable.h"

namespace cgfx {
namespace {

// GLSL keywords, reserved words and built-in functions that are not also
// Cg names with the same meaning.
constexpr auto kReserved = sortedByName(std::array<std::string_view, 193>{{
    "active", "asm", "atomic_uint", "attribute", "buffer", "bvec2", "bvec3", "bvec4", "case",
    "cast", "centroid", "class", "coherent", "common", "const", "default", "dmat2", "dmat2x2",
    "dmat2x3", "dmat2x4", "dmat3", "dmat3x2", "dmat3x3", "dmat3x4", "dmat4", "dmat4x2", "dmat4x3",
    "dmat4x4", "dvec2", "dvec3", "dvec4", "enum", "external", "filter", "fixed", "flat", "fvec2",
    "fvec3", "fvec4", "goto", "half", "highp", "hvec2", "hvec3", "hvec4", "iimage1D", "iimage2D",
    "iimage3D", "image1D", "image2D", "image3D", "imageBuffer", "imageCube", "input", "interface",
    "invariant", "isampler1D", "isampler2D", "isampler3D", "isamplerCube", "ivec2", "ivec3",
    "ivec4", "layout", "long", "lowp", "main", "mat2", "mat2x2", "mat2x3", "mat2x4", "mat3",
    "mat3x2", "mat3x3", "mat3x4", "mat4", "mat4x2", "mat4x3", "mat4x4", "mediump", "namespace",
    "noinline", "noperspective", "output", "partition", "patch", "precise", "precision", "public",
    "readonly", "resource", "restrict", "sample", "sampler1D", "sampler1DArray", "sampler1DShadow",
    "sampler2D", "sampler2DArray", "sampler2DRect", "sampler2DShadow", "sampler3D", "samplerBuffer",
    "samplerCube", "samplerCubeShadow", "shared", "short", "sizeof", "smooth", "subroutine",
    "superp", "switch", "template", "this", "typedef", "uimage1D", "union", "unsigned", "usampler2D",
    "using", "uvec2", "uvec3", "uvec4", "varying", "vec2", "vec3", "vec4", "volatile", "writeonly",
    "texture", "textureLod", "textureProj", "textureGrad", "textureOffset", "textureSize",
    "texelFetch", "mix", "fract", "inversesqrt", "dFdx", "dFdy", "mod", "matrixCompMult",
    "lessThan", "lessThanEqual", "greaterThan", "greaterThanEqual", "equal", "notEqual", "not",
    "outerProduct", "packSnorm2x16", "unpackSnorm2x16", "packHalf2x16", "unpackHalf2x16",
    "floatBitsToInt", "floatBitsToUint", "intBitsToFloat", "uintBitsToFloat", "emit", "EmitVertex",
    "EndPrimitive", "barrier", "memoryBarrier", "texture1D", "texture2D", "texture3D",
    "textureCube", "shadow1D", "shadow2D", "ftransform", "noise1", "noise2", "noise3", "noise4",
    "atomicAdd", "imageLoad", "imageStore", "interpolateAtCentroid", "uniform", "in", "out",
    "inout", "packUnorm2x16", "unpackUnorm2x16", "packUnorm4x8", "unpackUnorm4x8",
    "packSnorm4x8", "unpackSnorm4x8", "double", "sampler", "uint", "dot", "lerp",
}});

}  // namespace

// Works in three steps, each on the result of the one before: doubled underscores are split, a
// reserved start gets a 'u' in front, and a name found in kReserved gets a '_' behind. A name that
// meets none of these comes back unchanged. The result depends on the name alone, so a declaration
// and its uses agree without a shared table.
std::string glslIdentifier(std::string_view name)
{
    std::string out;
    out.reserve(name.size() + 2);
    for (std::size_t i = 0; i < name.size(); ++i) {
        out += name[i];
        // The 'u' goes between each adjacent pair, so "a__b" becomes "a_u_b" and "a___b" becomes
        // "a_u_u_b". The bound on i + 1 keeps the look-ahead inside the view; a single '_' at the
        // end stays as it is.
        if (name[i] == '_' && i + 1 < name.size() && name[i + 1] == '_') out += 'u';  // "__" is reserved
    }
    // Turns "gl_Foo" into "ugl_Foo" and "_x" into "u_x", which keeps Cg names apart from the '_'
    // names the writer makes itself. "__x" is already "_u_x" here and ends as "u_u_x".
    if (out.substr(0, 3) == "gl_" || (!out.empty() && out[0] == '_')) out.insert(0, "u");
    // No entry of kReserved ends in '_', so the suffix cannot bring back a "__": "mix" becomes
    // "mix_". None starts with "u_" or "ugl_" either, so a name prefixed above gets no suffix as
    // well.
    if (findByName(kReserved, out)) out += '_';
    return out;
}

}  // namespace cgfx
