// Small effects drawn through the whole runtime (front end, back end, GL
// layer) into the 8x8 float framebuffer, each pixel checked against a
// value worked out here by hand. A case whose programs the back end does
// not translate yet is skipped with the back end's listing.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "GLTestSupport.h"

namespace {

// A quad through a pass-through vertex program; TEXCOORD0 runs 0 to 1
// across the framebuffer.
const std::string kVertex = R"(
struct VOut { float4 position : POSITION; float2 uv : TEXCOORD0; };
VOut vs(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    VOut o;
    o.position = position;
    o.uv = uv;
    return o;
}
)";

// A fragment program that shows its TEXCOORD0 as red and green.
const std::string kUvColour = "float4 fs(float2 uv : TEXCOORD0) : COLOR { return float4(uv, 0, 1); }\n";

// Builds a technique of one pass around the `vs` of kVertex, so the text compiles only with
// kVertex in front of it. `fragment` is the whole call, arguments included: "fs(2, gColor)" passes
// two compile arguments. `states` goes into the pass as it is written.
std::string technique(const std::string& fragment, const std::string& states = "")
{
    // The semicolon after the fragment call is added here, but the states bring their own, as in
    // "CullFaceEnable = true; CullFace = Front;". With no states, the pass just holds an empty
    // line.
    return "technique T { pass P {\n    VertexProgram = compile arbvp1 vs();\n    FragmentProgram = compile arbfp1 " +
           fragment + ";\n" + states + "\n} }\n";
}

// One pixel to read back and the colour it must hold. Pixel (x, y) has its centre at uv ((x + 0.5)
// / 8, (y + 0.5) / 8), so column 1 lies at 0.1875 and counts as the left half in the cases that
// compare uv.x with 0.5.
struct Expectation {
    // `target` is the index of the colour output: an fs that writes COLOR2 is checked with target
    // 2, and a plain COLOR with target 0.
    int x, y, target;
    std::array<float, 4> value;
};

// One row of the table. Rows are filled by position, so the order of the fields matters. The last
// two may be left out, but a row that gives a tolerance and needs no setup has to write nullptr in
// between.
struct RenderCase {
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique in the table
    // and made of letters, digits and underscores.
    const char* name;
    std::string effect;  // after kVertex
    // Several entries may name the same pixel with different targets, which is how one draw checks
    // up to four results.
    std::vector<Expectation> expect;
    // Runs after the effect is compiled and before its technique is validated, with the GL layer
    // ready for use. A nullptr makes an empty function, which the test body skips.
    std::function<void(CGeffect, CGcontext, TestGL&)> setup = nullptr;
    // Largest difference allowed when a pixel is compared. The rows with powers and logarithms and
    // the tessellated ones widen it to 1e-4, since those results are less exact on a GPU.
    float tolerance = 1e-5f;
};

// A 2x2 float texture: left column red, right column green.
GLuint makeTexture(TestGL& gl)
{
    // The texture is bound while it is filled and unbound at the end, so a sampler finds it only
    // through the parameter it is later given to, not through a binding left over from here.
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // Four RGBA texels, bottom row first. Both rows are red then green, so the colour depends on
    // the horizontal coordinate alone: 0.25 reads red and 0.75 reads green at either height.
    const float texels[] = {1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0, 1, 0, 1, 0, 1};
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 2, 2, 0, GL_RGBA, GL_FLOAT, texels);
    // Only level 0 is uploaded, and GL's default minifying filter wants mipmaps. Without this line
    // the texture would be incomplete and would not sample as red and green.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Nearest filtering keeps the two colours apart. A linear filter would mix red and green near
    // the middle and the comparison with a pure colour would fail.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// A 1x1 float texture of one colour.
