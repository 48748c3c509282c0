// Constructs that real effects use and that must compile: one small effect
// per construct.
#include <ostream>

#include "CgTestSupport.h"

namespace {

struct Accepted {
    const char* what;
    const char* source;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.what; }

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
};

class AcceptedConstructsTest : public CgTest, public ::testing::WithParamInterface<Accepted> {};

TEST_P(AcceptedConstructsTest, Compiles)
{
    CGeffect effect = compile(GetParam().source);
    EXPECT_NE(effect, nullptr) << GetParam().what << "\n" << listing();
    EXPECT_EQ(errorCount(), 0);
    if (effect) cgDestroyEffect(effect);
}

INSTANTIATE_TEST_SUITE_P(Table, AcceptedConstructsTest, ::testing::ValuesIn(kAccepted),
                         [](const ::testing::TestParamInfo<Accepted>& info) {
                             std::string name;
                             for (const char* p = info.param.what; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name + "_" + std::to_string(info.index);
                         });

}  // namespace
