// What the GL layer reads besides the GLSL: uniform leaves with their
// parameter paths and sampler units, vertex inputs at their generic
// attributes, draw buffers; and the light flow's interface array
// specialised through its connections.
#include <algorithm>

#include "EmitTestSupport.h"
#include "TestPaths.h"

using namespace emittest;

namespace {

// Matches the whole GLSL name, so a struct member needs its full leaf name, such as "o.tex". The
// pointer refers into t.uniforms and is valid while that program lives unchanged; a name without a
// uniform gives null, which callers assert against before reading the slot.
const cgfx::UniformSlot* slot(const cgfx::TranslatedProgram& t, const std::string& glslName)
{
    for (const cgfx::UniformSlot& s : t.uniforms)
        if (s.glslName == glslName) return &s;
    return nullptr;
}

}  // namespace

TEST(AttributeLocations, FollowTheGenericNumbering)
{
    // Several semantics share a number. TEXCOORDn sits at 8 + n, so TEXCOORD7 is 15, the same as
    // BINORMAL, and TEXCOORD8 would be 16, past the last attribute, hence -1. A missing digit
    // counts as 0, and case does not matter. The empty semantic and WPOS have no attribute.
    const std::pair<const char*, int> cases[] = {
        {"POSITION", 0}, {"BLENDWEIGHT", 1}, {"NORMAL", 2}, {"COLOR0", 3}, {"COLOR", 3}, {"DIFFUSE", 3},
        {"COLOR1", 4}, {"SPECULAR", 4}, {"FOGCOORD", 5}, {"PSIZE", 6}, {"BLENDINDICES", 7},
        {"TEXCOORD0", 8}, {"TEXCOORD", 8}, {"texcoord3", 11}, {"TEXCOORD7", 15}, {"TANGENT", 14},
        {"BINORMAL", 15}, {"ATTR0", 0}, {"ATTR15", 15}, {"ATTR16", -1}, {"TEXCOORD8", -1}, {"WPOS", -1},
        {"", -1},
    };
    for (const auto& [semantic, location] : cases) EXPECT_EQ(cgfx::attributeLocation(semantic), location) << semantic;
}

// Checks the path from a GLSL name back to the Cg parameter that supplies its value. The two
// differ for a uniform argument of the entry: boost becomes fp_boost in the GLSL, but takes its
// value from o.in2[1].c, the argument in the compile expression.
TEST(ProgramInterface, UniformLeavesCarryTheirParameterPathsAndSamplersTheirUnits)
{
    const std::string source = R"(
struct Inner { float4 c; float k[2]; };
struct Outer { float3 p; Inner in2[2]; sampler2D tex; };
Outer o;
float4x3 m;
half2 h;
sampler2D first;
samplerCUBE second;
float4 fp(float2 uv : TEXCOORD0, uniform float4 boost) : COLOR
{
    float4 c = texCUBE(second, uv.xyy) + tex2D(first, uv) + tex2D(o.tex, uv);
    return c + o.in2[1].c * o.in2[0].k[1] + float4(o.p, h.x) + mul(m, o.p) + boost;
}
technique T { pass P { FragmentProgram = compile fp40 fp(o.in2[1].c); } }
)";
    // The site gives technique, pass and state assignment, each counted from 0.
    const cgfx::TranslatedProgram t = translate(source, {0, 0, 0}, kDesktop);
    ASSERT_TRUE(t.ok) << t.listing;
    EXPECT_EQ(t.stage, cgfx::ShaderStage::Fragment);
    EXPECT_EQ(t.entry, "fp");
    EXPECT_EQ(t.profile, "fp40");
    EXPECT_EQ(t.drawBuffers, 1);
    struct Expected {
        const char* glsl;
        const char* parameter;
        int arraySize;
    };
    // An array of structs is split into leaves for each element, so in2 gives o.in2[0].k and
    // o.in2[1].k. An array of plain values stays one leaf with its size: k[2] has arraySize 2,
    // while a leaf that is no array has 0.
    const Expected leaves[] = {
        {"o.p", "o.p", 0},           {"o.in2[0].c", "o.in2[0].c", 0}, {"o.in2[0].k", "o.in2[0].k", 2},
        {"o.in2[1].k", "o.in2[1].k", 2}, {"m", "m", 0},               {"h", "h", 0},
        {"fp_boost", "o.in2[1].c", 0},
    };
    for (const Expected& e : leaves) {
        const cgfx::UniformSlot* s = slot(t, e.glsl);
        ASSERT_NE(s, nullptr) << e.glsl;
        EXPECT_EQ(s->parameter, e.parameter) << e.glsl;
        EXPECT_EQ(s->arraySize, e.arraySize) << e.glsl;
        // None of these leaves is a sampler, and -1 marks that no texture unit belongs to them.
        EXPECT_EQ(s->samplerUnit, -1) << e.glsl;
    }
    // half is computed as float; a float4x3 is the GLSL mat4x3 of its transpose
    EXPECT_EQ(slot(t, "h")->type.base, cgfx::BaseType::Float);
    EXPECT_NE(t.glsl.find("uniform mat4x3 m;"), std::string::npos) << t.glsl;
    // units in order of first use, whatever the declaration order
    ASSERT_NE(slot(t, "second"), nullptr);
    // The null checks must stay ahead of the reads below, which use the pointers directly.
    ASSERT_NE(slot(t, "first"), nullptr);
    ASSERT_NE(slot(t, "o.tex"), nullptr);
    // The body samples second, then first, then o.tex, which gives 0, 1, 2. Numbering by
    // declaration would give second 2 and o.tex 0, so these two tell the orders apart; first gets
    // 1 either way.
    EXPECT_EQ(slot(t, "second")->samplerUnit, 0);
    EXPECT_EQ(slot(t, "first")->samplerUnit, 1);
    EXPECT_EQ(slot(t, "o.tex")->samplerUnit, 2);
    EXPECT_TRUE(validate(t.stage, t.glsl).ok);
}