GLuint makePlainTexture(TestGL& gl, std::array<float, 4> colour)
{
    GLuint texture = 0;
    gl.GenTextures(1, &texture);
    gl.BindTexture(GL_TEXTURE_2D, texture);
    // The float format keeps the given components as they are, so values such as 0.25 are not
    // rounded to 8 bits.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 1, 1, 0, GL_RGBA, GL_FLOAT, colour.data());
    // The minifying filter must not ask for mipmaps, as there is one level. The magnifying filter
    // can stay linear: with a single texel and GL's default repeat wrapping, its neighbours are
    // that same texel.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Gives the named sampler of the effect the red and green texture. It belongs in a setup function,
// as it needs both a compiled effect and a working GL layer.
void useTexture(CGeffect e, TestGL& gl, const char* sampler)
{
    cgGLSetTextureParameter(cgGetNamedEffectParameter(e, sampler), makeTexture(gl));
}

// Samples the red and green texture at 1.25 and 1.75, where the wrap modes disagree. Repeat reads
// 0.25 and 0.75, so red and green; MirroredRepeat reads 0.75 and 0.25, so green and red;
// ClampToEdge stays on the right column, so green twice; ClampToBorder leaves the texture and
// gives blue twice.
std::string wrapCase(const char* mode)
{
    // The border colour is set for every mode but shows in one. Blue is in no texel, so it cannot
    // be mistaken for a texture read.
    return std::string("sampler2D gTex = sampler_state { MinFilter = Nearest; MagFilter = Nearest; WrapS = ") + mode +
           "; BorderColor = float4(0, 0, 1, 1); };\n"
           "struct FOut { float4 c0 : COLOR0; float4 c1 : COLOR1; };\n"
           "FOut fs() { FOut o; o.c0 = tex2D(gTex, float2(1.25, 0.25)); o.c1 = tex2D(gTex, float2(1.75, 0.25)); return o; }\n" +
           technique("fs()");
}

// For the angles worked out by hand: atan2(1, 1) is kPi / 4 and asin(1) is kPi / 2.
const float kPi = 3.14159265358979f;

// A patch of four control points (the framebuffer's corners, row by row
// from the bottom) through a control program that tags each point with its
// CONTROLPOINT_ID and sets every level to `levels`, and an evaluation
// program that places each vertex where its domain coordinate falls on the
// quad and shows that coordinate as red and green, the first outer level
// over 10 as blue and the tag of point 3 as alpha.
std::string tessellation(bool withVertexProgram)
{
    // The constants of the result follow from the text: a level of 3 over 10 gives blue 0.3, and
    // point 3 is tagged 3 / 4.0, so alpha is 0.75. Points 0 and 1 are the bottom edge and 2 and 3
    // the top, which the nested lerp relies on. The flag adds or drops the VertexProgram line and
    // changes nothing else, so both forms expect the same colours.
    return R"(
float levels = 3;
gp5tcp PATCH_4
void tc(in int id : CONTROLPOINT_ID, in AttribArray<float4> position : POSITION, uniform float level,
        out float4 oPosition : POSITION, out float oTag : TEXCOORD1, out float oEdge[4] : EDGETESS,
        out float oInner[2] : INNERTESS)
{
    oPosition = position[id];
    oTag = id / 4.0;
    for (int k = 0; k < 4; ++k) oEdge[k] = level;
    oInner[0] = level;
    oInner[1] = level;
}
gp5tep PATCH_4 QUADS
void te(in float2 uv : UV, in AttribArray<float4> position : POSITION, in AttribArray<float> tag : TEXCOORD1,
        in float edge[4] : EDGETESS, out float4 oPosition : POSITION, out float4 oColour : TEXCOORD0)
{
    oPosition = lerp(lerp(position[0], position[1], uv.x), lerp(position[2], position[3], uv.x), uv.y);
    oColour = float4(uv, edge[0] / 10, tag[3]);
}
float4 fs(float4 c : TEXCOORD0) : COLOR { return c; }
technique T { pass P {
)" + std::string(withVertexProgram ? "    VertexProgram = compile gp5vp vs();\n" : "") +
           R"(    TessellationControlProgram = compile gp5tcp tc(levels);
    TessellationEvaluationProgram = compile gp5tep te();
    FragmentProgram = compile gp5fp fs();
} }
)";
}

