// Lights given to an effect through the "Light" interface and the "lights"
// array: instances per light of the model, their member handles, the array
// and its connections.

#include <gtest/gtest.h>

#include <string>

#include "GenerationSupport.h"

using namespace gentest;

namespace {

// Base type that the light structures below implement. lightEffect puts it first because the
// structures and the "lights" array both name Light, which Cg must have seen by then.
const char* const kInterface = R"(
interface Light {
    float3 illuminate(float3 P, out float3 L);
};
)";

// Declares a position and a colour but no direction, so the LightDir handle of a point slot is
// expected to stay null.
const char* const kPoint = R"(
struct SLightPoint : Light {
    float3 LightPos;
    float3 LightColor;
    float3 illuminate(float3 P, out float3 L) { L = normalize(LightPos - P); return LightColor; }
};
)";

// The one structure here with cone members. smoothstep compares the cone limits with a cosine, so
// the inner limit has to be the larger value for the light to fade outwards.
const char* const kSpot = R"(
struct SLightSpot : Light {
    float3 LightPos;
    float3 LightDir;
    float3 LightColor;
    float LightRadialInnerCone;
    float LightRadialOuterCone;
    float3 illuminate(float3 P, out float3 L) {
        L = normalize(LightPos - P);
        float cosAngle = dot(-L, LightDir);
        return LightColor * smoothstep(LightRadialOuterCone, LightRadialInnerCone, cosAngle);
    }
};
)";

const char* const kDirectional = R"(
struct SLightDir : Light {
    float3 LightDir;
    float3 LightColor;
    float3 illuminate(float3 P, out float3 L) { L = -LightDir; return LightColor; }
};
)";

// Left without a size: the number of elements comes from the array that gets connected to it. The
// tests look this parameter up by the name "lights".
const char* const kLightsArray = "Light lights[];\n";

const char* const kRest = R"(
float4x4 WorldViewProj : WorldViewProjection;
float Kd : DiffuseCoeff = 0.8;
technique Main { pass P0 { } }
)";

// Assembles an effect source from the pieces above. Leaving out a structure gives a model code
// without a matching type; leaving out the array gives an effect with light types but no parameter
// to connect the lights to.
std::string lightEffect(bool point, bool spot, bool directional, bool array)
{
    std::string source = kInterface;
    if (point) source += kPoint;
    if (spot) source += kSpot;
    if (directional) source += kDirectional;
    if (array) source += kLightsArray;
    return source + kRest;
}

// The array element j and what is connected to it.
CGparameter connectedToElement(const TEQShaderEffect& effect, int j)
{
    // Cg returns null when nothing is connected, so callers can compare the result with null to
    // find an unconnected element.
    return cgGetConnectedParameter(cgGetArrayParameter(effect._lightArray, j));
}

// Expects a slot as it looks without a light. Used both for slots past the last light and for
// slots that a smaller model has to clear.
void expectEmpty(const LightSlot& slot)
{
    EXPECT_EQ(slot.kind, 0);
    EXPECT_EQ(slot.userType, CG_UNKNOWN_TYPE);
    EXPECT_EQ(slot.instance, nullptr);
    EXPECT_EQ(slot.LightPos, nullptr);
    EXPECT_EQ(slot.LightDir, nullptr);
    EXPECT_EQ(slot.LightColor, nullptr);
}

}  // namespace

