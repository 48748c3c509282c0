// The renderer-fed parameters found by semantic: matrices, material
// coefficients and colours, per-light handles, the tangent flag.

#include <gtest/gtest.h>

#include "GenerationSupport.h"

using namespace gentest;

namespace {

// A material as a modelling tool writes it: transforms by semantic, the
// material coefficients and colours with UI annotations.
const char* const kMaterial = R"(
float4x4 WorldViewProj : WorldViewProjection < string UIWidget = "None"; >;
float4x4 WorldXf : World < string UIWidget = "None"; >;
float4x4 WorldITXf : WorldInverseTranspose < string UIWidget = "None"; >;
float4x4 WorldIXf : WorldI;
float4x4 WorldViewXf : WorldView;
float4x4 WorldViewITXf : WorldViewIT;
float4x4 WorldViewIXf : WorldViewInverse;
float4x4 ProjXf : Projection;
float4x4 ViewXf : View;
float4x4 ViewITXf : ViewInverseTranspose;
float4x4 ViewIXf : VIEWI;
float4x4 ViewInverseXf : ViewInverse;

float Kd : DiffuseCoeff < string UIName = "Diffuse"; float UIMin = 0; float UIMax = 1; > = 0.8;
float Ks : SpecularCoeff = 0.35;
float Ka : AmbientCoeff = 0.1;
float Ke : EmissiveCoeff = 0.0;
float Kt : TransparencyCoeff = 1.0;
float Shininess : ShininessCoeff = 32.0;
float Power : PowerCoeff = 2.0;

float3 SurfaceColor : Diffuse < string UIWidget = "Color"; > = {0.8, 0.6, 0.4};
float3 SpecColor : Specular = {1.0, 1.0, 1.0};
float4 AmbientColor : AmbientColor = {0.1, 0.1, 0.1, 1.0};
float4 SceneAmbient : GlobalAmbientColor = {0.2, 0.2, 0.2, 1.0};
bool UseTexture : UseDiffuseTexture = true;
sampler2D DiffuseSampler : DiffuseTexture < string File = "gen_binding_wood.rgb"; >;
float TexFunction : DiffuseTextureFunction = 1;
float TexMapping : DiffuseTextureMappingFunction = 2;

technique Main { pass P0 { } }
)";

}  // namespace