// Builds the whole table. To add a row, write the effect without kVertex, which the test body puts
// in front, and choose numbers a float holds exactly where possible. Results above 1 are fine,
// since the framebuffer stores floats: the blending row adds two passes with alpha 1 and expects
// alpha 2.
std::vector<RenderCase> cases()
{
    // `cleared` has alpha 0, which tells a pixel nothing was drawn to from one drawn black with
    // alpha 1. The rows for discard and culling depend on that difference.
    const std::array<float, 4> red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, cleared{0, 0, 0, 0};
    // The first row by hand: a.wzyx * 0.5 is (2, 1.5, 1, 0.5), plus a.xxyy, which is (1, 1, 2, 2),
    // gives (3, 2.5, 3, 2.5). In the switch row, pick(1) runs on into case 2 for 1 + 2 = 3, and
    // mod(-7, 3) is 2. In the derivative row, uv grows by 1 over 8 pixels, so a step is 0.125. In
    // the depth row both passes draw at the same depth, so Less turns the second away and the
    // first colour stays.
    std::vector<RenderCase> all = {
        {"ArithmeticAndSwizzles",
         "float4 fs() : COLOR { float4 a = float4(1, 2, 3, 4); return a.wzyx * 0.5 + a.xxyy; }\n" + technique("fs()"),
         {{2, 5, 0, {3, 2.5f, 3, 2.5f}}}},
        {"IntegerArithmetic",
         "float4 fs() : COLOR { int a = 7; int b = -7; return float4(a / 2, b / 2, a % 3, (float)(a > 5)); }\n" +
             technique("fs()"),
         {{2, 5, 0, {3, -3, 1, 1}}}},
        // switch falls through to the next label without a break; mod is
        // floor-based where fmod truncates; GLSL spellings are their Cg forms.
        {"SwitchModAndGlslSpellings",
         R"(float pick(int k)
{
    float r = 0;
    switch (k) {
    case 0: r = 10; break;
    case 1: r += 1;
    case 2: r += 2; break;
    default: r = -1;
    }
    return r;
}
float4 fs() : COLOR
{
    vec2 m = vec2(mod(-7.0, 3.0), fract(-1.25));
    return float4(pick(1), pick(5), m.x, mix(0.0, 10.0, m.y));
}
)" + technique("fs()"),
         {{3, 3, 0, {3, -1, 2, 7.5f}}}},
        {"HalfAndFixedAreFloat",
         "float4 fs() : COLOR { half h = 1.0 / 3.0; fixed f = 2.5; return float4(h * 3, f, 0, 1); }\n" + technique("fs()"),
         {{1, 1, 0, {1, 2.5f, 0, 1}}}},
        {"MatrixRules",
         R"(float2x3 gM;
struct FOut { float4 c0 : COLOR0; float4 c1 : COLOR1; float4 c2 : COLOR2; float4 c3 : COLOR3; };
FOut fs()
{
    FOut o;
    o.c0 = float4(mul(gM, float3(1, 1, 1)), 0, 1);   // M v, v a column: the row sums
    o.c1 = float4(mul(float2(1, 1), gM), 1);         // v^T M: the column sums
    o.c2 = float4(gM[1], 1);                         // M[i] is row i
    float2x2 c = float2x2(1, 2, 3, 4);               // constructors fill rows
    float3x2 t = float3x2(1, 2, 3, 4, 5, 6);         // float3x2 has three rows
    o.c3 = float4(c[0], t[2]);
    return o;
}
)" + technique("fs()"),
         {{3, 3, 0, {6, 15, 0, 1}}, {3, 3, 1, {5, 7, 9, 1}}, {3, 3, 2, {4, 5, 6, 1}}, {3, 3, 3, {1, 2, 5, 6}}},
         [](CGeffect e, CGcontext, TestGL&) {
             // Rows (1 2 3) and (4 5 6). The row sums are 6 and 15 and the column sums 5, 7 and 9,
             // so a swapped multiplication cannot give the expected numbers by chance.
             const float m[] = {1, 2, 3, 4, 5, 6};
             cgSetMatrixParameterfr(cgGetNamedEffectParameter(e, "gM"), m);
         }},
        {"ColumnMajorSetter",
         "float3x2 gM;\nfloat4 fs() : COLOR { return float4(gM[0], gM[2]); }\n" + technique("fs()"),
         {{1, 1, 0, {1, 2, 5, 6}}},
         [](CGeffect e, CGcontext, TestGL&) {
             const float columns[] = {1, 3, 5, 2, 4, 6};  // rows (1 2) (3 4) (5 6)
             // The shader shows rows 0 and 2, so the result is (1, 2, 5, 6). Had the six values
             // been taken row by row, the rows would be (1 3) (5 2) (4 6) and the pixel would read
             // (1, 3, 4, 6).
             cgSetMatrixParameterfc(cgGetNamedEffectParameter(e, "gM"), columns);
         }},
        {"StateMatrixParameter",
         "float4x4 gModelView;\nfloat4 fs() : COLOR { return mul(gModelView, float4(0, 0, 0, 1)); }\n" + technique("fs()"),
         {{1, 1, 0, {1, 2, 3, 1}}},
         [](CGeffect e, CGcontext, TestGL& gl) {
             // In GL's column by column order the last four values are the fourth column, the
             // translation. Multiplying by the point (0, 0, 0, 1) picks out just that column: (1,
             // 2, 3, 1).
             const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
             gl.MatrixMode(GL_MODELVIEW);
             gl.LoadMatrixf(translation);
             // Copies the current modelview matrix into the parameter, so the matrix has to be
             // loaded before this call.
             cgGLSetStateMatrixParameter(cgGetNamedEffectParameter(e, "gModelView"), CG_GL_MODELVIEW_MATRIX,
                                         CG_GL_MATRIX_IDENTITY);
             // Replaces the matrix before anything is drawn. The expected (1, 2, 3, 1) therefore
             // shows that the parameter kept the matrix of the moment of the call; one read at
             // draw time would give (0, 0, 0, 1).
             gl.LoadIdentity();
         }},
        {"LibraryArithmetic",
         R"(struct FOut { float4 c0 : COLOR0; float4 c1 : COLOR1; float4 c2 : COLOR2; float4 c3 : COLOR3; };
FOut fs()
{
    FOut o;
    o.c0 = float4(fmod(-7, 3), fmod(7.5, -2), frac(-1.25), lerp(0, 10, 0.25));
    o.c1 = float4(saturate(1.5), saturate(-0.5), rsqrt(4), atan2(1, 1));
    o.c2 = lit(0.5, 0.5, 2);
    o.c3 = float4(determinant(float2x2(1, 2, 3, 4)), step(0.5, 0.25), smoothstep(0, 1, 0.5), sign(-3));
    return o;
}
)" + technique("fs()"),
         {{4, 4, 0, {-1, 1.5f, 0.75f, 2.5f}},
          {4, 4, 1, {1, 0, 0.5f, kPi / 4}},
          {4, 4, 2, {1, 0.5f, 0.25f, 1}},
          {4, 4, 3, {-2, 0, 0.5f, -1}}}},
        {"LibraryGeometryAndPowers",
         R"(struct FOut { float4 c0 : COLOR0; float4 c1 : COLOR1; float4 c2 : COLOR2; float4 c3 : COLOR3; };
FOut fs()
{
    FOut o;
    o.c0 = float4(dot(float3(1, 2, 3), float3(4, 5, 6)), length(float2(3, 4)), distance(float2(1, 1), float2(4, 5)), 1);
    o.c1 = float4(cross(float3(1, 0, 0), float3(0, 1, 0)), 1);
    o.c2 = float4(reflect(float3(1, -1, 0), float3(0, 1, 0)), 1);
    o.c3 = float4(pow(2, 3), exp2(3), log2(8), sqrt(16));
    return o;
}
)" + technique("fs()"),
         {{4, 4, 0, {32, 5, 5, 1}}, {4, 4, 1, {0, 0, 1, 1}}, {4, 4, 2, {1, 1, 0, 1}}, {4, 4, 3, {8, 8, 3, 4}}},
         nullptr, 1e-4f},
        {"LibraryRounding",
         "float4 fs() : COLOR { return float4(floor(-1.5), ceil(-1.5), abs(-2), clamp(5, 0, 3)) + float4(min(1, 2), "
         "max(1, 2), 0, 0) * 0; }\n" +
             technique("fs()"),
         {{1, 1, 0, {-2, -1, 2, 3}}}},
        {"LibraryTrigonometry",
         "float4 fs() : COLOR { return float4(sin(0), cos(0), tan(0), asin(1)); }\n" + technique("fs()"),
         {{1, 1, 0, {0, 1, 0, kPi / 2}}},
         nullptr, 1e-5f},
        {"Derivatives",
         "float4 fs(float2 uv : TEXCOORD0) : COLOR { return float4(ddx(uv.x), ddy(uv.y), ddx(uv.y), 1); }\n" +
             technique("fs()"),
         {{2, 2, 0, {0.125f, 0.125f, 0, 1}}}},
        {"SamplerProjectionLodBiasGradients",
         R"(sampler2D gTex = sampler_state { MinFilter = Nearest; MagFilter = Nearest; };
struct FOut { float4 c0 : COLOR0; float4 c1 : COLOR1; float4 c2 : COLOR2; float4 c3 : COLOR3; };
FOut fs()
{
    FOut o;
    o.c0 = tex2Dproj(gTex, float4(1.5, 0.5, 0, 2));     // (0.75, 0.25): right
    o.c1 = tex2Dlod(gTex, float4(0.25, 0.25, 0, 0));   // left
    o.c2 = tex2Dbias(gTex, float4(0.75, 0.25, 0, 0));  // right
    o.c3 = tex2D(gTex, float2(0.25, 0.75), float2(0, 0), float2(0, 0));  // with gradients: left
    return o;
}
)" + technique("fs()"),
         {{1, 1, 0, green}, {1, 1, 1, red}, {1, 1, 2, green}, {1, 1, 3, red}},
         [](CGeffect e, CGcontext, TestGL& gl) { useTexture(e, gl, "gTex"); }},
        {"WrapRepeat", wrapCase("Repeat"), {{1, 1, 0, red}, {1, 1, 1, green}},
         [](CGeffect e, CGcontext, TestGL& gl) { useTexture(e, gl, "gTex"); }},
        {"WrapClampToEdge", wrapCase("ClampToEdge"), {{1, 1, 0, green}, {1, 1, 1, green}},
         [](CGeffect e, CGcontext, TestGL& gl) { useTexture(e, gl, "gTex"); }},
        {"WrapMirroredRepeat", wrapCase("MirroredRepeat"), {{1, 1, 0, green}, {1, 1, 1, red}},
         [](CGeffect e, CGcontext, TestGL& gl) { useTexture(e, gl, "gTex"); }},
        {"WrapClampToBorder", wrapCase("ClampToBorder"), {{1, 1, 0, blue}, {1, 1, 1, blue}},
         [](CGeffect e, CGcontext, TestGL& gl) { useTexture(e, gl, "gTex"); }},
        {"UniformStructsArraysIntsAndBools",
         R"(struct Material { float3 tint; float gain; };
Material gMaterial = { {0.5, 0.25, 1}, 2 };
float gWeights[3] = {1, 2, 3};
int3 gCounts = {1, -2, 3};
bool gOn = false;
struct FOut { float4 c0 : COLOR0; float4 c1 : COLOR1; float4 c2 : COLOR2; };
FOut fs()
{
    FOut o;
    o.c0 = float4(gMaterial.tint * gMaterial.gain, 1);
    o.c1 = float4(gWeights[0], gWeights[1], gWeights[2], 1);
    o.c2 = float4(gCounts, gOn ? 1 : -1);
    return o;
}
)" + technique("fs()"),
         {{1, 1, 0, {2, 1, 4, 1}}, {1, 1, 1, {1, 2, 5, 1}}, {1, 1, 2, {1, -2, 3, 1}}},
         [](CGeffect e, CGcontext, TestGL&) {
             // Reaches a struct member by its dotted path. The initial gain of 2 would give (1,
             // 0.5, 2); with 4 the tint (0.5, 0.25, 1) becomes (2, 1, 4).
             cgSetParameter1f(cgGetNamedEffectParameter(e, "gMaterial.gain"), 4);
             // Changes the third weight from 3 to 5 through its element handle. The first two keep
             // their initial 1 and 2, which the same pixel checks.
             cgSetParameter1f(cgGetArrayParameter(cgGetNamedEffectParameter(e, "gWeights"), 2), 5);
             // A bool parameter is set through the integer setter. It turns the alpha of target 2
             // from -1 to 1.
             cgSetParameter1i(cgGetNamedEffectParameter(e, "gOn"), 1);
         }},
        {"SamplerArrays",
         R"(sampler2D gTextures[2];
struct FOut { float4 c0 : COLOR0; float4 c1 : COLOR1; };
FOut fs() { FOut o; o.c0 = tex2D(gTextures[0], float2(0.75, 0.25)); o.c1 = tex2D(gTextures[1], float2(0.25, 0.25)); return o; }
)" + technique("fs()"),
         {{1, 1, 0, green}, {1, 1, 1, blue}},
         [](CGeffect e, CGcontext, TestGL& gl) {
             // Each element is a sampler parameter of its own and takes its own texture.
             CGparameter array = cgGetNamedEffectParameter(e, "gTextures");
             // Element 0 is sampled at 0.75, the green column. With the two textures exchanged the
             // targets would read blue and red instead of green and blue.
             cgGLSetTextureParameter(cgGetArrayParameter(array, 0), makeTexture(gl));
             cgGLSetTextureParameter(cgGetArrayParameter(array, 1), makePlainTexture(gl, {0, 0, 1, 1}));
         }},
        {"GlstateReadsTheCurrentMatrices",
         "float4 fs() : COLOR { return mul(glstate.matrix.modelview[0], float4(0, 0, 0, 1)); }\n" + technique("fs()"),
         {{1, 1, 0, {1, 2, 3, 1}}},
         [](CGeffect, CGcontext, TestGL& gl) {
             // The same translation as in the state matrix case, again with the offset in the last
             // four values.
             const float translation[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
             gl.MatrixMode(GL_MODELVIEW);
             // The matrix stays loaded here, because no parameter holds a copy: the program refers
             // to the modelview matrix through glstate, so it has to be current when the pass is
             // drawn.
             gl.LoadMatrixf(translation);
         }},
        {"StructsAndOutParameters",
         R"(struct S { float a; float2 b; float sum() { return a + b.x + b.y; } };
void twice(in float x, out float doubled, inout float tripled) { doubled = 2 * x; tripled *= 3; }
float4 fs() : COLOR
{
    S s;
    s.a = 1;
    s.b = float2(2, 3);
    float d, t = 2;
    twice(4, d, t);
    return float4(s.sum(), d, t, s.b.y);
}
)" + technique("fs()"),
         {{1, 1, 0, {6, 8, 6, 3}}}},
        {"StaticGlobalsAndConstants",
         "static const float kScale = 2;\nstatic float gCounter = 3;\nfloat4 fs() : COLOR { gCounter += 1; return "
         "float4(kScale, gCounter, 0, 1); }\n" +
             technique("fs()"),
         {{1, 1, 0, {2, 4, 0, 1}}}},
        {"CompileArgumentsAreConstants",
         "float3 gColor = {0.25, 0.5, 1};\nfloat4 fs(uniform float k, uniform float3 c) : COLOR { return float4(c * k, "
         "k); }\n" +
             technique("fs(2, gColor)"),
         {{1, 1, 0, {0.5f, 1, 2, 2}}}},
        {"LoopsAndBranches",
         R"(float4 fs(float2 uv : TEXCOORD0) : COLOR
{
    float s = 0;
    for (int i = 0; i < 4; i++) s += i;
    int n = 0;
    while (n < 10) { n += 3; if (n > 5) break; }
    float side = uv.x < 0.5 ? -1 : 1;
    if (uv.y > 0.5) side *= 10;
    return float4(s, n, side, 1);
}
)" + technique("fs()"),
         {{1, 1, 0, {6, 6, -1, 1}}, {6, 1, 0, {6, 6, 1, 1}}, {6, 6, 0, {6, 6, 10, 1}}}},
        {"Discard",
         "float4 fs(float2 uv : TEXCOORD0) : COLOR { if (uv.x < 0.5) discard; return float4(1, 1, 1, 1); }\n" +
             technique("fs()"),
         {{1, 1, 0, cleared}, {6, 1, 0, {1, 1, 1, 1}}}},
        {"SeveralRenderTargets",
         R"(struct FOut { float4 c0 : COLOR0; float4 c1 : COLOR1; float4 c2 : COLOR2; float4 c3 : COLOR3; };
FOut fs() { FOut o; o.c0 = 0.25; o.c1 = 0.5; o.c2 = 0.75; o.c3 = 1; return o; }
)" + technique("fs()"),
         {{1, 1, 0, {0.25f, 0.25f, 0.25f, 0.25f}},
          {1, 1, 1, {0.5f, 0.5f, 0.5f, 0.5f}},
          {1, 1, 2, {0.75f, 0.75f, 0.75f, 0.75f}},
          {1, 1, 3, {1, 1, 1, 1}}}},
        {"BlendingBetweenPasses",
         R"(float4 first() : COLOR { return float4(0.5, 0, 0, 1); }
float4 second() : COLOR { return float4(0, 0.25, 0, 1); }
technique T {
    pass { VertexProgram = compile arbvp1 vs(); FragmentProgram = compile arbfp1 first(); }
    pass {
        VertexProgram = compile arbvp1 vs(); FragmentProgram = compile arbfp1 second();
        BlendEnable = true; BlendFunc = int2(One, One);
    }
}
)",
         {{1, 1, 0, {0.5f, 0.25f, 0, 2}}}},
        {"DepthTestBetweenPasses",
         R"(float4 first() : COLOR { return float4(0.5, 0, 0, 1); }
float4 second() : COLOR { return float4(0, 0.25, 0, 1); }
technique T {
    pass { VertexProgram = compile arbvp1 vs(); FragmentProgram = compile arbfp1 first(); DepthTestEnable = true; }
    pass {
        VertexProgram = compile arbvp1 vs(); FragmentProgram = compile arbfp1 second();
        DepthTestEnable = true; DepthFunc = Less;
    }
}
)",
         {{1, 1, 0, {0.5f, 0, 0, 1}}}},
        {"CullingFromAPass",
         "float4 fs() : COLOR { return 1; }\n" + technique("fs()", "CullFaceEnable = true; CullFace = Front;"),
         {{1, 1, 0, cleared}}},
        // A geometry program takes one primitive; the pass is drawn with it
        // and what the program emits reaches the fragment program.
        {"GeometryProgramOnTriangles",
         R"(TRIANGLE void gs(AttribArray<float4> position : POSITION)
{
    for (int i = 0; i < 3; i++) emitVertex(position[i] : POSITION, float2(0.25, 0.5) : TEXCOORD0);
}
)" + kUvColour + technique("fs()", "GeometryProgram = compile gp4gp gs();"),
         {{1, 1, 0, {0.25f, 0.5f, 0, 1}}, {6, 6, 0, {0.25f, 0.5f, 0, 1}}}},
        {"GeometryProgramOnTrianglesWithAdjacency",
         R"(TRIANGLE_ADJ void gs(AttribArray<float4> position : POSITION)
{
    for (int i = 0; i < 6; i += 2) emitVertex(position[i] : POSITION, float2(0.75, 0.25) : TEXCOORD0);
}
)" + kUvColour + technique("fs()", "GeometryProgram = compile gp4gp gs();"),
         {{1, 1, 0, {0.75f, 0.25f, 0, 1}}, {6, 6, 0, {0.75f, 0.25f, 0, 1}}}},
        // Each corner of the quad, drawn as a point, emits a triangle over
        // the framebuffer.
        {"GeometryProgramOnPoints",
         R"(POINT void gs(AttribArray<float4> position : POSITION)
{
    emitVertex(float4(-1, -1, 0, 1) : POSITION, float2(0.5, 0.5) : TEXCOORD0);
    emitVertex(float4(3, -1, 0, 1) : POSITION, float2(0.5, 0.5) : TEXCOORD0);
    emitVertex(float4(-1, 3, 0, 1) : POSITION, float2(0.5, 0.5) : TEXCOORD0);
}
)" + kUvColour + technique("fs()", "GeometryProgram = compile gp4gp gs();"),
         {{1, 1, 0, {0.5f, 0.5f, 0, 1}}, {6, 6, 0, {0.5f, 0.5f, 0, 1}}}},
        // The geometry program and the fragment program each sample a
        // texture of their own: both colours reach the pixel, so neither
        // program reads the other's texture unit.
        {"GeometryAndFragmentProgramsSampleTheirOwnTextures",
         R"(sampler2D gShape = sampler_state { MinFilter = Nearest; MagFilter = Nearest; };
sampler2D gPaint = sampler_state { MinFilter = Nearest; MagFilter = Nearest; };
TRIANGLE void gs(AttribArray<float4> position : POSITION)
{
    float4 shape = tex2Dlod(gShape, float4(0.5, 0.5, 0, 0));
    for (int i = 0; i < 3; i++) emitVertex(position[i] : POSITION, shape : TEXCOORD0);
}
float4 fs(float4 shape : TEXCOORD0) : COLOR { return shape + tex2D(gPaint, float2(0.5, 0.5)); }
)" + technique("fs()", "GeometryProgram = compile gp4gp gs();"),
         {{1, 1, 0, {0.25f, 0.5f, 0, 1}}, {6, 6, 0, {0.25f, 0.5f, 0, 1}}},
         [](CGeffect e, CGcontext, TestGL& gl) {
             // The two textures fill different channels and half of alpha each, so the sum (0.25,
             // 0.5, 0, 1) needs both. If both programs read this one, the pixel would be (0.5, 0,
             // 0, 1).
             cgGLSetTextureParameter(cgGetNamedEffectParameter(e, "gShape"), makePlainTexture(gl, {0.25f, 0, 0, 0.5f}));
             cgGLSetTextureParameter(cgGetNamedEffectParameter(e, "gPaint"), makePlainTexture(gl, {0, 0.5f, 0, 0.5f}));
         }},
        // TEXCOORD3 is nothing the vertex program writes: it reads (0, 0, 0, 1).
        {"VaryingNothingWrites", "float4 fs(float4 t : TEXCOORD3) : COLOR { return t; }\n" + technique("fs()"),
         {{1, 1, 0, {0, 0, 0, 1}}}},
        // A pixel's domain coordinate is its centre's place on the quad.
        {"TessellatedPatch", tessellation(true),
         {{1, 6, 0, {1.5f / 8, 6.5f / 8, 0.3f, 0.75f}}, {6, 1, 0, {6.5f / 8, 1.5f / 8, 0.3f, 0.75f}}},
         nullptr, 1e-4f},
        // Without a vertex program the attributes reach the control program
        // as they are.
        {"TessellatedPatchWithoutAVertexProgram", tessellation(false),
         {{4, 3, 0, {4.5f / 8, 3.5f / 8, 0.3f, 0.75f}}},
         nullptr, 1e-4f},
        // A uniform buffer block's members are parameters like any other:
        // what cgSetParameter gives them is what the program reads, with no
        // buffer bound by the client.
        {"UniformBufferBlockMembersSetThroughParameters",
         R"(struct Lamp { bool on; float3 colour; };
uniform Tints { float4 base; float scale; Lamp lamps[2]; } tints : BUFFER[0];
float4 fs() : COLOR
{
    float4 c = tints.base * tints.scale;
    for (int i = 0; i < 2; i++)
        if (tints.lamps[i].on) c.rgb += tints.lamps[i].colour;
    return c;
}
)" + technique("fs()"),
         {{1, 1, 0, {0.25f * 2 + 0.125f, 0.5f * 2, 0.125f * 2 + 0.5f, 1 * 2}}},
         [](CGeffect e, CGcontext, TestGL&) {
             // base * scale is (0.5, 1, 0.25, 2), and lamp 1 then adds (0.125, 0, 0.5) to the
             // colour, which makes (0.625, 1, 0.75, 2).
             cgSetParameter4f(cgGetNamedEffectParameter(e, "tints.base"), 0.25f, 0.5f, 0.125f, 1);
             cgSetParameter1f(cgGetNamedEffectParameter(e, "tints.scale"), 2);
             // Switches on the second lamp alone. The first is left at its initial value, which
             // the expected colour takes to be off.
             cgSetParameter1i(cgGetNamedEffectParameter(e, "tints.lamps[1].on"), 1);
             cgSetParameter3f(cgGetNamedEffectParameter(e, "tints.lamps[1].colour"), 0.125f, 0, 0.5f);
             // A colour large enough to spoil the pixel if lamp 0 were counted, or if the members
             // of the two lamps were mixed up in the block's layout.
             cgSetParameter3f(cgGetNamedEffectParameter(e, "tints.lamps[0].colour"), 100, 100, 100);  // off
         }},
        {"InterfaceArraySpecialisedThroughConnections",
         R"(interface Light { float3 illuminate(float3 n); };
struct SLightSpot : Light { float3 color; float3 illuminate(float3 n) { return color; } };
struct SLightPoint : Light { float3 color; float3 illuminate(float3 n) { return color * 0.5; } };
Light lights[];
float4 fs() : COLOR
{
    float3 c = 0;
    for (int i = 0; i < lights.length; i++) c += lights[i].illuminate(float3(0, 0, 1));
    return float4(c, 1);
}
)" + technique("fs()"),
         {{1, 1, 0, {0.25f, 0.5f, 0, 1}}},
         [](CGeffect e, CGcontext context, TestGL&) {
             // The struct types are looked up in the effect that declares them, while the
             // parameters made from them belong to the context and not to the effect.
             CGparameter spot = cgCreateParameter(context, cgGetNamedUserType(e, "SLightSpot"));
             CGparameter point = cgCreateParameter(context, cgGetNamedUserType(e, "SLightPoint"));
             // `lights` is declared without a size. This array of two gives it one once they are
             // connected, and lights.length in the shader's loop follows from that.
             CGparameter array = cgCreateParameterArray(context, cgGetNamedUserType(e, "Light"), 2);
             // The source comes first and the destination second. Connecting a struct to an
             // interface element chooses whose illuminate that element calls.
             cgConnectParameter(spot, cgGetArrayParameter(array, 0));
             cgConnectParameter(point, cgGetArrayParameter(array, 1));
             // Joins the finished array to the effect's own parameter. This has to happen before
             // validation, as the program needs to know the number and the types of its lights.
             cgConnectParameter(array, cgGetNamedEffectParameter(e, "lights"));
             // The values are set on the source structs and must reach the program through two
             // connections. The spot gives (0.25, 0, 0) and the point halves (0, 1, 0), so the sum
             // is (0.25, 0.5, 0). If both were treated as spots, green would be 1.
             cgSetParameter3f(cgGetNamedStructParameter(spot, "color"), 0.25f, 0, 0);
             cgSetParameter3f(cgGetNamedStructParameter(point, "color"), 0, 1, 0);
         }},
    };
    return all;
}

