#include "check/Catalogue.h"

#include <deque>
#include <string>
#include <unordered_map>

namespace cgfx {
namespace {

struct TypeNames {
    std::deque<std::string> storage;  // keeps the keys of `map` alive
    std::unordered_map<std::string_view, TypeRef> map;

    void put(std::string name, TypeRef type)
    {
        storage.push_back(std::move(name));
        map.emplace(storage.back(), type);
    }

    void addNumeric(const char* base, BaseType type)
    {
        const std::string b(base);
        put(b, TypeRef{type, 0, 0, -1});
        for (int n = 1; n <= 4; ++n) {
            put(b + std::to_string(n), TypeRef{type, 0, static_cast<std::uint8_t>(n), -1});
            for (int c = 1; c <= 4; ++c)
                put(b + std::to_string(n) + "x" + std::to_string(c),
                    TypeRef{type, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(c), -1});
        }
    }

    TypeNames()
    {
        addNumeric("float", BaseType::Float);
        addNumeric("half", BaseType::Half);
        addNumeric("fixed", BaseType::Fixed);
        addNumeric("int", BaseType::Int);
        addNumeric("uint", BaseType::UInt);
        addNumeric("bool", BaseType::Bool);
        addNumeric("double", BaseType::Double);
        const std::pair<const char*, BaseType> samplers[] = {
            {"sampler1DARRAY", BaseType::Sampler1DArray}, {"sampler2DARRAY", BaseType::Sampler2DArray},
            {"samplerCUBEARRAY", BaseType::SamplerCUBEArray}, {"sampler2DMS", BaseType::Sampler2DMS},
            {"sampler2DMSARRAY", BaseType::Sampler2DMSArray}, {"samplerBUF", BaseType::SamplerBUF},
            {"samplerRBUF", BaseType::SamplerRBUF},
        };
        for (const auto& [name, type] : samplers) put(name, TypeRef{type, 0, 0, -1});
        // Integer sampler variants behave like their float counterparts here.
        const std::pair<const char*, BaseType> plain[] = {
            {"1D", BaseType::Sampler1D}, {"2D", BaseType::Sampler2D}, {"3D", BaseType::Sampler3D},
            {"RECT", BaseType::SamplerRECT}, {"CUBE", BaseType::SamplerCUBE},
            {"1DARRAY", BaseType::Sampler1DArray}, {"2DARRAY", BaseType::Sampler2DArray},
            {"CUBEARRAY", BaseType::SamplerCUBEArray}, {"2DMS", BaseType::Sampler2DMS},
            {"2DMSARRAY", BaseType::Sampler2DMSArray}, {"BUF", BaseType::SamplerBUF},
        };
        for (const auto& [suffix, type] : plain) {
            put(std::string("isampler") + suffix, TypeRef{type, 0, 0, -1});
            put(std::string("usampler") + suffix, TypeRef{type, 0, 0, -1});
        }
        put("AttribArray", TypeRef{BaseType::AttribArray, 0, 0, -1});
    }
};

struct Intrinsics {
    std::unordered_map<std::string_view, IntrinsicInfo> map;

    void add(std::initializer_list<std::string_view> names, int minArgs, int maxArgs)
    {
        for (std::string_view n : names)
            map.emplace(n, IntrinsicInfo{static_cast<std::uint8_t>(minArgs), static_cast<std::uint8_t>(maxArgs)});
    }

    Intrinsics()
    {
        add({"abs", "acos", "asin", "atan", "ceil", "cos", "cosh", "degrees", "exp", "exp2",
             "floor", "frac", "log", "log2", "log10", "radians", "round", "rsqrt", "saturate",
             "sign", "sin", "sinh", "sqrt", "tan", "tanh", "trunc", "isfinite", "isinf", "isnan",
             "all", "any", "clip", "length", "normalize", "transpose", "determinant", "inverse",
             "ddx", "ddy", "fwidth", "bitCount", "bitfieldReverse", "findLSB", "findMSB",
             "floatToIntBits", "floatToRawIntBits", "intBitsToFloat", "pack_2half",
             "pack_2ushort", "pack_4byte", "pack_4ubyte", "unpack_2half", "unpack_2ushort",
             "unpack_4byte", "unpack_4ubyte", "debug", "noise", "ddx_fine", "ddy_fine",
             "ddx_coarse", "ddy_coarse", "asfloat", "asint", "asuint", "rcp"},
            1, 1);
        add({"atan2", "fmod", "ldexp", "max", "min", "pow", "step", "frexp", "modf", "dot",
             "cross", "distance", "reflect", "mul"},
            2, 2);
        add({"clamp", "lerp", "smoothstep", "sincos", "faceforward", "refract", "lit", "fma", "mad"}, 3, 3);
        add({"bitfieldExtract"}, 3, 3);
        add({"bitfieldInsert"}, 4, 4);
        add({"tex1D", "tex2D", "tex3D", "texRECT"}, 2, 5);
        add({"texCUBE"}, 2, 4);
        add({"tex1Dproj", "tex2Dproj", "tex3Dproj", "texRECTproj", "tex1Dbias", "tex2Dbias",
             "tex3Dbias", "texRECTbias", "tex1Dlod", "tex2Dlod", "tex3Dlod", "texRECTlod",
             "tex1Dfetch", "tex2Dfetch", "tex3Dfetch", "texRECTfetch", "tex1Dcmpbias",
             "tex1Dcmplod", "tex2Dcmpbias", "tex2Dcmplod", "tex1DARRAYbias", "tex1DARRAYlod",
             "tex1DARRAYproj", "tex1DARRAYfetch", "tex1DARRAYcmpbias", "tex1DARRAYcmplod",
             "tex2DARRAYbias", "tex2DARRAYlod", "tex2DARRAYproj", "tex2DARRAYfetch"},
            2, 3);
        add({"texCUBEproj", "texCUBEbias", "texCUBElod", "tex1Dsize", "tex2Dsize", "tex3Dsize",
             "texRECTsize", "texCUBEsize", "tex1DARRAYsize", "tex2DARRAYsize", "texCUBEARRAYsize",
             "texBUF", "texBUFsize"},
            2, 2);
        add({"tex1DARRAY", "tex2DARRAY"}, 2, 4);
        add({"texCUBEARRAY"}, 2, 4);
        add({"texCUBEARRAYbias", "texCUBEARRAYlod", "tex2DMSfetch", "tex2DMSARRAYfetch", "texRBUF"},
            3, 3);
        add({"tex2DMSsize", "tex2DMSARRAYsize", "texRBUFsize"}, 1, 1);
        add({"emitVertex"}, 0, 255);
        add({"restartStrip"}, 0, 0);
    }
};

struct Profiles {
    std::unordered_map<std::string_view, ProgramDomain> map;

