// The parameter set that generation builds: which parameters are shown, in
// which order, with which kind and initial value, and the textures that
// their texts register.

#include <gtest/gtest.h>

#include "GenerationSupport.h"

using namespace gentest;

namespace {

// Tweakables as effect authors write them, with the descriptive strings and
// the helper types that are not for the user.
const char* const kTweakables = R"(
string description = "Brushed metal with an environment map";
string Category = "Metals";
string keywords = "metal brushed env";
string Description = "shown: only the lower-case name is descriptive";

float Shininess < string UIName = "Shininess"; float UIMin = 1; float UIMax = 128; > = 32.0;
int Passes = 3;
bool UseFog = true;
float2 UVScale = {1.0, 2.0};
float3 Tint : Diffuse = {0.2, 0.4, 0.6};
float4 BaseColor = {0.1, 0.2, 0.3, 0.4};
float2 UVOffset = {5.0, 6.0};

texture DiffuseTex < string ResourceName = "gen_values_wood.rgb"; >;
sampler2D DiffuseSampler < string File = "gen_values_wood.rgb"; string Default = "gen_values_other.rgb"; > = sampler_state {
    Texture = <DiffuseTex>;
    MinFilter = LinearMipMapLinear;
    MagFilter = Linear;
};
samplerCUBE EnvSampler < string file = "gen_values_env.rgb"; string Default = "gen_values_x.rgb"; >;
sampler2D NoFileSampler;
sampler3D NoiseSampler < string Default = "gen_values_noise.rgb"; string default = "gen_values_y.rgb"; >;
samplerRECT ScreenSampler < string default = "gen_values_screen.rgb"; >;
sampler1D RampSampler < string File = "gen_values_ramp.rgb"; >;
string Notes < string default = "gen_values_notes.rgb"; > = "the value itself is not used";
string Label = "no file annotation";

float1 Single = 1.0;
half Half = 1.0;
half3 HalfColor = {1.0, 1.0, 1.0};
int2 Pair = {1, 2};
bool3 Flags = {true, false, true};
float3x3 Rotation;
float4x4 Transform;
float Weights[4];
float NeedTandB = 1.0;

technique Main { pass P0 { } }
)";

}  // namespace

// What is missing from the list matters as much as what is in it: the lower-case description,
// Category and keywords, the texture object, the float1, half, int2, bool3, matrix and array
// parameters and NeedTandB are all declared in the source and must not appear.
TEST(ParameterValues, ShownParametersInOrderWithKindsAndInitialValues)
{
    GeneratedEffect effect(kTweakables);
    ASSERT_NE(effect.parameters(), nullptr);
    // Stands for an entry without a text; entriesOf leaves the text unset when GetValueString
    // gives null.
    const std::optional<std::string> none;
    // The order follows the declarations in the source. Label has a value but no file annotation,
    // so its text is none, while Notes takes its text from the annotation and not from its value.
    const std::vector<SetEntry> expected = {
        {"Description", TEQShaderParameterString, {}, none},
        {"Shininess", TEQShaderParameterFloat, {32.0f}, none},
        // Integers and booleans become floats.
        {"Passes", TEQShaderParameterFloat, {3.0f}, none},
        {"UseFog", TEQShaderParameterFloat, {1.0f}, none},
        // Components a vector does not have are 0, also after a float4.
        {"UVScale", TEQShaderParameterColor, {1.0f, 2.0f, 0.0f, 0.0f}, none},
        {"Tint", TEQShaderParameterColor, {0.2f, 0.4f, 0.6f, 0.0f}, none},
        {"BaseColor", TEQShaderParameterColor, {0.1f, 0.2f, 0.3f, 0.4f}, none},
        {"UVOffset", TEQShaderParameterColor, {5.0f, 6.0f, 0.0f, 0.0f}, none},
        // Texts from "File", "file", "Default", "default", the first found.
        {"DiffuseSampler", TEQShaderParameterString, {}, std::string("gen_values_wood.rgb")},
        {"EnvSampler", TEQShaderParameterString, {}, std::string("gen_values_env.rgb")},
        {"NoFileSampler", TEQShaderParameterString, {}, none},
        {"NoiseSampler", TEQShaderParameterString, {}, std::string("gen_values_noise.rgb")},
        {"ScreenSampler", TEQShaderParameterString, {}, std::string("gen_values_screen.rgb")},
        {"RampSampler", TEQShaderParameterString, {}, std::string("gen_values_ramp.rgb")},
        {"Notes", TEQShaderParameterString, {}, std::string("gen_values_notes.rgb")},
        {"Label", TEQShaderParameterString, {}, none},
    };
    // Compares whole vectors, so an extra, missing or moved entry fails as well as a wrong value.
    EXPECT_EQ(entriesOf(*effect.parameters()), expected);
    // The set keeps the Cg parameter of each value.
    EXPECT_EQ(effect.parameters()->GetParameter(2), effect.named("Shininess"));
}