// GLTest supplies the context, the GL layer and the drawing helpers; the parameter interface
// supplies the row through GetParam. GoogleTest makes a new fixture object for each row.
class RenderTable : public GLTest, public ::testing::WithParamInterface<RenderCase> {};

// Takes one row from text to pixels. The order matters: the effect must exist before setup can
// find its parameters, setup must be done before validation, and the clear must come before the
// draw.
TEST_P(RenderTable, DrawsWhatTheLanguageMeans)
{
    const RenderCase& c = GetParam();
    CGeffect e = compile(kVertex + c.effect);
    // Stops the test here on a failed compile, so that setup is not handed a null effect.
    ASSERT_NE(e, nullptr);
    if (c.setup) c.setup(e, context, gl);
    // Every row's effect declares a single technique, so the first is the one to draw.
    CGtechnique t = cgGetFirstTechnique(e);
    if (!cgValidateTechnique(t)) {
        const std::string why = listing();
        // The listing decides between a skip and a failure by a plain text search: one that
        // mentions OpenGL fails the test, and one that does not counts as something the back end
        // cannot translate. Rewording those messages can therefore move a row from one outcome to
        // the other.
        if (why.find("OpenGL") == std::string::npos)
            GTEST_SKIP() << "the GLSL back end does not translate this effect yet: " << why;
        FAIL() << why;
    }
    // Gives the pixels a known start, so those that a discard or a culled quad leaves alone
    // compare equal to `cleared`.
    clear();
    drawTechnique(t);
    // GL holds an error until it is asked for, so this can also catch one raised while setup made
    // its textures.
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    // A wrong pixel does not end the loop, so one run reports every pixel and target that is off.
    for (const Expectation& x : c.expect)
        expectPixel(pixel(x.x, x.y, x.target), x.value, c.tolerance,
                    "pixel (" + std::to_string(x.x) + ", " + std::to_string(x.y) + ") of target " +
                        std::to_string(x.target));
    // A Cg call can fail without stopping the test or changing the pixels that are checked. The
    // error count brings that to light.
    EXPECT_EQ(errorCount(), 0) << listing();
}