    void add(std::initializer_list<std::string_view> names, ProgramDomain domain)
    {
        for (std::string_view n : names) map.emplace(n, domain);
    }

    Profiles()
    {
        using D = ProgramDomain;
        add({"arbvp1", "vp20", "vp30", "vp40", "gp4vp", "gp5vp", "glslv", "gpu_vp", "vs_1_1",
             "vs_2_0", "vs_2_a", "vs_2_x", "vs_2_sw", "vs_3_0", "vs_4_0", "vs_4_1", "vs_5_0", "hlslv"},
            D::Vertex);
        add({"arbfp1", "fp20", "fp30", "fp30unlimited", "fp40", "fp40unlimited", "gp4fp", "gp5fp",
             "glslf", "gpu_fp", "ps_1_1", "ps_1_2", "ps_1_3", "ps_2_0", "ps_2_x", "ps_2_sw",
             "ps_2_a", "ps_2_b", "ps_3_0", "ps_4_0", "ps_4_1", "ps_5_0", "hlslf"},
            D::Fragment);
        add({"gp4gp", "gp5gp", "glslg", "gpu_gp", "gs_4_0", "gs_4_1", "gs_5_0"}, D::Geometry);
        add({"gp5tcp", "hs_5_0"}, D::TessControl);
        add({"gp5tep", "ds_5_0"}, D::TessEval);
        add({"latest", "generic"}, D::Any);
    }
};

struct Modifiers {
    std::unordered_map<std::string_view, bool> map;

    Modifiers()
    {
        for (std::string_view n :
             {"POINT", "LINE", "LINE_ADJ", "TRIANGLE", "TRIANGLE_ADJ", "POINT_OUT", "LINE_OUT",
              "TRIANGLE_OUT", "QUADS", "TRIANGLES", "ISOLINES", "ORDER_CW", "ORDER_CCW",
              "SPACING_EQUAL", "SPACING_FRACTIONAL_EVEN", "SPACING_FRACTIONAL_ODD",
              "POINT_MODE", "vs", "ps", "vs_1", "vs_2", "ps_1", "ps_2"})
            map.emplace(n, true);
    }
};

}  // namespace

const TypeRef* findBuiltinTypeName(std::string_view name)
{
    static const TypeNames names;
    auto it = names.map.find(name);
    return it == names.map.end() ? nullptr : &it->second;
}

const IntrinsicInfo* findIntrinsic(std::string_view name)
{
    static const Intrinsics intrinsics;
    auto it = intrinsics.map.find(name);
    if (it != intrinsics.map.end()) return &it->second;
    // Old typed lookups: h4tex2D, f3texCUBE, x4tex2Dproj ...
    if (name.size() > 5 && (name[0] == 'f' || name[0] == 'h' || name[0] == 'x') && name[1] >= '1' &&
        name[1] <= '4' && name.substr(2, 3) == "tex") {
        static const IntrinsicInfo lookup{2, 5};
        return &lookup;
    }
    return nullptr;
}

bool findProfile(std::string_view name, ProgramDomain* domain)
{
    static const Profiles profiles;
    auto it = profiles.map.find(name);
    if (it == profiles.map.end()) return false;
    if (domain) *domain = it->second;
    return true;
}

bool isFunctionModifier(std::string_view name)
{
    static const Modifiers modifiers;
    if (modifiers.map.count(name)) return true;
    // PATCH_1 .. PATCH_32 (tessellation control points)
    if (name.size() > 6 && name.substr(0, 6) == "PATCH_") {
        for (char c : name.substr(6))
            if (c < '0' || c > '9') return false;
        return true;
    }
    return false;
}

}  // namespace cgfx