// A model packs two bits per light, lowest bits first: 1 is point, 2 spot, 3 directional. Model 6
// is binary 0110, so light 0 has code 2 (spot), light 1 has code 1 (point), and light 2 has code
// 0, which ends the list.
TEST(LightInterfaces, SpotThenPointLightsAreInstancedAndConnected)
{
    const std::string source = lightEffect(true, true, true, true);
    GeneratedEffect effect(source.c_str());
    ASSERT_NE(effect.parameters(), nullptr);

    EXPECT_TRUE(effect->updateLightModel(6));
    EXPECT_EQ(effect->_lightModel, 6u);
    ASSERT_EQ(effect->_numLights, 2);

    const LightSlot& spot = effect->_lightSlots[0];
    EXPECT_EQ(spot.kind, 2);
    EXPECT_EQ(spot.userType, cgGetNamedUserType(effect->_cgEffect, "SLightSpot"));
    // Fatal, because the member lookups below need a valid instance handle.
    ASSERT_NE(spot.instance, nullptr);
    // Comparing with a lookup on this very instance shows that the slot holds the handles of its
    // own light and not those of another one.
    EXPECT_EQ(spot.LightPos, cgGetNamedStructParameter(spot.instance, "LightPos"));
    EXPECT_NE(spot.LightPos, nullptr);
    EXPECT_NE(spot.LightDir, nullptr);
    EXPECT_NE(spot.LightColor, nullptr);
    EXPECT_EQ(spot.LightRadialInnerCone,
              cgGetNamedStructParameter(spot.instance, "LightRadialInnerCone"));
    EXPECT_NE(spot.LightRadialOuterCone, nullptr);
    // Members the structure does not declare stay null.
    EXPECT_EQ(spot.LightUp, nullptr);
    EXPECT_EQ(spot.LightShadowMapMatrix, nullptr);

    const LightSlot& point = effect->_lightSlots[1];
    EXPECT_EQ(point.kind, 1);
    EXPECT_EQ(point.userType, cgGetNamedUserType(effect->_cgEffect, "SLightPoint"));
    ASSERT_NE(point.instance, nullptr);
    EXPECT_NE(point.LightPos, nullptr);
    EXPECT_EQ(point.LightDir, nullptr);

    for (int i = 2; i < 8; ++i) expectEmpty(effect->_lightSlots[i]);

    ASSERT_NE(effect->_lightArray, nullptr);
    EXPECT_EQ(cgGetArraySize(effect->_lightArray, 0), 2);
    // The connections form a chain: an instance feeds its element of _lightArray, and _lightArray
    // as a whole feeds the effect's "lights" parameter. Both links are checked, because a light
    // reaches the shader through the two together.
    EXPECT_EQ(connectedToElement(*effect, 0), spot.instance);
    EXPECT_EQ(connectedToElement(*effect, 1), point.instance);
    EXPECT_EQ(cgGetConnectedParameter(effect.named("lights")), effect->_lightArray);
}

TEST(LightInterfaces, TheSameModelAgainChangesNothing)
{
    const std::string source = lightEffect(true, true, true, true);
    GeneratedEffect effect(source.c_str());
    ASSERT_NE(effect.parameters(), nullptr);
    ASSERT_TRUE(effect->updateLightModel(6));
    // Saved before the second call, so that a rebuild with new Cg parameters would show as changed
    // handles.
    const CGparameter array = effect->_lightArray;
    const CGparameter first = effect->_lightSlots[0].instance;

    EXPECT_TRUE(effect->updateLightModel(6));
    EXPECT_EQ(effect->_lightArray, array);
    EXPECT_EQ(effect->_lightSlots[0].instance, first);
    EXPECT_EQ(cgGetNamedStructParameter(first, "LightPos"), effect->_lightSlots[0].LightPos);
}

// Going from two lights to none has to clear the slots as well as the count; handles left in them
// would refer to destroyed parameters.
TEST(LightInterfaces, ModelZeroDestroysTheInstancesAndConnectsAnEmptyArray)
{
    const std::string source = lightEffect(true, true, true, true);
    GeneratedEffect effect(source.c_str());
    ASSERT_NE(effect.parameters(), nullptr);
    ASSERT_TRUE(effect->updateLightModel(6));

    EXPECT_TRUE(effect->updateLightModel(0));
    EXPECT_EQ(effect->_numLights, 0);
    for (const LightSlot& slot : effect->_lightSlots) expectEmpty(slot);
    // Two outcomes are accepted: no array at all, or an array of size 0. If there is one, it must
    // be the array connected to "lights".
    if (effect->_lightArray) {
        EXPECT_EQ(cgGetArraySize(effect->_lightArray, 0), 0);
        EXPECT_EQ(cgGetConnectedParameter(effect.named("lights")), effect->_lightArray);
    }
}