// A program state that indexes an array of programs: changing the index
// between two cgSetPassState calls draws with the other program.
class ProgramArrayRender : public GLTest {};

// Draws four times with one validated technique, changing nothing but the index. Each step checks
// which program the pass reports and then the colour it draws.
TEST_F(ProgramArrayRender, EachPassStateDrawsWithTheProgramTheIndexSelectsThen)
{
    // The three programs have three different profiles, so the profile alone tells which was
    // selected, even though two of them share the function `scaled`.
    CGeffect e = compile(kVertex + R"(
float4 tint = float4(0.25, 0.5, 0.75, 1);
float4 scaled(uniform float k) : COLOR { return tint * k; }
float4 swapped() : COLOR { return tint.wzyx; }
pixelshader shades[3] = { compile arbfp1 scaled(2), compile glslf swapped(), compile fp40 scaled(0.5) };
int select = 1;
technique T { pass { VertexProgram = compile arbvp1 vs(); FragmentProgram = (shades[select]); } }
)");
    CGtechnique t = cgGetFirstTechnique(e);
    ASSERT_TRUE(cgValidateTechnique(t)) << listing();
    // Repeats the effect's tint for the arithmetic below. Its four components all differ, so the
    // reversed order of `swapped` shows in the result.
    const std::array<float, 4> tint{0.25f, 0.5f, 0.75f, 1};
    // Scales alpha too, as the shader does: times(2) is (0.5, 1, 1.5, 2).
    auto times = [&](float k) { return std::array<float, 4>{tint[0] * k, tint[1] * k, tint[2] * k, tint[3] * k}; };
    struct Step {
        int select;
        std::array<float, 4> colour;
        CGprofile profile;
    };
    // Starts with the index the effect declares, moves to each of the other programs, and then
    // returns to 0, so going back to a program that was already used is covered as well.
    const Step steps[] = {
        {1, {tint[3], tint[2], tint[1], tint[0]}, CG_PROFILE_GLSLF},
        {0, times(2), CG_PROFILE_ARBFP1},
        {2, times(0.5f), CG_PROFILE_FP40},
        {0, times(2), CG_PROFILE_ARBFP1},
    };
    for (const Step& step : steps) {
        // The technique is not validated again after the index changes. The pass has to pick up
        // the new program from the parameter alone.
        cgSetParameter1i(cgGetNamedEffectParameter(e, "select"), step.select);
        // Asked before the draw, so the pass must already answer with the newly selected program
        // and not with the one drawn last.
        EXPECT_EQ(cgGetProgramProfile(cgGetPassProgram(cgGetFirstPass(t), CG_FRAGMENT_DOMAIN)), step.profile);
        // Removes the previous step's colour. Otherwise a draw that did nothing could leave an old
        // pixel to be compared.
        clear();
        drawTechnique(t);
        expectPixel(pixel(3, 4), step.colour, 1e-5f, "select " + std::to_string(step.select));
    }
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(errorCount(), 0) << listing();
}

// cases() runs when the tests are registered, before any fixture has set up GL. That is why rows
// carry their GL and Cg calls in setup functions and do not make them while the table is built.
INSTANTIATE_TEST_SUITE_P(SmallEffects, RenderTable, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<RenderCase>& info) { return std::string(info.param.name); });

}  // namespace
