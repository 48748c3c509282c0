// An effect written for the light-model code generator: its marker blocks
// receive the lights of the model, it compiles, and the generated lamps land
// in the light slots. A model whose code does not compile leaves the error
// and the listing in the compile log.

#include <gtest/gtest.h>

#include <string>

#include "GenerationSupport.h"

using namespace gentest;

namespace {

// The marker pairs are empty in this text and are Cg comments, so the source is valid before
// lights are written into it. LightingInfo stands here because the light functions that follow
// take it as a parameter.
const char* const kLampsAndTransforms = R"(//ZORVA_LAMPS{
//ZORVA_LAMPS}
float4x4 WorldViewProj : WorldViewProjection < string UIWidget = "None"; >;
float4x4 WorldXf : World < string UIWidget = "None"; >;
float3 SurfaceColor : Diffuse < string UIName = "Surface"; > = {0.8, 0.8, 0.8};
float Kd : DiffuseCoeff = 0.9;

struct LightingInfo {
    float3 P;
    float3 N;
};
)";

// The light functions add to res and return the sum, so calls can be chained, one per light. This
// one takes no direction, unlike the other two, so a call has to match the kind of its light.
const char* const kPointFunction = R"(
float3 computelight_pos(float3 LightPos, float3 LightColor, float3 LightColorSpec,
                        float3 intensity, LightingInfo infos, float3 res)
{
    float3 L = normalize(LightPos - infos.P);
    return res + intensity.x * LightColor * max(dot(infos.N, L), 0.0);
}
)";

// intensity packs three numbers: x scales the light, z is the cone exponent and y the cut-off.
// With {0.5, 0.707, 5}, a cosine of 0.9 gives 0.9^5 = 0.59, which is not above 0.707, so the point
// gets no light.
const char* const kSpotFunction = R"(
float3 computelight_spot(float3 LightPos, float3 LightDir, float3 LightColor,
                         float3 LightColorSpec, float3 intensity, LightingInfo infos, float3 res)
{
    float3 L = normalize(LightPos - infos.P);
    float cone = pow(max(dot(-L, normalize(LightDir)), 0.0), intensity.z);
    return cone > intensity.y ? res + intensity.x * LightColor * max(dot(infos.N, L), 0.0) : res;
}
)";

// LightPos is not used in the body but belongs to the signature: generated calls begin with it, as
// the search for "computelight_dir(LightPos1" below shows.
const char* const kDirectionalFunction = R"(
float3 computelight_dir(float3 LightPos, float3 LightDir, float3 LightColor,
                        float3 LightColorSpec, float3 intensity, LightingInfo infos, float3 res)
{
    float3 L = normalize(-LightDir);
    return res + intensity.x * LightColor * max(dot(infos.N, L), 0.0);
}
)";

// A light needs three places here: parameters of mainPS, a call in its body and arguments in the
// compile statement. In both lists the markers follow the last ordinary entry, which has no
// trailing comma, so empty blocks leave valid lists. The calls stand between the zeroing of res
// and its use.
const char* const kPrograms = R"(
struct VertexOut {
    float4 HPos : POSITION;
    float3 WorldPos : TEXCOORD0;
    float3 WorldNormal : TEXCOORD1;
};

VertexOut mainVS(float4 Position : POSITION, float3 Normal : NORMAL,
                 uniform float4x4 WVP, uniform float4x4 W)
{
    VertexOut OUT;
    OUT.HPos = mul(WVP, Position);
    OUT.WorldPos = mul(W, Position).xyz;
    OUT.WorldNormal = mul(W, float4(Normal, 0.0)).xyz;
    return OUT;
}

float4 mainPS(VertexOut IN, uniform float3 Surface, uniform float Diffuse
//ZORVA_FPLIGHTSVARS{
//ZORVA_FPLIGHTSVARS}
             ) : COLOR
{
    LightingInfo infos;
    infos.P = IN.WorldPos;
    infos.N = normalize(IN.WorldNormal);
    float3 res = float3(0.0, 0.0, 0.0);
//ZORVA_FPLIGHTCALLS{
//ZORVA_FPLIGHTCALLS}
    return float4(Diffuse * Surface * res, 1.0);
}

technique Main {
    pass P0 {
        VertexProgram = compile arbvp1 mainVS(WorldViewProj, WorldXf);
        FragmentProgram = compile arbfp1 mainPS(SurfaceColor, Kd
//ZORVA_FPLIGHTSARG{
//ZORVA_FPLIGHTSARG}
        );
    }
}
)";

// Joins the pieces in the order Cg needs: LightingInfo, then the light functions, then mainPS,
// which calls them. Leaving a function out makes models with that kind of light fail to compile.
std::string markedEffect(bool point, bool spot, bool directional)
{
    std::string source = kLampsAndTransforms;
    if (point) source += kPointFunction;
    if (spot) source += kSpotFunction;
    if (directional) source += kDirectionalFunction;
    return source + kPrograms;
}

