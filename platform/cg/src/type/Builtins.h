#pragma once

#include <cstdint>
#include <string_view>

namespace cgfx {

// How the standard library functions are typed. Most work componentwise:
// their arguments are brought to one common type and the result has it. The
// others are grouped by the shape of their result.
enum class BuiltinFamily : std::uint8_t {
    Float,        // componentwise over floats: sin, pow, lerp, saturate, ...
    Numeric,      // componentwise, integers kept: abs, min, max, clamp, sign
    Test,         // componentwise to bool: isnan, isinf, isfinite
    Reduce,       // bool vector to one bool: all, any
    Dot,          // two vectors to a float: dot, distance
    Length,       // one vector to a float: length
    Cross,        // float3 x float3
    FirstVector,  // the type of the first argument: normalize, reflect, refract, faceforward
    Mul,
    Transpose,
    Determinant,
    Inverse,
    Lit,
    SinCos,
    OutSecond,    // frexp, modf: the type of the first argument, the second is `out`
    Ldexp,
    Texture,      // every lookup: float4
    TextureSize,  // int vector of the sampler's dimensions
    Clip,
    Bits,         // integer bit functions
    BitsToFloat,  // intBitsToFloat
    FloatToBits,  // floatToIntBits, asint
    Unsupported,  // known names with no GLSL meaning here (debug, noise, pack_*)
    Void,         // emitVertex, restartStrip
};

struct BuiltinInfo {
    std::string_view name;   // the Cg name
    BuiltinFamily family;
};

// Index of a standard library function by its Cg name (or the GLSL
// spelling accepted for it: mix, fract, inversesqrt, dFdx, dFdy), -1 for
// none.
int findBuiltin(std::string_view name);
const BuiltinInfo& builtin(int index);

}  // namespace cgfx