TEST(ProgramInterface, VertexInputsSitAtTheirGenericAttributes)
{
    const std::string source = R"(
float4 vp(float3 p : POSITION, float3 n : NORMAL, float4 c : COLOR1, float2 uv : TEXCOORD2, float4 a : ATTR12,
          out float4 o : TEXCOORD0) : POSITION
{
    o = float4(n, 0) + c + float4(uv, 0, 0) + a;
    return float4(p, 1);
}
technique T { pass P { VertexProgram = compile arbvp1 vp(); } }
)";
    for (const cgfx::GlslDialect& d : {kDesktop, kEs}) {
        const cgfx::TranslatedProgram t = translate(source, {0, 0, 0}, d);
        ASSERT_TRUE(t.ok) << t.listing;
        std::vector<std::pair<std::string, int>> got;
        // Collects semantic and location in the order of the slots. The comparison below is then
        // exact: a missing, extra or reordered input fails it, and so would the output o if it
        // were listed as an input.
        for (const cgfx::AttributeSlot& a : t.attributes) got.emplace_back(a.semantic, a.location);
        // TEXCOORD2 is 8 + 2 = 10, and ATTR12 names its number directly.
        const std::vector<std::pair<std::string, int>> expected = {
            {"POSITION", 0}, {"NORMAL", 2}, {"COLOR1", 4}, {"TEXCOORD2", 10}, {"ATTR12", 12}};
        EXPECT_EQ(got, expected);
        // The GLSL inputs are vec4 whatever the Cg width, here float2, float3 and float4, so the
        // text is searched for one form of declaration.
        for (const cgfx::AttributeSlot& a : t.attributes)
            EXPECT_NE(t.glsl.find("layout(location = " + std::to_string(a.location) + ") in vec4 " + a.glslName + ";"),
                      std::string::npos)
                << t.glsl;
        EXPECT_TRUE(validate(t.stage, t.glsl).ok) << t.glsl;
    }
}

// Four semantics fall on two locations: POSITION and ATTR0 on 0, TANGENT and TEXCOORD6 (8 + 6) on
// 14. Each pair has to share one slot and one GLSL input, although the Cg entry has a parameter
// for each semantic.
TEST(ProgramInterface, SemanticsOfOneGenericAttributeReadOneInput)
{
    TEQ_REQUIRE_VALIDATOR();
    const std::string source = R"(
float4 vp(float4 p : POSITION, float4 a0 : ATTR0, float3 t : TANGENT, float3 uv6 : TEXCOORD6,
          out float4 o : TEXCOORD0) : POSITION
{
    o = float4(t - uv6, 0) + a0;
    return p;
}
technique T { pass P { VertexProgram = compile arbvp1 vp(); } }
)";
    const cgfx::TranslatedProgram t = translate(source, {0, 0, 0}, kDesktop);
    ASSERT_TRUE(t.ok) << t.listing;
    ASSERT_EQ(t.attributes.size(), 2u);
    EXPECT_EQ(t.attributes[0].location, 0);
    EXPECT_EQ(t.attributes[1].location, 14);
    const Validation v = validate(t.stage, t.glsl);
    EXPECT_TRUE(v.ok) << v.log << t.glsl;
}