// Checks the handles and the shown set of one source together, since binding and showing are
// separate outcomes: a matrix is bound but hidden, a coefficient is bound and shown.
TEST(SemanticBinding, MatricesAreBoundAndHiddenMaterialHandlesBoundAndShown)
{
    GeneratedEffect effect(kMaterial);
    ASSERT_NE(effect.parameters(), nullptr);
    EXPECT_TRUE(effect->_bound);

    // Pairs a handle field of the effect, as a pointer to member, with the name of the parameter
    // it should hold, so that one loop can check all rows.
    struct Case {
        CGparameter TEQShaderEffect::*member;
        const char* parameter;
    };
    const Case cases[] = {
        {&TEQShaderEffect::_worldViewProjection, "WorldViewProj"},
        {&TEQShaderEffect::_world, "WorldXf"},
        {&TEQShaderEffect::_worldIT, "WorldITXf"},
        {&TEQShaderEffect::_worldI, "WorldIXf"},
        {&TEQShaderEffect::_worldView, "WorldViewXf"},
        {&TEQShaderEffect::_worldViewIT, "WorldViewITXf"},
        {&TEQShaderEffect::_worldViewI, "WorldViewIXf"},
        {&TEQShaderEffect::_projection, "ProjXf"},
        {&TEQShaderEffect::_view, "ViewXf"},
        {&TEQShaderEffect::_viewIT, "ViewITXf"},
        // "VIEWI" then "VIEWINVERSE": the later one in parameter order wins.
        {&TEQShaderEffect::_viewI, "ViewInverseXf"},
        {&TEQShaderEffect::_diffuseCoeff, "Kd"},
        {&TEQShaderEffect::_specularCoeff, "Ks"},
        {&TEQShaderEffect::_ambientCoeff, "Ka"},
        {&TEQShaderEffect::_emissiveCoeff, "Ke"},
        {&TEQShaderEffect::_transparencyCoeff, "Kt"},
        {&TEQShaderEffect::_shininessCoeff, "Shininess"},
        {&TEQShaderEffect::_powerCoeff, "Power"},
        {&TEQShaderEffect::_diffuse, "SurfaceColor"},
        {&TEQShaderEffect::_specular, "SpecColor"},
        {&TEQShaderEffect::_ambient, "AmbientColor"},
        {&TEQShaderEffect::_globalAmbientColor, "SceneAmbient"},
        {&TEQShaderEffect::_useDiffuseTexture, "UseTexture"},
        {&TEQShaderEffect::_diffuseTexture, "DiffuseSampler"},
        {&TEQShaderEffect::_diffuseTextureFunction, "TexFunction"},
        {&TEQShaderEffect::_diffuseTextureMappingFunction, "TexMapping"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        // A misspelt or missing parameter would give null, and null would equal an unset handle in
        // the next check. The fatal assertion rules that out.
        ASSERT_NE(effect.named(c.parameter), nullptr);
        // c.member is read first and then applied to the effect, so this compares the field chosen
        // by the table row.
        EXPECT_EQ((*effect).*c.member, effect.named(c.parameter));
    }

    // Matrices and the global ambient colour are hidden; the material
    // coefficients, colours and texture controls are shown with their
    // initial values.
    const std::vector<SetEntry> expected = {
        {"Kd", TEQShaderParameterFloat, {0.8f}, {}},
        {"Ks", TEQShaderParameterFloat, {0.35f}, {}},
        {"Ka", TEQShaderParameterFloat, {0.1f}, {}},
        {"Ke", TEQShaderParameterFloat, {0.0f}, {}},
        {"Kt", TEQShaderParameterFloat, {1.0f}, {}},
        {"Shininess", TEQShaderParameterFloat, {32.0f}, {}},
        {"Power", TEQShaderParameterFloat, {2.0f}, {}},
        {"SurfaceColor", TEQShaderParameterColor, {0.8f, 0.6f, 0.4f, 0.0f}, {}},
        {"SpecColor", TEQShaderParameterColor, {1.0f, 1.0f, 1.0f, 0.0f}, {}},
        {"AmbientColor", TEQShaderParameterColor, {0.1f, 0.1f, 0.1f, 1.0f}, {}},
        {"UseTexture", TEQShaderParameterFloat, {1.0f}, {}},
        {"DiffuseSampler", TEQShaderParameterString, {}, std::string("gen_binding_wood.rgb")},
        {"TexFunction", TEQShaderParameterFloat, {1.0f}, {}},
        {"TexMapping", TEQShaderParameterFloat, {2.0f}, {}},
    };
    // Colours declared as float3 end in 0, while the float4 AmbientColor keeps its own fourth
    // component, 1. The boolean UseTexture becomes 1, and DiffuseSampler carries the text of its
    // File annotation.
    EXPECT_EQ(entriesOf(*effect.parameters()), expected);
}

// Three ways to bind nothing: a matrix semantic that is not recognised, a vertex semantic on a
// colour, and no semantic at all. Generation must still succeed, and being unbound does not hide a
// parameter, as Tint shows.
TEST(SemanticBinding, UnknownSemanticsAndMissingSemanticsBindNothing)
{
    GeneratedEffect effect(R"(
float4x4 ModelViewProj : ModelViewProjection;
float4 Tint : COLOR0 = {1, 0, 0, 1};
float4x4 Unnamed;
technique Main { pass P0 { } }
)");
    ASSERT_NE(effect.parameters(), nullptr);
    // A sample of the handle fields: those that a near match to ModelViewProjection, or a colour
    // without a material semantic, might have set by mistake.
    for (CGparameter handle : {effect->_world, effect->_worldViewProjection, effect->_view,
                               effect->_diffuse, effect->_ambient})
        EXPECT_EQ(handle, nullptr);
    EXPECT_EQ(effect->_numLights, 0);
    // The tool-specific matrix is not shown either: its type is hidden.
    const std::vector<SetEntry> expected = {
        {"Tint", TEQShaderParameterColor, {1, 0, 0, 1}, {}},
    };
    EXPECT_EQ(entriesOf(*effect.parameters()), expected);
}

// Light parameters as the light-model code generator declares them, and as
// authors declare their own lamps.
TEST(SemanticBinding, LightParametersGoToTheSlotOfTheLastDigitOfTheirName)
{
    // Position and LightPos fill the same field of a slot, and so do Direction and LightDir, so
    // generated and hand-written lamps can stand in one effect.
    GeneratedEffect effect(R"(
float4 lightPos3 : Position = {1.0f, 1.0f, 1.0f, 0.0f};
float4 lightDir3 : Direction = {1.0f, 1.0f, 1.0f, 0.0f};
float4 lightColor3 : LightColor = {1.0f, 1.0f, 0.9f, 1.0f};
float4 LightColorSpec3 : LightSpecularColor = {1.0f, 1.0f, 0.9f, 1.0f};
float3 lightI_SCos_SExp3 : IntensityAndSpot = {0.5f, 0.707f, 5.0f};
float4 lampPos12 : LightPos;
float4 lampDir12 : LightDir;
float4 keyLight : Position;
float4 lampPos8 : Position;
float4 lampColor9 : LightColor;
float4 spare9 : position = {0, 1, 0, 1};
technique Main { pass P0 { } }
)");
    ASSERT_NE(effect.parameters(), nullptr);
    // Slot 3 from the generated declarations, slot 2 from the name ending in
    // 12, slot 0 from a name ending in a letter; 8 and 9 are ignored.
    EXPECT_EQ(effect->_numLights, 4);
    // Slot 3 is the highest one used, which makes the count 3 + 1 = 4. The five generated
    // declarations each fill a different field of this one slot.
    const LightSlot& three = effect->_lightSlots[3];
    EXPECT_EQ(three.LightPos, effect.named("lightPos3"));
    EXPECT_EQ(three.LightDir, effect.named("lightDir3"));
    EXPECT_EQ(three.LightColor, effect.named("lightColor3"));
    EXPECT_EQ(three.LightColorSpec, effect.named("LightColorSpec3"));
    EXPECT_EQ(three.lightI_SCos_SExp, effect.named("lightI_SCos_SExp3"));
    // The source has neither a type annotation nor a Light interface, so the slot has handles but
    // no kind and no instance.
    EXPECT_EQ(three.kind, 0);
    EXPECT_EQ(three.instance, nullptr);
    EXPECT_EQ(effect->_lightSlots[2].LightPos, effect.named("lampPos12"));
    EXPECT_EQ(effect->_lightSlots[2].LightDir, effect.named("lampDir12"));
    EXPECT_EQ(effect->_lightSlots[0].LightPos, effect.named("keyLight"));
    // Slot 1 lies below the count of 4, but no name ends in 1, so it stays empty. Code that walks
    // the lights up to _numLights has to expect null handles.
    EXPECT_EQ(effect->_lightSlots[1].LightPos, nullptr);
    EXPECT_EQ(effect->_lightSlots[1].LightColor, nullptr);
    // Lamps with the digits 8 and 9 must not spill into valid slots. No name in the source ends in
    // 4 to 7, so a handle here could come only from such a lamp.
    for (int i = 4; i < 8; ++i) {
        EXPECT_EQ(effect->_lightSlots[i].LightPos, nullptr) << i;
        EXPECT_EQ(effect->_lightSlots[i].LightColor, nullptr) << i;
    }
    // Every one of them is hidden by its semantic, except the one with the
    // lower-case "position": shown, though bound nowhere (its slot is 9).
    const std::vector<SetEntry> expected = {
        {"spare9", TEQShaderParameterColor, {0, 1, 0, 1}, {}},
    };
    EXPECT_EQ(entriesOf(*effect.parameters()), expected);
}

// A single colour is enough to raise the count: slot 3 gives 3 + 1 = 4 with no position or
// direction anywhere in the source. The slots below it are counted but hold nothing.
TEST(SemanticBinding, GeneratedLightColourOfLightThreeLeavesTheLowerSlotsEmpty)
{
    GeneratedEffect effect(R"(
float4 lightColor3 : LightColor = {1.0f, 1.0f, 0.9f, 1.0f};
technique Main { pass P0 { } }
)");
    ASSERT_NE(effect.parameters(), nullptr);
    EXPECT_EQ(effect->_numLights, 4);
    EXPECT_EQ(effect->_lightSlots[3].LightColor, effect.named("lightColor3"));
    for (int i = 0; i < 3; ++i) {
        const LightSlot& slot = effect->_lightSlots[i];
        EXPECT_EQ(slot.LightPos, nullptr) << i;
        EXPECT_EQ(slot.LightColor, nullptr) << i;
        EXPECT_EQ(slot.kind, 0) << i;
    }
}

// Each lamp tries one form of annotation. Slots 1 to 3 cover the three known texts, 4 a text in
// the wrong case, 5 both spellings of the annotation name with different texts, and 6 an
// annotation that has nothing to do with the kind.
TEST(SemanticBinding, KindAnnotationsSetTheSlotKindAndTheWalkGoesOn)
{
    GeneratedEffect effect(R"(
float4 spotPos1 : Position < string type = "LIGHTSPOT"; > = {0, 10, 0, 1};
float4 sunDir2 : Direction < string Type = "LIGHTDIR"; > = {0, -1, 0, 0};
float4 lampPos3 : Position < string type = "LIGHTPOS"; >;
float4 rimPos4 : Position < string type = "lightdir"; >;
float4 fillPos5 : Position < string type = "LIGHTSPOT"; string Type = "LIGHTDIR"; >;
float4 backPos6 : Position < string UIName = "Back light"; >;
float4x4 ViewXf : View;
float Kd : DiffuseCoeff = 0.5;
technique Main { pass P0 { } }
)");
    ASSERT_NE(effect.parameters(), nullptr);
    struct Case {
        int slot;
        int kind;
    };
    // "type" is asked first; text compared exactly (lower case is no kind).
    const Case cases[] = {{1, 2}, {2, 3}, {3, 1}, {4, 0}, {5, 2}, {6, 0}};
    // Slot 5 has "LIGHTSPOT" under type and "LIGHTDIR" under Type; the result 2 and not 3 shows
    // which one wins. Slots 4 and 6 stay at 0, the same value as a lamp without annotations.
    for (const Case& c : cases) EXPECT_EQ(effect->_lightSlots[c.slot].kind, c.kind) << c.slot;
    // The highest slot is 6, so the count is 7. backPos6 sets this count although its kind is 0: a
    // lamp needs no kind to be counted.
    EXPECT_EQ(effect->_numLights, 7);
    // The annotation comes on top of the usual binding: sunDir2 is still stored as the direction
    // of slot 2.
    EXPECT_EQ(effect->_lightSlots[2].LightDir, effect.named("sunDir2"));
    // Parameters after the annotated lights are bound too.
    EXPECT_EQ(effect->_view, effect.named("ViewXf"));
    EXPECT_EQ(effect->_diffuseCoeff, effect.named("Kd"));
}

TEST(SemanticBinding, TangentFlagIsTruncatedAndNeverShown)
{
    struct Case {
        const char* declaration;
        int needTandB;
        int shown;  // parameters in the set besides the technique
    };
    const Case cases[] = {
        {"float NeedTandB = 0.9;", 0, 1},
        {"float NeedTandB = 1.0;", 1, 1},
        {"float NeedTandB = 2.7;", 2, 1},
        {"float NeedTandB = -1.5;", -1, 1},
        {"bool NeedTandB = true;", 1, 1},
        {"int NeedTandB = 3;", 3, 1},
        // Another name is no flag, and is shown like any float.
        {"float NeedTangents = 1.0;", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.declaration);
        // Gloss is declared after the flag, so its position in the set tells whether the
        // declaration before it took an entry.
        std::string source = std::string(c.declaration) + "\nfloat Gloss = 0.5;\n" +
                             "technique Main { pass P0 { } }\n";
        GeneratedEffect effect(source.c_str());
        ASSERT_NE(effect.parameters(), nullptr);
        EXPECT_EQ(effect->_needTandB, c.needTandB);
        // -1 is the answer for a name that is not in the set. It holds for the NeedTangents row as
        // well, since that source has no parameter called NeedTandB.
        EXPECT_EQ(effect.parameters()->FindIndiceByName("NeedTandB"), -1);
        // The added 1 is the technique at index 0. With a hidden flag the set is the technique and
        // Gloss, 2 in all; with NeedTangents it is 3.
        EXPECT_EQ(effect.parameters()->GetNumberOfParameter(), 1 + c.shown);
        // Gloss is the last entry, so its index equals the number of shown parameters: 1, or 2
        // after NeedTangents.
        EXPECT_EQ(effect.parameters()->FindIndiceByName("Gloss"), c.shown);
    }
}

TEST(SemanticBinding, TechniqueSelection)
{
    const char* const source = R"(
float Gloss = 0.5;
technique Fast { pass P0 { } }
technique Nice { pass P0 { } }
technique Best { pass P0 { } }
)";
    struct Case {
        int techniqueIndex;
        const char* selected;  // null: none selected
    };
    // The recorded position picks the technique; one past the last changes
    // nothing, so no technique is selected.
    const Case cases[] = {{0, "Fast"}, {2, "Best"}, {3, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.techniqueIndex);
        // A new effect for each row, held by EffectHolder and not by GeneratedEffect, because
        // _techniqueIndex has to be set before Generate runs.
        EffectHolder effect;
        effect->setBuffer(source);
        effect->_techniqueIndex = c.techniqueIndex;
        // Holds for index 3 too: a position past the three techniques does not make generation
        // fail, it still yields a parameter set.
        ASSERT_NE(effect->Generate(), nullptr);
        if (c.selected) {
            // Compares with a lookup by name, which ties the index to the order of declaration:
            // index 2 must be Best, the third technique.
            EXPECT_EQ(effect->_technique, cgGetNamedTechnique(effect->_cgEffect, c.selected));
        } else {
            EXPECT_EQ(effect->_technique, nullptr);
        }
    }
}

TEST(SemanticBinding, EffectsWithoutTechniquesOrParametersStillBind)
{
    // One source lacks a technique and the other lacks parameters; each must still end up bound,
    // with a parameter set.
    GeneratedEffect noTechnique("float Gloss = 0.5;\nfloat4x4 W : World;\n");
    ASSERT_NE(noTechnique.parameters(), nullptr);
    EXPECT_TRUE(noTechnique->_bound);
    EXPECT_EQ(noTechnique->_technique, nullptr);
    EXPECT_EQ(noTechnique->_world, noTechnique.named("W"));
    // Index 0 belongs to the technique even when there is none, so the set counts 2 with Gloss. W
    // is bound as the world matrix but hidden, and adds nothing.
    EXPECT_EQ(noTechnique.parameters()->GetNumberOfParameter(), 2);

    GeneratedEffect noParameter("technique Main { pass P0 { } }\n");
    ASSERT_NE(noParameter.parameters(), nullptr);
    EXPECT_TRUE(noParameter->_bound);
    EXPECT_NE(noParameter->_technique, nullptr);
    // What remains is the technique entry; for such a set entriesOf would return an empty list.
    EXPECT_EQ(noParameter.parameters()->GetNumberOfParameter(), 1);
}
