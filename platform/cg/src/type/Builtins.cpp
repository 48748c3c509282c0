// How the standard library functions are typed.
#include "type/Builtins.h"

#include <array>

#include "check/NameTable.h"

namespace cgfx {
namespace {

using F = BuiltinFamily;

// A second spelling for a function that kBuiltins already lists. An alias carries no family of its
// own: findBuiltin swaps the spelling and then looks up the real entry, so both spellings are
// typed by the same rule.
struct Alias {
    std::string_view name;
    // Must be a name found in kBuiltins, not another alias, because the swap is made only once. A
    // target missing there would make the alias come back as unknown.
    std::string_view cg;
};

// Each entry pairs a name with the family that decides how its calls are typed. A family can cover
// several functions: asint and asuint are both FloatToBits, so the family alone does not tell them
// apart. Unsupported names are listed too, so that looking one up gives an index rather than the
// -1 of an unknown name. The entries may be written in any order, since sortedByName arranges
// them; an index is the place after that, so adding a name can shift the others. The array size
// has to follow the list: too many entries do not compile, too few leave value-initialised ones.
constexpr auto kBuiltins = sortedByName(std::array<BuiltinInfo, 152>{{
    {"abs", F::Numeric}, {"acos", F::Float}, {"asin", F::Float}, {"atan", F::Float},
    {"ceil", F::Float}, {"cos", F::Float}, {"cosh", F::Float}, {"degrees", F::Float},
    {"exp", F::Float}, {"exp2", F::Float}, {"floor", F::Float}, {"frac", F::Float},
    {"log", F::Float}, {"log2", F::Float}, {"log10", F::Float}, {"radians", F::Float},
    {"round", F::Float}, {"rsqrt", F::Float}, {"saturate", F::Float}, {"sign", F::Numeric},
    {"sin", F::Float}, {"sinh", F::Float}, {"sqrt", F::Float}, {"tan", F::Float},
    {"tanh", F::Float}, {"trunc", F::Float}, {"isfinite", F::Test}, {"isinf", F::Test},
    {"isnan", F::Test}, {"all", F::Reduce}, {"any", F::Reduce}, {"clip", F::Clip},
    {"length", F::Length}, {"normalize", F::FirstVector}, {"transpose", F::Transpose},
    {"determinant", F::Determinant}, {"inverse", F::Inverse}, {"ddx", F::Float},
    {"ddy", F::Float}, {"fwidth", F::Float}, {"bitCount", F::Bits}, {"bitfieldReverse", F::Bits},
    {"findLSB", F::Bits}, {"findMSB", F::Bits}, {"floatToIntBits", F::FloatToBits},
    {"floatToRawIntBits", F::FloatToBits}, {"intBitsToFloat", F::BitsToFloat},
    {"pack_2half", F::Unsupported}, {"pack_2ushort", F::Unsupported},
    {"pack_4byte", F::Unsupported}, {"pack_4ubyte", F::Unsupported},
    {"unpack_2half", F::Unsupported}, {"unpack_2ushort", F::Unsupported},
    {"unpack_4byte", F::Unsupported}, {"unpack_4ubyte", F::Unsupported},
    {"debug", F::Unsupported}, {"noise", F::Unsupported}, {"ddx_fine", F::Float},
    {"ddy_fine", F::Float}, {"ddx_coarse", F::Float}, {"ddy_coarse", F::Float},
    {"asfloat", F::BitsToFloat}, {"asint", F::FloatToBits}, {"asuint", F::FloatToBits},
    {"rcp", F::Float}, {"atan2", F::Float}, {"fmod", F::Float}, {"mod", F::Float},
    {"ldexp", F::Ldexp}, {"max", F::Numeric}, {"min", F::Numeric}, {"pow", F::Float},
    {"step", F::Float}, {"frexp", F::OutSecond}, {"modf", F::OutSecond}, {"dot", F::Dot},
    {"cross", F::Cross}, {"distance", F::Dot}, {"reflect", F::FirstVector}, {"mul", F::Mul},
    {"clamp", F::Numeric}, {"lerp", F::Float}, {"smoothstep", F::Float}, {"sincos", F::SinCos},
    {"faceforward", F::FirstVector}, {"refract", F::FirstVector}, {"lit", F::Lit},
    {"fma", F::Float}, {"mad", F::Float}, {"bitfieldExtract", F::Bits},
    {"bitfieldInsert", F::Bits}, {"tex1D", F::Texture}, {"tex2D", F::Texture},
    {"tex3D", F::Texture}, {"texRECT", F::Texture}, {"texCUBE", F::Texture},
    {"tex1Dproj", F::Texture}, {"tex2Dproj", F::Texture}, {"tex3Dproj", F::Texture},
    {"texRECTproj", F::Texture}, {"tex1Dbias", F::Texture}, {"tex2Dbias", F::Texture},
    {"tex3Dbias", F::Texture}, {"texRECTbias", F::Texture}, {"tex1Dlod", F::Texture},
    {"tex2Dlod", F::Texture}, {"tex3Dlod", F::Texture}, {"texRECTlod", F::Texture},
    {"tex1Dfetch", F::Texture}, {"tex2Dfetch", F::Texture}, {"tex3Dfetch", F::Texture},
    {"texRECTfetch", F::Texture}, {"tex1Dcmpbias", F::Texture}, {"tex1Dcmplod", F::Texture},
    {"tex2Dcmpbias", F::Texture}, {"tex2Dcmplod", F::Texture}, {"tex1DARRAYbias", F::Texture},
    {"tex1DARRAYlod", F::Texture}, {"tex1DARRAYproj", F::Texture},
    {"tex1DARRAYfetch", F::Texture}, {"tex1DARRAYcmpbias", F::Texture},
    {"tex1DARRAYcmplod", F::Texture}, {"tex2DARRAYbias", F::Texture},
    {"tex2DARRAYlod", F::Texture}, {"tex2DARRAYproj", F::Texture},
    {"tex2DARRAYfetch", F::Texture}, {"texCUBEproj", F::Texture}, {"texCUBEbias", F::Texture},
    {"texCUBElod", F::Texture}, {"tex1Dsize", F::TextureSize}, {"tex2Dsize", F::TextureSize},
    {"tex3Dsize", F::TextureSize}, {"texRECTsize", F::TextureSize},
    {"texCUBEsize", F::TextureSize}, {"tex1DARRAYsize", F::TextureSize},
    {"tex2DARRAYsize", F::TextureSize}, {"texCUBEARRAYsize", F::TextureSize},
    {"texBUF", F::Texture}, {"texBUFsize", F::TextureSize}, {"tex1DARRAY", F::Texture},
    {"tex2DARRAY", F::Texture}, {"texCUBEARRAY", F::Texture}, {"texCUBEARRAYbias", F::Texture},
    {"texCUBEARRAYlod", F::Texture}, {"tex2DMSfetch", F::Texture},
    {"tex2DMSARRAYfetch", F::Texture}, {"texRBUF", F::Texture}, {"tex2DMSsize", F::TextureSize},
    {"tex2DMSARRAYsize", F::TextureSize}, {"texRBUFsize", F::TextureSize},
    {"emitVertex", F::Void}, {"restartStrip", F::Void},
}});

// Sorted like kBuiltins, as findByName searches both.
constexpr auto kAliases = sortedByName(std::array<Alias, 6>{{
    {"mix", "lerp"}, {"fract", "frac"}, {"inversesqrt", "rsqrt"}, {"dFdx", "ddx"},
    {"dFdy", "ddy"}, {"fwidth", "fwidth"},
}});

}  // namespace

// Gives the index that builtin() takes, or -1 for an unknown name. 0 is a valid index, so callers
// have to compare with -1 or test the sign. An alias yields its target's index: "mix" and "lerp"
// return the same number, and the entry reached through it is named "lerp".
int findBuiltin(std::string_view name)
{
    // Aliases go first, so a name in both tables follows its alias. The new view points at a
    // string literal, so nothing is copied and it stays valid.
    if (const Alias* a = findByName(kAliases, name)) name = a->cg;
    const BuiltinInfo* info = findByName(kBuiltins, name);
    // The entry found lies inside kBuiltins, so its distance from the start is its index.
    return info ? static_cast<int>(info - kBuiltins.data()) : -1;
}

// The index must be one that findBuiltin returned, and not -1: cast to size_t, that becomes a huge
// value, and the subscript is not checked here. The reference stays valid for the whole run, as
// the table is static.
const BuiltinInfo& builtin(int index) { return kBuiltins[static_cast<std::size_t>(index)]; }

}  // namespace cgfx