// The low half 0x9E79 gives, from the lowest pair of bits up, the codes 1, 2, 3, 1, 2, 3, 1, 2.
// The upper half would add eight directional lights if it were read, so a count of 8 shows that it
// is ignored.
TEST(LightInterfaces, EightLightsOfEveryKind)
{
    const std::string source = lightEffect(true, true, true, true);
    GeneratedEffect effect(source.c_str());
    ASSERT_NE(effect.parameters(), nullptr);
    // Lights 0 to 7: point, spot, directional, point, ... (bits above
    // 15 are never read).
    const unsigned int model = 0xFFFF0000u | 0x9E79u;
    ASSERT_TRUE(effect->updateLightModel(model));
    ASSERT_EQ(effect->_numLights, 8);
    // Indexed by the two-bit code. Entry 0 is a placeholder and is not reached, because the loop
    // first asserts a non-zero code.
    const char* const types[] = {nullptr, "SLightPoint", "SLightSpot", "SLightDir"};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Brings the two bits of light i down to the bottom. For i = 2, 0x9E79 >> 4 ends in binary
        // 11, which is code 3, directional.
        int code = static_cast<int>((model >> (2 * i)) & 3u);
        ASSERT_NE(code, 0);
        const LightSlot& slot = effect->_lightSlots[i];
        EXPECT_EQ(slot.kind, code);
        EXPECT_EQ(slot.userType, cgGetNamedUserType(effect->_cgEffect, types[code]));
        EXPECT_NE(slot.instance, nullptr);
        EXPECT_EQ(connectedToElement(*effect, i), slot.instance);
    }
}

// 49 is binary 110001: code 1, then 0, then 3. Counting stops at the zero, so the code after the
// gap makes no light.
TEST(LightInterfaces, ModelEndsAtTheFirstLightWithoutCode)
{
    const std::string source = lightEffect(true, true, true, true);
    GeneratedEffect effect(source.c_str());
    ASSERT_NE(effect.parameters(), nullptr);
    // Light 0 point, light 1 none, light 2 directional: only light 0.
    EXPECT_TRUE(effect->updateLightModel(49));
    EXPECT_EQ(effect->_numLights, 1);
    EXPECT_EQ(effect->_lightSlots[0].kind, 1);
    expectEmpty(effect->_lightSlots[2]);
}

// Without SLightSpot the model still counts light 0 and records its kind, but there is no type to
// make an instance of. The call succeeds all the same, and the point light stays at element 1 and
// does not move down, so element index and light index remain equal.
TEST(LightInterfaces, UndeclaredStructureLeavesItsElementUnconnected)
{
    const std::string source = lightEffect(true, false, true, true);
    GeneratedEffect effect(source.c_str());
    ASSERT_NE(effect.parameters(), nullptr);

    EXPECT_TRUE(effect->updateLightModel(6));
    ASSERT_EQ(effect->_numLights, 2);
    const LightSlot& spot = effect->_lightSlots[0];
    EXPECT_EQ(spot.kind, 2);
    EXPECT_EQ(spot.userType, CG_UNKNOWN_TYPE);
    EXPECT_EQ(spot.instance, nullptr);
    EXPECT_EQ(spot.LightPos, nullptr);
    const LightSlot& point = effect->_lightSlots[1];
    EXPECT_EQ(point.kind, 1);
    ASSERT_NE(point.instance, nullptr);
    EXPECT_NE(point.LightPos, nullptr);

    EXPECT_EQ(connectedToElement(*effect, 0), nullptr);
    EXPECT_EQ(connectedToElement(*effect, 1), point.instance);
    EXPECT_EQ(cgGetConnectedParameter(effect.named("lights")), effect->_lightArray);
}

// The false result tells that the lights did not reach the effect, not that the model was refused:
// model, count, instances and array are all in place.
TEST(LightInterfaces, InterfaceWithoutLightsParameterIsNotConnected)
{
    const std::string source = lightEffect(true, true, true, false);
    GeneratedEffect effect(source.c_str());
    ASSERT_NE(effect.parameters(), nullptr);

    EXPECT_FALSE(effect->updateLightModel(6));
    EXPECT_EQ(effect->_lightModel, 6u);
    EXPECT_EQ(effect->_numLights, 2);
    // Instances and array are made and connected to each other.
    ASSERT_NE(effect->_lightArray, nullptr);
    ASSERT_NE(effect->_lightSlots[0].instance, nullptr);
    EXPECT_EQ(connectedToElement(*effect, 0), effect->_lightSlots[0].instance);
    EXPECT_EQ(connectedToElement(*effect, 1), effect->_lightSlots[1].instance);
}