TEST(ProgramInterface, TheLightArrayCallsTheMethodsOfTheStructConnectedToEachElement)
{
    TEQ_REQUIRE_VALIDATOR();
    const std::string source = readFile(std::filesystem::path(TEQ_SOURCE_DIR) / "examples" / "interface_lights.cgfx");
    // Tells an unreadable or empty example file apart from a translation that fails.
    ASSERT_FALSE(source.empty());
    cgfx::Specialisation lights;
    // The size and the connections are separate: the size says how many elements exist, the
    // interface map says which struct each one uses. An element can therefore exist without a
    // struct, as in the last part of this test.
    lights.arraySizes = {{"lights", 3}};
    lights.interfaces = {{"lights[0]", "SLightPoint"}, {"lights[1]", "SLightSpot"}, {"lights[2]", "SLightDir"}};
    // The fourth state assignment of the first pass of the first technique. The number depends on
    // the order of the states in the example file.
    const cgfx::ProgramSite fragment{0, 0, 3};
    for (const cgfx::GlslDialect& d : {kDesktop, kEs}) {
        SCOPED_TRACE(dialectName(d));
        const cgfx::TranslatedProgram t = translate(source, fragment, d, lights);
        ASSERT_TRUE(t.ok) << t.listing;
        // Each connected element becomes a uniform of its own struct type, with the index in its
        // name. The parameter path checked below keeps the Cg form, lights[1].
        EXPECT_NE(t.glsl.find("uniform SLightSpot lights_1;"), std::string::npos) << t.glsl;
        // lights.length is the specialised size; the loop is written once
        // per element, each copy calling its element's method.
        EXPECT_NE(t.glsl.find("const int i = 2;"), std::string::npos) << t.glsl;
        EXPECT_EQ(t.glsl.find("const int i = 3;"), std::string::npos) << t.glsl;
        EXPECT_NE(t.glsl.find("res += SLightSpot_illuminate(lights_1, "), std::string::npos) << t.glsl;
        // With a struct known for every element, each copy can call its method directly, as
        // SLightSpot_illuminate does for lights_1.
        EXPECT_EQ(t.glsl.find("_lights_illuminate"), std::string::npos) << "no call is left to dispatch\n" << t.glsl;
        const cgfx::UniformSlot* spot = slot(t, "lights_1.LightRadialInnerCone");
        ASSERT_NE(spot, nullptr);
        EXPECT_EQ(spot->parameter, "lights[1].LightRadialInnerCone");
        ASSERT_NE(slot(t, "lights_0.LightPos"), nullptr);
        EXPECT_EQ(slot(t, "lights_0.LightPos")->parameter, "lights[0].LightPos");
        const Validation v = validate(t.stage, t.glsl);
        EXPECT_TRUE(v.ok) << v.log << t.glsl;
    }
    // Unconnected, the array is empty and the loop has no copy.
    const cgfx::TranslatedProgram bare = translate(source, fragment, kDesktop);
    ASSERT_TRUE(bare.ok) << bare.listing;
    // A single copy would declare its index this way, so the absence of the text shows that the
    // loop body was written zero times.
    EXPECT_EQ(bare.glsl.find("const int i"), std::string::npos) << bare.glsl;
    EXPECT_EQ(bare.glsl.find("_lights_illuminate(i,"), std::string::npos) << bare.glsl;
    EXPECT_TRUE(validate(bare.stage, bare.glsl).ok);
    // An element left unconnected has no uniform and gives no light.
    cgfx::Specialisation gap = lights;
    // Replaces the connections but keeps the copied size of 3, so element 1 still exists and has
    // no struct.
    gap.interfaces = {{"lights[0]", "SLightPoint"}, {"lights[2]", "SLightDir"}};
    const cgfx::TranslatedProgram partial = translate(source, fragment, kDesktop, gap);
    ASSERT_TRUE(partial.ok) << partial.listing;
    EXPECT_EQ(partial.glsl.find("lights_1"), std::string::npos) << partial.glsl;
    // Its copy calls the dispatcher, which answers zero for it.
    EXPECT_NE(partial.glsl.find("res += _lights_illuminate(i, "), std::string::npos) << partial.glsl;
    // The dispatcher has a branch for each connected element, here 0 and 2. Index 1 matches
    // neither and reaches the zero at the end.
    EXPECT_NE(partial.glsl.find("if (_element == 0) { return SLightPoint_illuminate(lights_0"), std::string::npos) << partial.glsl;
    EXPECT_NE(partial.glsl.find("if (_element == 2) { return SLightDir_illuminate(lights_2"), std::string::npos) << partial.glsl;
    // The closing brace in the needle ties the zero to the end of a function, where an index
    // without a branch arrives.
    EXPECT_NE(partial.glsl.find("return vec3(0.0);\n}"), std::string::npos) << partial.glsl;
    EXPECT_TRUE(validate(partial.stage, partial.glsl).ok);
}

