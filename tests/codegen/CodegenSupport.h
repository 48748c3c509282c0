#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TEQShaderEffect.h"

// White-box access to the effect's private generator.
class TEQShaderEffectInspector {
public:
    static int generateShaderCode(TEQShaderEffect& effect) { return effect.generateShaderCode(); }
};

// The texts the generator must produce, written out here independently of
// the library's own tables.
namespace expected {

inline const char* const kCall[3] = {
    "res = computelight_pos(LightPos%d, LightColor%d, LightColorSpec%d, lightI_SCos_SExp%d, "
    "infos, res);\n",
    "res = computelight_spot(LightPos%d, LightDir%d, LightColor%d, LightColorSpec%d, "
    "lightI_SCos_SExp%d, infos, res);\n",
    "res = computelight_dir(LightPos%d, LightDir%d, LightColor%d, LightColorSpec%d, "
    "lightI_SCos_SExp%d, infos, res);\n",
};
inline const char kArgs[] =
    ",lightPos%d,lightDir%d,lightColor%d,LightColorSpec%d,lightI_SCos_SExp%d\n";
inline const char kArgDecl[] =
    ",uniform float3 LightPos%d\n,uniform float3 LightDir%d\n,uniform float3 LightColor%d\n"
    ",uniform float3 LightColorSpec%d\n,uniform float3  lightI_SCos_SExp%d\n";
inline const char kParms[] =
    "float4 lightPos%d : Position = {1.0f, 1.0f, 1.0f, 0.0f};\n"
    "float4 lightDir%d : Direction = {1.0f, 1.0f, 1.0f, 0.0f};\n"
    "float4 lightColor%d : LightColor = {1.0f, 1.0f, 0.9f, 1.0f};\n"
    "float4 LightColorSpec%d : LightSpecularColor = {1.0f, 1.0f, 0.9f, 1.0f};\n"
    "float3 lightI_SCos_SExp%d : IntensityAndSpot = {0.5f, 0.707f, 5.0f};\n";

// Block kinds in the generator's order of replacement.
enum Kind { FpCalls, VpCalls, Lamps, FpArgs, VpArgs, FpArgDecl, VpArgDecl, KindCount };

inline const char* const kStart[KindCount] = {
    "//ZORVA_FPLIGHTCALLS{\n", "//ZORVA_VPLIGHTCALLS{\n", "//ZORVA_LAMPS{\n",
    "//ZORVA_FPLIGHTSARG{\n",  "//ZORVA_VPLIGHTSARG{\n",  "//ZORVA_FPLIGHTSVARS{\n",
    "//ZORVA_VPLIGHTSVARS{\n",
};
inline const char* const kEnd[KindCount] = {
    "//ZORVA_FPLIGHTCALLS}\n", "//ZORVA_VPLIGHTCALLS}\n", "//ZORVA_LAMPS}\n",
    "//ZORVA_FPLIGHTSARG}\n",  "//ZORVA_VPLIGHTSARG}\n",  "//ZORVA_FPLIGHTSVARS}\n",
    "//ZORVA_VPLIGHTSVARS}\n",
};

inline std::string format(const char* pattern, int light)
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, pattern, light, light, light, light, light);
    return buffer;
}

// Light kinds (1 point, 2 spot, 3 directional) in light-index order.
inline std::string blockFor(Kind kind, const std::vector<int>& lights)
{
    std::string text;
    for (int i = 0; i < static_cast<int>(lights.size()); ++i) {
        switch (kind) {
        case FpCalls:
        case VpCalls: text += format(kCall[lights[i] - 1], i); break;
        case Lamps: text += format(kParms, i); break;
        case FpArgs:
        case VpArgs: text += format(kArgs, i); break;
        default: text += format(kArgDecl, i); break;
        }
    }
    return text;
}

}  // namespace expected

// An effect source with one block of every kind, each holding the given
// content, around code of the effect author.
inline std::string composeSource(const std::string (&content)[expected::KindCount])
{
    using namespace expected;
    auto block = [&](Kind kind) { return kStart[kind] + content[kind] + kEnd[kind]; };
    return "// effect with one block of every kind\n" + block(Lamps) +
           "float4 vp(float4 p : POSITION\n" + block(VpArgDecl) +
           ") : POSITION\n{\n    float4 res = 0;\n    float4 infos = p;\n" + block(VpCalls) +
           "    return res;\n}\n"
           "float4 fp(float4 p : TEXCOORD0\n" +
           block(FpArgDecl) + ") : COLOR\n{\n    float4 res = 0;\n    float4 infos = p;\n" +
           block(FpCalls) +
           "    return res;\n}\n"
           "technique Main {\n    pass {\n        VertexProgram = compile arbvp1 vp(p\n" +
           block(VpArgs) + ");\n        FragmentProgram = compile arbfp1 fp(p\n" + block(FpArgs) +
           ");\n    }\n}\n";
}

// What an author leaves between the markers: discarded by every generation.
inline std::string authorSource()
{
    std::string content[expected::KindCount];
    for (int k = 0; k < expected::KindCount; ++k)
        content[k] = "// default light " + std::to_string(k) + "\n";
    return composeSource(content);
}

// An unnamed effect holding a source, released at the end of the test.
class EffectWithSource {
public:
    explicit EffectWithSource(const std::string& source, unsigned int model = 0)
        : effect(TEQShaderEffect::AddList(nullptr))
    {
        effect->_source = source.c_str();
        effect->_lightModel = model;
    }
    ~EffectWithSource() { effect->Release(); }
    EffectWithSource(const EffectWithSource&) = delete;
    EffectWithSource& operator=(const EffectWithSource&) = delete;

    int generate() { return TEQShaderEffectInspector::generateShaderCode(*effect); }
    std::string source() const { return effect->_source.CastToCharPtr(); }

    TEQShaderEffect* effect;
};

// Keeps the generator's static texts as the library fills them, whatever a
// test changed, and "TEQTemp" unset unless a test sets it.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TEQShaderEffect::initCodeGeneratorStrings();
        unsetenv("TEQTemp");
    }
    void TearDown() override
    {
        TEQShaderEffect::initCodeGeneratorStrings();
        unsetenv("TEQTemp");
    }
};