// This source has no Light interface, so the lights come from semantics and the last digit of each
// name. A later model writes its kinds into the slots, while the handles found at generation and
// the count of 2 remain, and no array is made.
TEST(LightInterfaces, GeneratedLightsOnlyKeepTheirSemanticHandles)
{
    GeneratedEffect effect(R"(
float4 lightPos0 : Position = {1.0f, 1.0f, 1.0f, 0.0f};
float4 lightColor0 : LightColor = {1.0f, 1.0f, 0.9f, 1.0f};
float4 lightPos1 : Position = {1.0f, 1.0f, 1.0f, 0.0f};
technique Main { pass P0 { } }
)");
    ASSERT_NE(effect.parameters(), nullptr);
    ASSERT_EQ(effect->_numLights, 2);

    EXPECT_FALSE(effect->updateLightModel(6));
    EXPECT_EQ(effect->_numLights, 2);
    EXPECT_EQ(effect->_lightSlots[0].kind, 2);
    EXPECT_EQ(effect->_lightSlots[1].kind, 1);
    EXPECT_EQ(effect->_lightSlots[0].instance, nullptr);
    EXPECT_EQ(effect->_lightSlots[0].LightPos, effect.named("lightPos0"));
    EXPECT_EQ(effect->_lightSlots[0].LightColor, effect.named("lightColor0"));
    EXPECT_EQ(effect->_lightSlots[1].LightPos, effect.named("lightPos1"));
    EXPECT_EQ(effect->_lightArray, nullptr);
}

TEST(LightInterfaces, ModelSetBeforeTheFirstGenerationIsUsedByIt)
{
    const std::string source = lightEffect(true, true, true, true);
    // EffectHolder is used instead of GeneratedEffect because the model has to be set, and its
    // result checked, between setBuffer and Generate.
    EffectHolder effect;
    effect->setBuffer(source.c_str());

    // Nothing has been generated yet, so the call stores kinds and count but makes no instances,
    // and returns false. Generate then makes the instances from the stored model.
    EXPECT_FALSE(effect->updateLightModel(6));
    EXPECT_EQ(effect->_numLights, 2);
    EXPECT_EQ(effect->_lightSlots[0].kind, 2);
    EXPECT_EQ(effect->_lightSlots[1].kind, 1);
    EXPECT_EQ(effect->_lightSlots[0].instance, nullptr);
    EXPECT_EQ(effect->_lightSlots[0].userType, CG_UNKNOWN_TYPE);

    ASSERT_NE(effect->Generate(), nullptr);
    EXPECT_EQ(effect->_numLights, 2);
    EXPECT_EQ(effect->_lightSlots[0].kind, 2);
    EXPECT_NE(effect->_lightSlots[0].instance, nullptr);
    EXPECT_EQ(effect->_lightSlots[1].kind, 1);
    EXPECT_NE(effect->_lightSlots[1].instance, nullptr);
    EXPECT_EQ(cgGetConnectedParameter(cgGetNamedEffectParameter(effect->_cgEffect, "lights")),
              effect->_lightArray);
}

// Model 6 alone gives two lights. lampPos3 goes to slot 3 and raises the count to 3 + 1 = 4. The
// count is thus one past the highest slot in use and not the number of lights: slot 2 lies below
// it without a light.
TEST(LightInterfaces, LightsBySemanticAddToConnectedInterfaceLights)
{
    std::string source = lightEffect(true, true, true, true);
    source += "float4 lampPos3 : Position = {0, 5, 0, 1};\n";
    EffectHolder effect;
    effect->setBuffer(source.c_str());
    effect->updateLightModel(6);
    ASSERT_NE(effect->Generate(), nullptr);
    // The interface lights stay; the semantic raises the count to slot 3.
    EXPECT_EQ(effect->_numLights, 4);
    EXPECT_NE(effect->_lightSlots[0].instance, nullptr);
    EXPECT_EQ(effect->_lightSlots[3].LightPos,
              cgGetNamedEffectParameter(effect->_cgEffect, "lampPos3"));
}