// The five generated lamps of light i are in slot i.
void expectGeneratedLamps(const GeneratedEffect& effect, int i)
{
    SCOPED_TRACE("light " + std::to_string(i));
    const std::string n = std::to_string(i);
    const LightSlot& slot = effect->_lightSlots[i];
    // Without this check a missing lamp could compare null with null below and pass. As a fatal
    // assertion in a helper, it ends the helper but not the calling test.
    ASSERT_NE(effect.named(("lightPos" + n).c_str()), nullptr);
    EXPECT_EQ(slot.LightPos, effect.named(("lightPos" + n).c_str()));
    EXPECT_EQ(slot.LightDir, effect.named(("lightDir" + n).c_str()));
    EXPECT_EQ(slot.LightColor, effect.named(("lightColor" + n).c_str()));
    EXPECT_EQ(slot.LightColorSpec, effect.named(("LightColorSpec" + n).c_str()));
    EXPECT_EQ(slot.lightI_SCos_SExp, effect.named(("lightI_SCos_SExp" + n).c_str()));
    // Generated lamps carry no kind annotation.
    EXPECT_EQ(slot.kind, 0);
}

}  // namespace

// The constructor sets a non-zero model before generating, so the first generation already writes
// the light code. Read in pairs of bits from the lowest, 6 is 2 then 1, and 14 (binary 1110) is 2
// then 3.
TEST(LightModelCompile, MarkedEffectCompilesForEachModel)
{
    const std::string source = markedEffect(true, true, true);
    struct Case {
        unsigned int model;
        int lights;
    };
    // 0: no lights; 6: a spot and a point light; 14: a spot and a
    // directional light.
    const Case cases[] = {{0, 0}, {6, 2}, {14, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        GeneratedEffect effect(source.c_str(), c.model);
        ASSERT_NE(effect.parameters(), nullptr);
        EXPECT_TRUE(effect->_bound);
        EXPECT_EQ(effect->_lightModel, c.model);
        EXPECT_EQ(effect->_numLights, c.lights);
        for (int i = 0; i < c.lights; ++i) expectGeneratedLamps(effect, i);
        for (int i = c.lights; i < 8; ++i) EXPECT_EQ(effect->_lightSlots[i].LightPos, nullptr);
        EXPECT_EQ(effect->_worldViewProjection, effect.named("WorldViewProj"));
        EXPECT_EQ(effect->_diffuse, effect.named("SurfaceColor"));
        // The lamps are hidden; the material is shown.
        const std::vector<SetEntry> expected = {
            {"SurfaceColor", TEQShaderParameterColor, {0.8f, 0.8f, 0.8f, 0.0f}, {}},
            {"Kd", TEQShaderParameterFloat, {0.9f}, {}},
        };
        // The same set is expected for each model, so a lamp that became visible would fail here.
        // SurfaceColor is a float3, so its fourth component is 0.
        EXPECT_EQ(entriesOf(*effect.parameters()), expected);
    }
}

// A model given after a generation is what the next generation writes light
// code for: regenerating does not drop it.
TEST(LightModelCompile, ModelChangedAfterGenerationReachesTheNextGeneration)
{
    const std::string source = markedEffect(true, true, true);
    GeneratedEffect effect(source.c_str(), 0);
    ASSERT_NE(effect.parameters(), nullptr);
    EXPECT_EQ(effect->_numLights, 0);

    // The first generation ran without lights, so the lamps and the directional call looked for
    // below have to come from the second one.
    effect->updateLightModel(14);
    ASSERT_NE(effect->Generate(), nullptr);
    EXPECT_EQ(effect->_lightModel, 14u);
    EXPECT_EQ(effect->_numLights, 2);
    for (int i = 0; i < 2; ++i) expectGeneratedLamps(effect, i);
    // _source holds the text with the light code written in. Light 1 of model 14 is the
    // directional one, hence the digit 1 in the call.
    EXPECT_NE(std::string(effect->_source.CastToCharPtr()).find("computelight_dir(LightPos1"),
              std::string::npos);
}

TEST(LightModelCompile, ModelWhoseLightFunctionIsMissingLeavesTheCompileLog)
{
    // Declared before the effects and so destroyed after them: the directory and the variable that
    // names it stay in place while the effects live.
    ScratchDir temp;
    ScopedEnv teqTemp("TEQTemp", temp.str());
    // No spot-light function: models with a spot light do not compile.
    const std::string source = markedEffect(true, false, true);

    {
        // Model 1 is a single point light, whose function is present. That it compiles shows that
        // the later failure comes from the missing spot function and not from the rest of the
        // source.
        GeneratedEffect pointOnly(source.c_str(), 1);
        EXPECT_NE(pointOnly.parameters(), nullptr);
    }
    // Clears what the first generation may have left, so the log read below belongs to the spot
    // model. A file that does not exist is no error for remove.
    std::filesystem::remove(temp.path() / "TEQCGFX_Errors.txt");

    GeneratedEffect spot(source.c_str(), 6);
    // A failed compile leaves no parameter set, no Cg effect and no binding, but the context
    // remains.
    EXPECT_EQ(spot.parameters(), nullptr);
    EXPECT_EQ(spot->_cgEffect, nullptr);
    EXPECT_FALSE(spot->_bound);
    EXPECT_NE(spot->_cgContext, nullptr);

    const std::string log = readFile(temp.path() / "TEQCGFX_Errors.txt");
    // Fatal, because log.back() below must not be called on an empty string.
    ASSERT_FALSE(log.empty());
    const std::string errorText = cgGetErrorString(CG_COMPILER_ERROR);
    // The + 1 takes in the line break, so the log has to open with the error text as a whole line.
    EXPECT_EQ(log.compare(0, errorText.size() + 1, errorText + "\n"), 0) << log;
    EXPECT_NE(log.find("computelight_spot"), std::string::npos) << log;
    EXPECT_EQ(log.back(), '\n');
}