TEST(ProgramInterface, AVertexProgramLinksWithAnyFragmentProgramOfThePass)
{
    TEQ_REQUIRE_VALIDATOR();
    // The vertex program writes more, and in other types, than either
    // fragment program reads.
    const std::string source = R"(
void vp(float4 p : POSITION, out float4 pos : POSITION, out float2 uv : TEXCOORD0, out half3 n : TEXCOORD1,
        out float fog : FOG, out float4 c : COLOR0)
{
    pos = p; uv = p.xy; n = p.xyz; fog = p.w; c = p;
}
float4 fpA(float4 uv : TEXCOORD0) : COLOR { return uv; }
float4 fpB(float3 n : TEXCOORD1, float4 c : COLOR, float fog : FOGC) : COLOR { return float4(n, fog) * c; }
technique A { pass P { VertexProgram = compile arbvp1 vp(); FragmentProgram = compile arbfp1 fpA(); } }
technique B { pass P { VertexProgram = compile arbvp1 vp(); FragmentProgram = compile arbfp1 fpB(); } }
)";
    // Each technique pairs the same vertex program with another fragment program. fpA reads
    // TEXCOORD0 as float4 where vp writes float2; fpB leaves TEXCOORD0 unread and names its inputs
    // COLOR and FOGC where vp says COLOR0 and FOG.
    for (const cgfx::GlslDialect& d : {kDesktop, kEs}) {
        for (int technique = 0; technique < 2; ++technique) {
            // Within each pass, state 0 is the vertex program and state 1 the fragment program.
            // They are translated by separate calls, so neither call is given the other's result.
            const cgfx::TranslatedProgram v = translate(source, {technique, 0, 0}, d);
            const cgfx::TranslatedProgram f = translate(source, {technique, 0, 1}, d);
            ASSERT_TRUE(v.ok && f.ok) << v.listing << f.listing;
            // Validates both stages as one linked program. Checking each alone would not show a
            // mismatch between the outputs of one and the inputs of the other.
            const Validation linked = validate({{v.stage, v.glsl}, {f.stage, f.glsl}});
            EXPECT_TRUE(linked.ok) << dialectName(d) << " " << technique << "\n" << linked.log;
        }
    }
}

TEST(ProgramInterface, TheProgramsOfAPassShareNoUniformNameOrTextureUnitByAccident)
{
    TEQ_REQUIRE_VALIDATOR();
    // Both entries call their uniform `tint` and read a sampler: linked into
    // one GL program, the two must stay apart.
    const std::string source = R"(
float4 a = {1, 0, 0, 1};
float4 b = {0, 1, 0, 1};
sampler2D heights;
sampler2D colours;
float4 vp(float4 p : POSITION, uniform float4 tint, out float4 c : COLOR0) : POSITION
{
    c = tint;
    return p + tex2Dlod(heights, float4(p.xy, 0, 0));
}
float4 fp(float4 c : COLOR0, uniform float4 tint) : COLOR { return c * tint * tex2D(colours, c.xy); }
technique T { pass P { VertexProgram = compile glslv vp(a); FragmentProgram = compile glslf fp(b); } }
)";
    const cgfx::TranslatedProgram v = translate(source, {0, 0, 0}, kDesktop);
    const cgfx::TranslatedProgram f = translate(source, {0, 0, 1}, kDesktop);
    ASSERT_TRUE(v.ok && f.ok) << v.listing << f.listing;
    // The name of the entry keeps the uniforms apart, vp_tint and fp_tint. Under one shared name,
    // a linked GL program would hold a single uniform and could not take both a and b.
    ASSERT_NE(slot(v, "vp_tint"), nullptr);
    ASSERT_NE(slot(f, "fp_tint"), nullptr);
    EXPECT_EQ(slot(v, "vp_tint")->parameter, "a");
    EXPECT_EQ(slot(f, "fp_tint")->parameter, "b");
    ASSERT_NE(slot(v, "heights"), nullptr);
    ASSERT_NE(slot(f, "colours"), nullptr);
    // Vertex samplers count up from kVertexSamplerUnits and fragment samplers from 0, so the first
    // sampler of each stage gets a different unit.
    EXPECT_EQ(slot(v, "heights")->samplerUnit, cgfx::kVertexSamplerUnits);
    EXPECT_EQ(slot(f, "colours")->samplerUnit, 0);
    const Validation linked = validate({{v.stage, v.glsl}, {f.stage, f.glsl}});
    EXPECT_TRUE(linked.ok) << linked.log;
}
