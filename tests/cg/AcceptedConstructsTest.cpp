// Constructs that real effects use and that must compile: one small effect
// per construct.
#include <ostream>

#include "CgTestSupport.h"

namespace {

// One row of the table below. The label reaches the test output by three routes: PrintTo when
// gtest prints the parameter, the failure message in Compiles, and, with its punctuation replaced,
// the name of the test itself. Both members point at string literals, so gtest can copy rows
// freely and nothing has to be released.
struct Accepted {
    // Must not be null: PrintTo streams it and the name generator walks it up to its terminator.
    const char* what;
    // The whole effect text, line breaks included. It may be empty: the "empty effect" row expects
    // a source without declarations to give an effect and no error.
    const char* source;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.what; }

// Rows do not depend on each other, so names such as f, T and P recur. The adjacent literals of a
// row join into one source, so each piece must carry its own \n wherever a line has to end, above
// all after a #define, which runs to the end of its line. In the macro row, T4 nested three deep
// makes 4 * 4 * 4 = 64 copies of "+1"; four uses of M make 256 copies, or 512 tokens, from 68
// bytes of source.
const Accepted kAccepted[] = {
    {"reserved words as names",
     "sampler2D texture = sampler_state { MinFilter = Linear; };\nstring name = \"n\";\nbool linear = true;\n"
     "float4 f(float2 uv) { return tex2D(texture, uv); }\ntechnique main { pass { } }\ntechnique _ { pass { } }\n"},
    {"keywords in any letter case", "FLOAT a = 1;\nString s = \"x\";\nTechnique T { Pass P { } }\n"},
    {"annotations named like keywords", "float a < string default = \"d\"; string type = \"t\"; string name = \"n\"; >;\n"},
    {"annotations before the semantic", "float4 p < string UIName = \"p\"; > : Position = {0, 0, 0, 1};\n"},
    {"annotation block ending in >=", "float a <string UIName = \"a\";>= 1;\n"},
    {"annotation strings of '>' characters", "bool spacer < string UIName = \">>>>>>>>\"; > = false;\n"},
    {"parenthesised annotation string", "texture t < string Format = (\"r32f\"); >;\n"},
    {"texture spellings in sampler_state",
     "texture t;\nsampler2D a = sampler_state { Texture = <t>; };\nsampler2D b = sampler_state { Texture = (t); };\n"
     "sampler2D c = sampler_state { Texture = t; };\nsampler2D d = sampler_state { };\n"},
    {"lower-case sampler states and enumerants",
     "sampler2D s = sampler_state { minFilter = linearMipMapLinear; magFilter = LINEAR; wrapS = clampToEdge; "
     "generateMipMap = true; };\n"},
    {"Direct3D-style pass states",
     "technique T { pass P { ZEnable = true; ZFunc = LessEqual; AlphaBlendEnable = TRUE; CullMode = None; "
     "FillMode = Solid; SrcBlend = SrcAlpha; DestBlend = InvSrcAlpha; ColorWriteEnable = Red | Green | Blue; } }\n"},
    {"vector state values",
     "technique T { pass P { BlendFunc = int2(SrcAlpha, OneMinusSrcAlpha); AlphaFunc = float2(GREATER, .3); "
     "ColorMask = bool4(true, true, true, false); PolygonMode = { FrontAndBack, Line }; "
     "BlendFunc = float2(srcalpha, oneminussrcalpha); StencilFunc = {Equal, 0, ~0}; } }\n"},
    {"indexed states and parameters as values",
     "float4 lamp;\nbool useDepth = true;\ntechnique T { pass P { LightPosition[0] = lamp; LightEnable[7] = true; "
     "DepthTestEnable = useDepth; TexGenSMode[0] = SphereMap; } }\n"},
    {"programs: compile with options, NULL, arrays of programs",
     "float4 v(float4 p : POSITION, uniform float k) : POSITION { return p * k; }\n"
     "float4 f() : COLOR { return 1; }\nint select = 0;\n"
     "vertexshader vs[2] = { compile arbvp1 v(1), compile vp40 v(2) };\n"
     "technique T { pass P { VertexProgram = (vs[select]); FragmentProgram = compile fp40 \"-po ARB_draw_buffers\" f(); "
     "GeometryProgram = NULL; } pass Q { VertexShader = compile latest v(3); PixelShader = compile ps_3_0 f(); }; };\n"},
    {"struct with semantics, methods and declarator",
     "struct V { float4 pos : POSITION; float2 uv : TEXCOORD0; float4 tint() { return pos * 2; } } shared;\n"},
    {"typedefs", "typedef float3 Colour;\ntypedef float4 Rows[4];\ntypedef struct { float a; } Anon;\n"
                 "Colour c = {1, 2, 3};\nRows r;\nAnon x;\n"},
    {"matrix and vector templates", "matrix<float, 3, 3> m;\nvector<half, 2> v;\nmatrix bare;\n"},
    {"casts and constructors",
     "struct O { float4 p : POSITION; };\nfloat4x4 W;\n"
     "O f(float4 x) { O o = (O)0; float3x3 r = (float3x3)W; o.p = float4(r[0], 1) + (float4)x.xyzw; return o; }\n"},
    {"swizzles of constants and matrices",
     "float3 a = 1..xxx;\nfloat f(float4x4 m) { float2 d = m._m00_m11 + m._11_22; return d.x + (2).x; }\n"},
    {"statements",
     "float f(float x) {\n  float s = 0;\n  for (int i = 0, j = 1; i < 4; ++i, j++) { s += i * j; if (s > 3) break; else continue; }\n"
     "  while (s > 1) s *= 0.5;\n  do { s -= 0.1; } while (s > 0);\n  [unroll] for (int k = 0; k < 2; k++) s += k;\n"
     "  [precise] float p = s;\n  if (p < 0) discard;\n  s = s > 0 ? s : -s;\n  s += (s, 1);\n  return s;\n}\n"},
    {"parameter qualifiers and defaults",
     "void f(in float a, out float b, inout float c, in out float d, uniform float e = 1, const float g = 2) { b = a + c + d + e + g; }\n"
     "float h(float x, float y = 2) { return x + y; }\nfloat k() { return h(1) + h(1, 2); }\n"},
    {"profile-specific and geometry functions",
     "gp5tcp PATCH_16 void tc(in AttribArray<float3> p : POSITION, out float3 o : POSITION) { o = p[0]; }\n"
     "TRIANGLE void gs(AttribArray<float4> p : POSITION) { emitVertex(p[0] : POSITION, p[1] : TEXCOORD0); restartStrip(); }\n"},
    {"interfaces and unsized interface arrays",
     "interface I { float3 eval(float3 p); };\nstruct S : I { float3 k; float3 eval(float3 p) { return this.k * p + k; } };\n"
     "S s = { {1, 2, 3} };\nI items[];\nfloat3 f(float3 p) { float3 r = 0; for (int i = 0; i < items.length; i++) r += items[i].eval(p); return r; }\n"},
    {"uniform buffer blocks", "uniform Block { float4 color; float k[2]; } block : BUFFER[0];\n"
                              "uniform Loose { float4 tint; };\nfloat4 f() { return block.color * tint; }\n"},
    {"qualified globals",
     "uniform float a;\nextern float b;\nshared float c;\nconst float d = 1;\nstatic const float e = 2;\nvolatile float g;\n"
     "float4 r : register(c0);\npacked float4 p;\nrow_major float4x4 m;\n"},
    {"functions used before their definition", "float g() { return later(1); }\nfloat later(float x) { return x; }\n"},
    {"macros that expand to more tokens than the source has bytes",
     "#define T4(x) x x x x\n#define M T4(T4(T4(+1)))\nfloat a = 0 M M M M;\n"},
    {"overloads by parameter type",
     "float f(float a) { return a; }\nfloat f(float2 a) { return a.x; }\nfloat f(float3 a) { return a.y; }\n"
     "float f(float4 a, float b) { return b; }\n"},
    {"overloads of a library function", "float3 saturate(float3 v, float k) { return v * k; }\nfloat3 f(float3 v) { return saturate(v, 2) + saturate(v); }\n"},
    {"names beginning with two underscores", "bool ____________________________ = false;\nfloat __x;\n"},
    {"struct declared ahead of its definition",
     "struct Node;\nfloat f(Node n);\nstruct Node { float v; };\nstruct Node;\nfloat f(Node n) { return n.v; }\n"
     "Node node = { 2 };\nvoid g() { struct Local; }\n"},
    {"empty effect", ""},
    {"glstate matrices, lights, material, fog, clip planes, texgen",
     "float4 v(float4 p : POSITION, float3 n : NORMAL) : POSITION {\n"
     "  float4 e = mul(glstate.matrix.modelview[0], p) + mul(glstate.matrix.inverse.projection, p);\n"
     "  e += mul(glstate.matrix.invtrans.modelview[0], float4(n, 0)) + mul(glstate.matrix.transpose.texture[1], p);\n"
     "  e += glstate.light[0].position + glstate.light[1].spot.direction * glstate.light[0].half.xyzw;\n"
     "  e += glstate.lightmodel.ambient + glstate.lightmodel.front.scenecolor + glstate.lightprod[0].back.diffuse;\n"
     "  e += glstate.material.front.shininess.x + glstate.fog.params + glstate.clip[2].plane + glstate.texgen[0].eye.s;\n"
     "  return mul(glstate.matrix.mvp, p) + e * glstate.point.size.x;\n}\n"
     "technique T { pass P { VertexProgram = compile arbvp1 v(); } }\n"},
    {"glstate names a declared variable when the effect declares one",
     "struct Mine { float4 colour; };\nMine glstate;\nfloat4 f() : COLOR { return glstate.colour; }\n"
     "technique T { pass P { FragmentProgram = compile arbfp1 f(); } }\n"},
    {"precise on locals, parameters and results",
     "precise float3 f(precise float t, precise float3 p[4]) { precise float3 c[3]; precise float k = t; "
     "c[0] = p[0] * k; return c[0]; }\nfloat precise = 1;\nfloat g() { return precise; }\n"},
    {"tessellation spacings in both spellings",
     "gp5tep QUADS PATCH_16 SPACE_FRACTIONAL_ODD void a(in float2 uv : UV) { }\n"
     "gp5tep TRIANGLES PATCH_3 SPACING_FRACTIONAL_ODD void b(in float2 uv : UV) { }\n"
     "gp5tep ISOLINES PATCH_4 SPACE_EQUAL void c(in float2 uv : UV) { }\n"
     "gp5tep QUADS PATCH_4 SPACING_EQUAL SPACE_FRACTIONAL_EVEN void d(in float2 uv : UV) { }\n"},
    {"switch with case, default, fall-through and break",
     "float4 f(float4 c : COLOR, uniform int mode) : COLOR {\n  switch (mode) {\n  case 0: c *= 2; break;\n"
     "  case 1:\n  case 2 + 1: { float k = 3; c += k; }\n  default: c = -c;\n  }\n"
     "  switch (mode) { }\n  return c;\n}\n"
     "string default = \"still a name\";\nfloat case = 2;\n"
     "technique T { pass P { FragmentProgram = compile fp40 f(1); } }\n"},
    {"mod and the GLSL spellings",
     "vec4 f(vec2 uv, mat3 m, ivec2 i, bvec3 b) { vec3 v = mix(vec3(0), m[0], 0.5); float r = inversesqrt(fract(uv.x));\n"
     "  return vec4(v, mod(r, 2.0) + dFdx(uv.x) + dFdy(uv.y)); }\nmat4 world;\nivec4 flags;\nbvec2 on;\nmat2 small;\n"},
    {"helpers that nothing reaches may use names no longer declared",
     "float3 unused(float3 n) { return n * roughness + tex2D(gone, n.xy).xyz; }\n"
     "float3 alsoUnused() { return unused(float3(1, 2, 3)) + stillMissing(2); }\n"
     "float4 f() : COLOR { return 1; }\ntechnique T { pass P { FragmentProgram = compile arbfp1 f(); } }\n"},
    {"declarations with no declarator", "uniform float4;\nfloat;\nstruct S { float a; float; };\n"
                                        "float f() { int; return 1; }\n"},
};

// Takes one table row as its parameter, so each row is a test of its own and a rejected construct
// does not hide the result of the rows after it.
class AcceptedConstructsTest : public CgTest, public ::testing::WithParamInterface<Accepted> {};

// Passes only if an effect comes back and no error was raised, so a compile that returns an effect
// but still reports a problem fails too.
TEST_P(AcceptedConstructsTest, Compiles)
{
    CGeffect effect = compile(GetParam().source);
    // EXPECT rather than ASSERT, so that the error count below is still checked after a failed
    // compile. The listing is printed because the label alone does not say which token was
    // refused.
    EXPECT_NE(effect, nullptr) << GetParam().what << "\n" << listing();
    EXPECT_EQ(errorCount(), 0);
    // A null effect must not reach cgDestroyEffect, which raises an error of its own for a null
    // handle.
    if (effect) cgDestroyEffect(effect);
}

// ValuesIn takes the whole array, so a row added to kAccepted becomes a test with no other edit.
INSTANTIATE_TEST_SUITE_P(Table, AcceptedConstructsTest, ::testing::ValuesIn(kAccepted),
                         [](const ::testing::TestParamInfo<Accepted>& info) {
                             // gtest accepts only letters, digits and underscores in a
                             // parameterised test name, and the names must be unique. The second
                             // row, "keywords in any letter case", becomes
                             // "keywords_in_any_letter_case_1".
                             std::string name;
                             // The cast is needed because isalnum is undefined for negative
                             // values, which a plain char can hold. Each replaced character gives
                             // one underscore, so runs of punctuation stay visible as runs of
                             // underscores.
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             // The index keeps names apart when two labels differ only in
                             // punctuation. It also means that a row inserted in the middle
                             // renames the tests of the rows after it, which matters to saved test
                             // filters.
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace

namespace {

// For constructs where acceptance is not enough: these tests read values, types and passes back
// from the compiled effect through the API.
class ConstructReflectionTest : public CgTest {};

// mod follows floor (the result takes the divisor's sign), fmod truncates;
// the GLSL spellings evaluate as their Cg forms.
TEST_F(ConstructReflectionTest, ModAndGlslSpellingsGiveTheirValues)
{
    struct Value {
        const char* expression;
        float expected;
    };
    // mod(-1, 3) is -1 - 3 * floor(-1/3) = -1 + 3 = 2, and mod(5.5, -2) is 5.5 - (-2) *
    // floor(-2.75) = 5.5 - 6 = -0.5. fmod(-1, 3) truncates the quotient to 0 and leaves -1.
    // Operands of unlike sign are what tell the two functions apart; for 7 and 2.5 both would give
    // 2. fract also follows floor: -0.25 - (-1) = 0.75.
    const Value values[] = {
        {"mod(-1.0, 3.0)", 2.0f},   {"mod(5.5, -2.0)", -0.5f}, {"mod(7.0, 2.5)", 2.0f},
        {"fmod(-1.0, 3.0)", -1.0f}, {"fract(-0.25)", 0.75f},   {"mix(2.0, 4.0, 0.25)", 2.5f},
    };
    // All expressions share one effect as the initializers of globals v0, v1 and so on; the first
    // line reads "float v0 = mod(-1.0, 3.0);". The index in the name leads each value back to its
    // row.
    std::string source;
    for (std::size_t i = 0; i < std::size(values); ++i)
        source += "float v" + std::to_string(i) + " = " + values[i].expression + ";\n";
    CGeffect effect = compileOk(source);
    ASSERT_NE(effect, nullptr);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        CGparameter p = cgGetNamedEffectParameter(effect, ("v" + std::to_string(i)).c_str());
        ASSERT_NE(p, nullptr) << values[i].expression;
        // No row expects -100, so a getter that leaves the buffer untouched fails the comparison
        // instead of passing on a leftover value.
        float v = -100;
        cgGLGetParameter1f(p, &v);
        // EXPECT_FLOAT_EQ tolerates a few units in the last place, enough for rounding but not for
        // a wrong rounding direction of the quotient.
        EXPECT_FLOAT_EQ(v, values[i].expected) << values[i].expression;
    }
    EXPECT_EQ(cgGetParameterType(cgGetNamedEffectParameter(effect, "v0")), CG_FLOAT);
    cgDestroyEffect(effect);
}

// The four globals differ in base type and in size, so a mapping that mixed up either one would
// show. The GLSL spelling leaves no trace in reflection: an application sees the same CGtype as
// for float3, int2, bool4 and float3x3.
TEST_F(ConstructReflectionTest, GlslTypeSpellingsReflectAsTheirCgTypes)
{
    CGeffect effect = compileOk("vec3 a;\nivec2 b;\nbvec4 c;\nmat3 d;\n");
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(cgGetParameterType(cgGetNamedEffectParameter(effect, "a")), CG_FLOAT3);
    EXPECT_EQ(cgGetParameterType(cgGetNamedEffectParameter(effect, "b")), CG_INT2);
    EXPECT_EQ(cgGetParameterType(cgGetNamedEffectParameter(effect, "c")), CG_BOOL4);
    EXPECT_EQ(cgGetParameterType(cgGetNamedEffectParameter(effect, "d")), CG_FLOAT3x3);
    cgDestroyEffect(effect);
}

// A program whose entry switches: the pass keeps its program assignment, glstate is no
// parameter, and a function called only from one case is reached.
TEST_F(ConstructReflectionTest, SwitchInACompiledEntry)
{
    // Shared by the two compiles below. It calls tint without defining it, so each compile puts
    // its own tint in front and the sources differ in that function's body alone. The program is
    // compiled as f(1), which makes mode 1 and selects the default branch, yet the call under case
    // 0 still has to be checked.
    const std::string entry =
        "float4 f(float4 c : COLOR, uniform int mode) : COLOR {\n"
        "  switch (mode) { case 0: return tint(c); default: break; }\n"
        "  return c * glstate.light[0].diffuse;\n}\n"
        "technique T { pass P { FragmentProgram = compile fp40 f(1); } }\n";
    CGeffect effect = compileOk("float4 tint(float4 c) { return c * 2; }\n" + entry);
    ASSERT_NE(effect, nullptr);
    CGpass pass = cgGetFirstPass(cgGetFirstTechnique(effect));
    ASSERT_NE(pass, nullptr);
    // The pass makes a single assignment, so the first one must be the program. If the switch had
    // made the compiler drop the program, this would be null.
    CGstateassignment program = cgGetFirstStateAssignment(pass);
    ASSERT_NE(program, nullptr);
    EXPECT_STREQ(cgGetStateAssignmentStateName(program), "FragmentProgram");
    // The source declares no globals, and the arguments of f and tint are not effect parameters,
    // so zero is the right count. The entry does read glstate.light[0].diffuse, which would raise
    // the count if glstate were modelled as a parameter.
    int parameters = 0;
    for (CGparameter p = cgGetFirstEffectParameter(effect); p; p = cgGetNextParameter(p)) ++parameters;
    EXPECT_EQ(parameters, 0) << "glstate is not an effect parameter";
    cgDestroyEffect(effect);

    // The unknown name sits inside tint, which is called from case 0 alone. The table accepts
    // unknown names in helpers that nothing reaches, so a failure here shows that the walk over
    // called functions enters the cases of a switch.
    EXPECT_EQ(compile("float4 tint(float4 c) { return c * missing; }\n" + entry), nullptr);
    // The line number is 1 because tint stands in front of the entry, on the first line of the
    // joined source.
    EXPECT_NE(listing().find("(1) : error C1200: undeclared identifier 'missing'"), std::string::npos) << listing();
}

}  // namespace
