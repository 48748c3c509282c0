// What the language predefines: built-in type names and the standard library
// functions with their argument counts.
#include "check/Catalogue.h"

#include <algorithm>
#include <array>

#include "check/NameTable.h"

namespace cgfx {
namespace {

// One row of a type table. Lookups hand out the address of `type`, so the tables need static
// storage and callers may keep the pointer.
struct NamedType {
    std::string_view name;
    TypeRef type;
};

// Sampler and input types whose names are not numeric shapes. Integer
// sampler variants behave like their float counterparts here.
constexpr auto kOtherTypes = sortedByName(std::array<NamedType, 30>{{
    {"sampler1DARRAY", {BaseType::Sampler1DArray, 0, 0, -1}},
    {"sampler2DARRAY", {BaseType::Sampler2DArray, 0, 0, -1}},
    {"samplerCUBEARRAY", {BaseType::SamplerCUBEArray, 0, 0, -1}},
    {"sampler2DMS", {BaseType::Sampler2DMS, 0, 0, -1}},
    {"sampler2DMSARRAY", {BaseType::Sampler2DMSArray, 0, 0, -1}},
    {"samplerBUF", {BaseType::SamplerBUF, 0, 0, -1}},
    {"samplerRBUF", {BaseType::SamplerRBUF, 0, 0, -1}},
    {"isampler1D", {BaseType::Sampler1D, 0, 0, -1}},
    {"usampler1D", {BaseType::Sampler1D, 0, 0, -1}},
    {"isampler2D", {BaseType::Sampler2D, 0, 0, -1}},
    {"usampler2D", {BaseType::Sampler2D, 0, 0, -1}},
    {"isampler3D", {BaseType::Sampler3D, 0, 0, -1}},
    {"usampler3D", {BaseType::Sampler3D, 0, 0, -1}},
    {"isamplerRECT", {BaseType::SamplerRECT, 0, 0, -1}},
    {"usamplerRECT", {BaseType::SamplerRECT, 0, 0, -1}},
    {"isamplerCUBE", {BaseType::SamplerCUBE, 0, 0, -1}},
    {"usamplerCUBE", {BaseType::SamplerCUBE, 0, 0, -1}},
    {"isampler1DARRAY", {BaseType::Sampler1DArray, 0, 0, -1}},
    {"usampler1DARRAY", {BaseType::Sampler1DArray, 0, 0, -1}},
    {"isampler2DARRAY", {BaseType::Sampler2DArray, 0, 0, -1}},
    {"usampler2DARRAY", {BaseType::Sampler2DArray, 0, 0, -1}},
    {"isamplerCUBEARRAY", {BaseType::SamplerCUBEArray, 0, 0, -1}},
    {"usamplerCUBEARRAY", {BaseType::SamplerCUBEArray, 0, 0, -1}},
    {"isampler2DMS", {BaseType::Sampler2DMS, 0, 0, -1}},
    {"usampler2DMS", {BaseType::Sampler2DMS, 0, 0, -1}},
    {"isampler2DMSARRAY", {BaseType::Sampler2DMSArray, 0, 0, -1}},
    {"usampler2DMSARRAY", {BaseType::Sampler2DMSArray, 0, 0, -1}},
    {"isamplerBUF", {BaseType::SamplerBUF, 0, 0, -1}},
    {"usamplerBUF", {BaseType::SamplerBUF, 0, 0, -1}},
    {"AttribArray", {BaseType::AttribArray, 0, 0, -1}},
}});

// float, float3, float3x4, and the same for the other numeric bases.
struct NumericBase {
    // The spelling before any shape: the whole of a scalar name, or the prefix of float3 and
    // float3x4.
    std::string_view name;
    BaseType base;
};
// The position of a base here is its first index in kNumericTypes. A new base must not be a prefix
// of another one, and its first letter must be added both to the switch in findNumericType and to
// the string in the assertion below.
constexpr NumericBase kNumericBases[] = {
    {"float", BaseType::Float}, {"half", BaseType::Half}, {"fixed", BaseType::Fixed},
    {"int", BaseType::Int},     {"uint", BaseType::UInt}, {"bool", BaseType::Bool},
    {"double", BaseType::Double},
};
// Derived from the list, so the table and the loops over the bases grow with it.
constexpr std::size_t kBaseCount = std::size(kNumericBases);

// Every numeric type, by base, rows and columns (0 rows: scalar or vector).
constexpr auto kNumericTypes = [] {
    // Five slots per dimension let rows and columns from 0 to 4 serve directly as indices:
    // table[0][3][4] is float3x4 and table[0][0][3] is float3. Slots with rows but zero columns
    // are filled too, but findNumericType never returns them because it takes only the digits 1 to
    // 4.
    std::array<std::array<std::array<TypeRef, 5>, 5>, kBaseCount> table{};
    for (std::size_t b = 0; b < kBaseCount; ++b)
        for (std::uint8_t r = 0; r <= 4; ++r)
            for (std::uint8_t c = 0; c <= 4; ++c) table[b][r][c] = TypeRef{kNumericBases[b].base, r, c, -1};
    return table;
}();

// Runs at compile time and checks that the first letter of every base occurs in `letters`. It
// cannot see the switch itself, so the string passed to it has to repeat the case labels.
constexpr bool basesStartWithOneOf(std::string_view letters)
{
    for (const NumericBase& b : kNumericBases)
        if (letters.find(b.name.front()) == std::string_view::npos) return false;
    return true;
}
static_assert(basesStartWithOneOf("fhiubd"), "findNumericType turns away the other first letters");

// Splits the name into a base and a shape, then indexes the table instead of searching it. For
// "float3x4" the base is entry 0 and the shape is "3x4", which gives [0][3][4]. "float5" gives
// null. "float1" gives [0][0][1], a vector of one component, which is not equal to the scalar
// "float".
const TypeRef* findNumericType(std::string_view name)
{
    // front() on an empty view is undefined, so this test has to come before the switch.
    if (name.empty()) return nullptr;
    // Most identifiers of an effect can be turned away on one character, before any prefix is
    // compared.
    switch (name.front()) {  // the first letters of the bases
    case 'f': case 'h': case 'i': case 'u': case 'b': case 'd': break;
    default: return nullptr;
    }
    for (std::size_t b = 0; b < kBaseCount; ++b) {
        const std::string_view base = kNumericBases[b].name;
        if (name.size() < base.size() || name.substr(0, base.size()) != base) continue;
        const std::string_view shape = name.substr(base.size());
        // Zero means "not a valid digit", so the same call serves as the test and as the table
        // index.
        auto digit = [](char c) { return c >= '1' && c <= '4' ? c - '0' : 0; };
        if (shape.empty()) return &kNumericTypes[b][0][0];
        if (shape.size() == 1 && digit(shape[0])) return &kNumericTypes[b][0][digit(shape[0])];
        // A base prefix alone proves nothing: "intern" starts with "int" and leaves three
        // characters, but 'e' is no digit, so the name is not a type.
        if (shape.size() == 3 && digit(shape[0]) && shape[1] == 'x' && digit(shape[2]))
            return &kNumericTypes[b][digit(shape[0])][digit(shape[2])];
        return nullptr;  // the bases do not prefix one another
    }
    return nullptr;
}

// These rows equal the matching numeric types in value but live at other addresses: "vec3" and
// "float3" yield different pointers. Compare the TypeRef values, not the pointers. The array
// length must follow the list: a surplus row does not compile, and a missing one leaves an entry
// with an empty name.
constexpr auto kGlslTypes = sortedByName(std::array<NamedType, 12>{{
    {"vec2", {BaseType::Float, 0, 2, -1}}, {"vec3", {BaseType::Float, 0, 3, -1}},
    {"vec4", {BaseType::Float, 0, 4, -1}}, {"ivec2", {BaseType::Int, 0, 2, -1}},
    {"ivec3", {BaseType::Int, 0, 3, -1}},  {"ivec4", {BaseType::Int, 0, 4, -1}},
    {"bvec2", {BaseType::Bool, 0, 2, -1}}, {"bvec3", {BaseType::Bool, 0, 3, -1}},
    {"bvec4", {BaseType::Bool, 0, 4, -1}}, {"mat2", {BaseType::Float, 2, 2, -1}},
    {"mat3", {BaseType::Float, 3, 3, -1}}, {"mat4", {BaseType::Float, 4, 4, -1}},
}});

// `cgName` must itself be a row of kIntrinsics, since findIntrinsic looks up only the translated
// name.
struct IntrinsicAlias {
    std::string_view name;
    std::string_view cgName;
};
// Only functions whose GLSL name differs from the Cg one belong here. "mod" is not translated to
// "fmod": it has a row of its own in kIntrinsics.
constexpr auto kGlslIntrinsics = sortedByName(std::array<IntrinsicAlias, 5>{{
    {"mix", "lerp"}, {"fract", "frac"}, {"inversesqrt", "rsqrt"}, {"dFdx", "ddx"}, {"dFdy", "ddy"},
}});

// `info` holds the least and the greatest number of arguments: {3, 3} for clamp means exactly
// three, {2, 5} for tex2D means two to five.
struct NamedIntrinsic {
    std::string_view name;
    IntrinsicInfo info;
};

// Rows are grouped by argument count for reading, and sortedByName puts them in order before any
// lookup. Overloads share one row, so its range has to span all of them. The array length must be
// changed together with the list.
constexpr auto kIntrinsics = sortedByName(std::array<NamedIntrinsic, 152>{{
    {"abs", {1, 1}}, {"acos", {1, 1}}, {"asin", {1, 1}}, {"atan", {1, 1}}, {"ceil", {1, 1}},
    {"cos", {1, 1}}, {"cosh", {1, 1}}, {"degrees", {1, 1}}, {"exp", {1, 1}}, {"exp2", {1, 1}},
    {"floor", {1, 1}}, {"frac", {1, 1}}, {"log", {1, 1}}, {"log2", {1, 1}}, {"log10", {1, 1}},
    {"radians", {1, 1}}, {"round", {1, 1}}, {"rsqrt", {1, 1}}, {"saturate", {1, 1}},
    {"sign", {1, 1}}, {"sin", {1, 1}}, {"sinh", {1, 1}}, {"sqrt", {1, 1}}, {"tan", {1, 1}},
    {"tanh", {1, 1}}, {"trunc", {1, 1}}, {"isfinite", {1, 1}}, {"isinf", {1, 1}},
    {"isnan", {1, 1}}, {"all", {1, 1}}, {"any", {1, 1}}, {"clip", {1, 1}}, {"length", {1, 1}},
    {"normalize", {1, 1}}, {"transpose", {1, 1}}, {"determinant", {1, 1}}, {"inverse", {1, 1}},
    {"ddx", {1, 1}}, {"ddy", {1, 1}}, {"fwidth", {1, 1}}, {"bitCount", {1, 1}},
    {"bitfieldReverse", {1, 1}}, {"findLSB", {1, 1}}, {"findMSB", {1, 1}},
    {"floatToIntBits", {1, 1}}, {"floatToRawIntBits", {1, 1}}, {"intBitsToFloat", {1, 1}},
    {"pack_2half", {1, 1}}, {"pack_2ushort", {1, 1}}, {"pack_4byte", {1, 1}},
    {"pack_4ubyte", {1, 1}}, {"unpack_2half", {1, 1}}, {"unpack_2ushort", {1, 1}},
    {"unpack_4byte", {1, 1}}, {"unpack_4ubyte", {1, 1}}, {"debug", {1, 1}}, {"noise", {1, 1}},
    {"ddx_fine", {1, 1}}, {"ddy_fine", {1, 1}}, {"ddx_coarse", {1, 1}}, {"ddy_coarse", {1, 1}},
    {"asfloat", {1, 1}}, {"asint", {1, 1}}, {"asuint", {1, 1}}, {"rcp", {1, 1}}, {"atan2", {2, 2}},
    {"fmod", {2, 2}}, {"mod", {2, 2}}, {"ldexp", {2, 2}}, {"max", {2, 2}}, {"min", {2, 2}}, {"pow", {2, 2}},
    {"step", {2, 2}}, {"frexp", {2, 2}}, {"modf", {2, 2}}, {"dot", {2, 2}}, {"cross", {2, 2}},
    {"distance", {2, 2}}, {"reflect", {2, 2}}, {"mul", {2, 2}}, {"clamp", {3, 3}},
    {"lerp", {3, 3}}, {"smoothstep", {3, 3}}, {"sincos", {3, 3}}, {"faceforward", {3, 3}},
    {"refract", {3, 3}}, {"lit", {3, 3}}, {"fma", {3, 3}}, {"mad", {3, 3}},
    {"bitfieldExtract", {3, 3}}, {"bitfieldInsert", {4, 4}}, {"tex1D", {2, 5}}, {"tex2D", {2, 5}},
    {"tex3D", {2, 5}}, {"texRECT", {2, 5}}, {"texCUBE", {2, 4}}, {"tex1Dproj", {2, 3}},
    {"tex2Dproj", {2, 3}}, {"tex3Dproj", {2, 3}}, {"texRECTproj", {2, 3}}, {"tex1Dbias", {2, 3}},
    {"tex2Dbias", {2, 3}}, {"tex3Dbias", {2, 3}}, {"texRECTbias", {2, 3}}, {"tex1Dlod", {2, 3}},
    {"tex2Dlod", {2, 3}}, {"tex3Dlod", {2, 3}}, {"texRECTlod", {2, 3}}, {"tex1Dfetch", {2, 3}},
    {"tex2Dfetch", {2, 3}}, {"tex3Dfetch", {2, 3}}, {"texRECTfetch", {2, 3}},
    {"tex1Dcmpbias", {2, 3}}, {"tex1Dcmplod", {2, 3}}, {"tex2Dcmpbias", {2, 3}},
    {"tex2Dcmplod", {2, 3}}, {"tex1DARRAYbias", {2, 3}}, {"tex1DARRAYlod", {2, 3}},
    {"tex1DARRAYproj", {2, 3}}, {"tex1DARRAYfetch", {2, 3}}, {"tex1DARRAYcmpbias", {2, 3}},
    {"tex1DARRAYcmplod", {2, 3}}, {"tex2DARRAYbias", {2, 3}}, {"tex2DARRAYlod", {2, 3}},
    {"tex2DARRAYproj", {2, 3}}, {"tex2DARRAYfetch", {2, 3}}, {"texCUBEproj", {2, 2}},
    {"texCUBEbias", {2, 2}}, {"texCUBElod", {2, 2}}, {"tex1Dsize", {2, 2}}, {"tex2Dsize", {2, 2}},
    {"tex3Dsize", {2, 2}}, {"texRECTsize", {2, 2}}, {"texCUBEsize", {2, 2}},
    {"tex1DARRAYsize", {2, 2}}, {"tex2DARRAYsize", {2, 2}}, {"texCUBEARRAYsize", {2, 2}},
    {"texBUF", {2, 2}}, {"texBUFsize", {2, 2}}, {"tex1DARRAY", {2, 4}}, {"tex2DARRAY", {2, 4}},
    {"texCUBEARRAY", {2, 4}}, {"texCUBEARRAYbias", {3, 3}}, {"texCUBEARRAYlod", {3, 3}},
    {"tex2DMSfetch", {3, 3}}, {"tex2DMSARRAYfetch", {3, 3}}, {"texRBUF", {3, 3}},
    {"tex2DMSsize", {1, 1}}, {"tex2DMSARRAYsize", {1, 1}}, {"texRBUFsize", {1, 1}},
    {"emitVertex", {0, 255}}, {"restartStrip", {0, 0}},
}});

// Ties a profile name to the pipeline stage it compiles for.
struct NamedProfile {
    std::string_view name;
    ProgramDomain domain;
};

using D = ProgramDomain;
// Names are matched whole, so each version needs its own row. "latest" and "generic" name no
// particular stage and carry D::Any.
constexpr auto kProfiles = sortedByName(std::array<NamedProfile, 54>{{
    {"arbvp1", D::Vertex}, {"vp20", D::Vertex}, {"vp30", D::Vertex}, {"vp40", D::Vertex},
    {"gp4vp", D::Vertex}, {"gp5vp", D::Vertex}, {"glslv", D::Vertex}, {"gpu_vp", D::Vertex},
    {"vs_1_1", D::Vertex}, {"vs_2_0", D::Vertex}, {"vs_2_a", D::Vertex}, {"vs_2_x", D::Vertex},
    {"vs_2_sw", D::Vertex}, {"vs_3_0", D::Vertex}, {"vs_4_0", D::Vertex}, {"vs_4_1", D::Vertex},
    {"vs_5_0", D::Vertex}, {"hlslv", D::Vertex}, {"arbfp1", D::Fragment}, {"fp20", D::Fragment},
    {"fp30", D::Fragment}, {"fp30unlimited", D::Fragment}, {"fp40", D::Fragment},
    {"fp40unlimited", D::Fragment}, {"gp4fp", D::Fragment}, {"gp5fp", D::Fragment},
    {"glslf", D::Fragment}, {"gpu_fp", D::Fragment}, {"ps_1_1", D::Fragment},
    {"ps_1_2", D::Fragment}, {"ps_1_3", D::Fragment}, {"ps_2_0", D::Fragment},
    {"ps_2_x", D::Fragment}, {"ps_2_sw", D::Fragment}, {"ps_2_a", D::Fragment},
    {"ps_2_b", D::Fragment}, {"ps_3_0", D::Fragment}, {"ps_4_0", D::Fragment},
    {"ps_4_1", D::Fragment}, {"ps_5_0", D::Fragment}, {"hlslf", D::Fragment},
    {"gp4gp", D::Geometry}, {"gp5gp", D::Geometry}, {"glslg", D::Geometry},
    {"gpu_gp", D::Geometry}, {"gs_4_0", D::Geometry}, {"gs_4_1", D::Geometry},
    {"gs_5_0", D::Geometry}, {"gp5tcp", D::TessControl}, {"hs_5_0", D::TessControl},
    {"gp5tep", D::TessEval}, {"ds_5_0", D::TessEval}, {"latest", D::Any}, {"generic", D::Any},
}});

// Shipped effects spell the tessellation spacings both SPACING_* and SPACE_*.
constexpr auto kModifiers = sortedByName(std::array<std::string_view, 26>{
    "POINT", "LINE", "LINE_ADJ", "TRIANGLE", "TRIANGLE_ADJ", "POINT_OUT", "LINE_OUT",
    "TRIANGLE_OUT", "QUADS", "TRIANGLES", "ISOLINES", "ORDER_CW", "ORDER_CCW", "SPACING_EQUAL",
    "SPACING_FRACTIONAL_EVEN", "SPACING_FRACTIONAL_ODD", "SPACE_EQUAL", "SPACE_FRACTIONAL_EVEN",
    "SPACE_FRACTIONAL_ODD", "POINT_MODE", "vs", "ps", "vs_1",
    "vs_2", "ps_1", "ps_2",
});

}  // namespace

// The filters are built from the finished tables, so a new row needs no change here. A negative
// answer is taken as final and saves the search, while a positive one still has to be confirmed by
// findByName.
constexpr NameFilter kOtherTypeFilter(kOtherTypes);
constexpr NameFilter kGlslTypeFilter(kGlslTypes);

// Tries numeric shapes, then the sampler and input types, then the GLSL names. No name occurs in
// more than one group, so the order affects only the cost, not the result. Null means that the
// name is not a predefined type in these tables.
const TypeRef* findBuiltinTypeName(std::string_view name)
{
    if (const TypeRef* numeric = findNumericType(name)) return numeric;
    // A filter hit that the table does not confirm falls through to the GLSL names instead of
    // ending the lookup.
    if (kOtherTypeFilter.mayHold(name))
        if (const NamedType* other = findByName(kOtherTypes, name)) return &other->type;
    if (!kGlslTypeFilter.mayHold(name)) return nullptr;
    const NamedType* glsl = findByName(kGlslTypes, name);
    return glsl ? &glsl->type : nullptr;
}

// A name without an alias comes back as the same view, so the result may refer to the caller's
// characters and must not outlive them. An alias result points to a string literal instead.
std::string_view intrinsicCgName(std::string_view name)
{
    const IntrinsicAlias* alias = findByName(kGlslIntrinsics, name);
    return alias ? alias->cgName : name;
}

const IntrinsicInfo* findIntrinsic(std::string_view name)
{
    // Translating first lets both spellings share one row: "mix" becomes "lerp" and yields {3, 3}.
    if (const NamedIntrinsic* found = findByName(kIntrinsics, intrinsicCgName(name))) return &found->info;
    // Old typed lookups: h4tex2D, f3texCUBE, x4tex2Dproj ...
    if (name.size() > 5 && (name[0] == 'f' || name[0] == 'h' || name[0] == 'x') && name[1] >= '1' &&
        name[1] <= '4' && name.substr(2, 3) == "tex") {
        // One range serves all the typed lookups, whatever follows "tex": f3texCUBE gets {2, 5},
        // although the row of texCUBE says {2, 4}. The length test above asks for at least one
        // character after "tex". The object is static because its address is returned.
        static constexpr IntrinsicInfo lookup{2, 5};
        return &lookup;
    }
    return nullptr;
}

// `domain` may be null when only the existence of the profile matters. It is left untouched when
// the name is unknown, so callers must look at the result before using it.
bool findProfile(std::string_view name, ProgramDomain* domain)
{
    const NamedProfile* found = findByName(kProfiles, name);
    if (!found) return false;
    if (domain) *domain = found->domain;
    return true;
}

// Accepts the fixed words of kModifiers and the numbered PATCH_ family, which is matched by
// pattern instead of being listed.
bool isFunctionModifier(std::string_view name)
{
    if (findByName(kModifiers, name)) return true;
    // PATCH_1 .. PATCH_32 (tessellation control points)
    if (name.size() > 6 && name.substr(0, 6) == "PATCH_") {
        // The length test guarantees at least one character here, so a bare "PATCH_" does not
        // reach the loop. "PATCH_16" passes and "PATCH_3a" fails at the 'a'.
        for (char c : name.substr(6))
            if (c < '0' || c > '9') return false;
        return true;
    }
    return false;
}

}  // namespace cgfx