// The same effect with texture names of its own, so that no other set holds
// them.
static std::string withTexturePrefix(const std::string& prefix)
{
    std::string source = kTweakables;
    const std::string from = "gen_values_";
    // Resumes after the inserted text, so a prefix that contained the searched text would not be
    // replaced again without end. With "gen_registry_" (13 characters), a match at 100 continues
    // at 113.
    for (std::size_t at = source.find(from); at != std::string::npos;
         at = source.find(from, at + prefix.size()))
        source.replace(at, from.size(), prefix);
    return source;
}

TEST(ParameterValues, TextsOfTextParametersAreRegisteredAsTextures)
{
    // Texture records are found through a static function, in a list that sets share. Names of its
    // own keep the counts below independent of other effects.
    const std::string source = withTexturePrefix("gen_registry_");
    GeneratedEffect effect(source.c_str());
    ASSERT_NE(effect.parameters(), nullptr);
    // These are the winning annotations: "File" for wood and ramp, "file" for env, "Default" for
    // noise, "default" for screen and notes. Notes is a string and not a sampler, and registers
    // its text all the same.
    for (const char* registered :
         {"gen_registry_wood.rgb", "gen_registry_env.rgb", "gen_registry_noise.rgb",
          "gen_registry_screen.rgb", "gen_registry_ramp.rgb", "gen_registry_notes.rgb"}) {
        TEQShaderTexture* texture = TEQShaderParameters::GetShaderTextureByNameFromList(registered);
        ASSERT_NE(texture, nullptr) << registered;
        // The wood texture is also the ResourceName of DiffuseTex, so a count of 1 shows that the
        // sampler registered it and the texture object added nothing.
        EXPECT_EQ(texture->GetCount(), 1) << registered;
    }
    // Annotations that lost to an earlier one register nothing.
    for (const char* unregistered : {"gen_registry_other.rgb", "gen_registry_x.rgb",
                                     "gen_registry_y.rgb"})
        EXPECT_EQ(TEQShaderParameters::GetShaderTextureByNameFromList(unregistered), nullptr)
            << unregistered;
}

// Hiding goes by semantic and not by type: the float4 LampPos is left out while the float4 Diffuse
// is shown. Semantics in capitals, such as POSITION and SPOT, hide too.
TEST(ParameterValues, HiddenSemanticsKeepParametersOutOfTheSet)
{
    GeneratedEffect effect(R"(
float4 LampPos : POSITION = {1, 2, 3, 1};
float4 LampDir : Direction;
float4 LampColor : LightColor;
float4 Spot : Spot;
float Intensity : Intensity = 2.0;
sampler2D SpotMask : SPOT < string File = "gen_values_spotmask.rgb"; >;
float4 Ambient : GlobalAmbientColor;
float4 Diffuse : Diffuse = {1, 1, 1, 1};
float Gloss : ShininessCoeff = 20.0;
technique Main { pass P0 { } }
)");
    ASSERT_NE(effect.parameters(), nullptr);
    const std::vector<SetEntry> expected = {
        {"Diffuse", TEQShaderParameterColor, {1, 1, 1, 1}, {}},
        {"Gloss", TEQShaderParameterFloat, {20.0f}, {}},
    };
    EXPECT_EQ(entriesOf(*effect.parameters()), expected);
    // A hidden sampler has no entry in the set, so its File text must not be registered either.
    // The name appears in no other source of this file, so no test here could have added it.
    EXPECT_EQ(TEQShaderParameters::GetShaderTextureByNameFromList("gen_values_spotmask.rgb"),
              nullptr);
}

// The declarations cover a float, a vector and an integer without a value. Tint gets four zeros
// although it has three components, because colour entries hold four floats; Count is shown as a
// float.
TEST(ParameterValues, ParametersWithoutInitialValueStartAtZero)
{
    GeneratedEffect effect(R"(
float Gloss;
float3 Tint;
int Count;
technique Main { pass P0 { } }
)");
    ASSERT_NE(effect.parameters(), nullptr);
    const std::vector<SetEntry> expected = {
        {"Gloss", TEQShaderParameterFloat, {0.0f}, {}},
        {"Tint", TEQShaderParameterColor, {0, 0, 0, 0}, {}},
        {"Count", TEQShaderParameterFloat, {0.0f}, {}},
    };
    EXPECT_EQ(entriesOf(*effect.parameters()), expected);
}
