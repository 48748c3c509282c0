// Programs that cannot be translated: ok is false and the listing names
// the Cg file and line, whatever the cause. Nothing throws.
#include "EmitTestSupport.h"

using namespace emittest;

namespace {

// One failing translation per row. The source is a whole effect held in a string, so a row needs
// no file on disk.
struct ErrorCase {
    // Names the row in the failure messages, since all rows run inside one test.
    const char* what;
    const char* source;
    // Technique, pass and state assignment, then optionally an element of an array of programs.
    // Leaving the fourth value out is not the same as 0: {0, 0, 0, 0} asks for an element and
    // fails on a state that indexes no array, while {0, 0, 0} suits such a state.
    cgfx::ProgramSite site;
    cgfx::GlslDialect dialect;
    // Matched as a substring, so a row may leave out what comes before, such as the file name in
    // the front-end case.
    const char* listing;  // expected within the listing
};

const ErrorCase kCases[] = {
    {"Direct3D profile", "float4 f() : COLOR { return 1; }\ntechnique T { pass P { PixelShader = compile ps_2_0 f(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(2) : error C3001: profile 'ps_2_0' is not an OpenGL profile"},
    {"profile of another domain", "float4 f() : COLOR { return 1; }\ntechnique T { pass P { VertexProgram = compile arbfp1 f(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(2) : error C3001: profile 'arbfp1' does not suit this program state"},
    {"discard in a vertex program", "float4 f(float4 p : POSITION) : POSITION {\n  if (p.x < 0)\n    discard;\n  return p; }\n"
     "technique T { pass P { VertexProgram = compile arbvp1 f(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(3) : error C3001: discard in a program that is not a fragment program"},
    {"1D sampler in ES", "sampler1D s;\nfloat4 f(float u : TEXCOORD0) : COLOR {\n  return tex1D(s, u); }\n"
     "technique T { pass P { FragmentProgram = compile arbfp1 f(); } }",
     {0, 0, 0}, kEs, "effect.cgfx(1) : error C3001: a 1D sampler needs the desktop dialect"},
    {"array of arrays in ES", "float4 f(float u : TEXCOORD0) : COLOR {\n  float a[2][2] = {{1, 2}, {3, u}};\n  return a[1][1]; }\n"
     "technique T { pass P { FragmentProgram = compile arbfp1 f(); } }",
     {0, 0, 0}, kEs, "effect.cgfx(2) : error C3001: an array of arrays needs the desktop dialect"},
    {"vertex input without an attribute", "float4 f(float4 p : POSITION,\n  float4 w : WPOS) : POSITION { return p + w; }\n"
     "technique T { pass P { VertexProgram = compile arbvp1 f(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(2) : error C3001: vertex input semantic WPOS names no attribute"},
    {"varying input without a semantic", "struct V { float4 c; };\nfloat4 f(V v) : COLOR { return v.c; }\n"
     "technique T { pass P { FragmentProgram = compile arbfp1 f(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(1) : error C3001: 'c' has no semantic"},
    {"geometry program in ES", "TRIANGLE void g(AttribArray<float4> p : POSITION) { emitVertex(p[0] : POSITION); }\n"
     "technique T { pass P { GeometryProgram = compile gp4gp g(); } }",
     {0, 0, 0}, kEs, "effect.cgfx(2) : error C3001: a geometry program needs the desktop dialect"},
    {"emitVertex outside a geometry program", "void f(float4 p : POSITION) {\n  emitVertex(p : POSITION); }\n"
     "technique T { pass P { VertexProgram = compile gp4vp f(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(2) : error C3001: emitVertex() in a program that is not a geometry program"},
    {"emitVertex argument without a semantic", "TRIANGLE void g(AttribArray<float4> p : POSITION) {\n  float4 q = p[1];\n"
     "  emitVertex(q); }\ntechnique T { pass P { GeometryProgram = compile gp4gp g(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(3) : error C3001: an emitVertex() argument without a semantic"},
    {"tessellation entry without a patch size", "QUADS void e(float2 uv : UV, out float4 p : POSITION) { p = uv.xyxy; }\n"
     "technique T { pass P { TessellationEvaluationProgram = compile gp5tep e(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(2) : error C3001: a tessellation program's entry needs PATCH_n"},
    {"patch larger than OpenGL takes", "PATCH_33\nvoid c(in AttribArray<float4> p : POSITION, out float4 o : POSITION) { o = p[0]; }\n"
     "technique T { pass P { TessellationControlProgram = compile gp5tcp c(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(1) : error C3001: a patch has 1 to 32 vertices, not PATCH_33"},
    {"per-vertex tessellation input that is no AttribArray", "PATCH_4 void c(in float4 p : TEXCOORD0,\n"
     "  out float4 o : POSITION) { o = p; }\ntechnique T { pass P { TessellationControlProgram = compile gp5tcp c(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(1) : error C3001: tessellation control input semantic TEXCOORD0 is not translated"},
    {"ATTR6 between programs", "float4 f(float4 p : POSITION,\n  out float4 a : ATTR6) : POSITION { a = p; return p; }\n"
     "technique T { pass P { VertexProgram = compile gp5vp f(); } }",
     {0, 0, 0}, kDesktop, "effect.cgfx(2) : error C3001: vertex output semantic ATTR6 is not a varying"},
    {"state that holds no program", "technique T { pass P { VertexProgram = NULL; } }", {0, 0, 0}, kDesktop,
     "effect.cgfx(1) : error C3001: the program state holds no compile expression"},
    {"element of a state that indexes no array", "float4 f() : COLOR { return 1; }\n"
     "technique T { pass P { FragmentProgram = compile arbfp1 f(); } }",
     {0, 0, 0, 0}, kDesktop, "effect.cgfx(2) : error C3001: the program state indexes no array of programs"},
    {"element past the program array", "float4 f() : COLOR { return 1; }\nint i = 0;\n"
     "pixelshader ps[2] = { compile arbfp1 f(), compile fp40 f() };\ntechnique T { pass P { FragmentProgram = (ps[i]); } }",
     {0, 0, 0, 2}, kDesktop, "effect.cgfx(4) : error C3001: the program array has no compile expression at index 2"},
    {"site past the passes", "float4 f() : COLOR { return 1; }\ntechnique T { pass P { FragmentProgram = compile arbfp1 f(); } }",
     {0, 1, 0}, kDesktop, "effect.cgfx : error C3001: no such technique, pass or state assignment"},
    {"not a program state", "technique T { pass P { DepthTestEnable = true; } }", {0, 0, 0}, kDesktop,
     "effect.cgfx(1) : error C3001: 'DepthTestEnable' is not a program state"},
    {"front-end error", "float4 f() : COLOR { return undeclared; }\ntechnique T { pass P { FragmentProgram = compile arbfp1 f(); } }",
     {0, 0, 0}, kDesktop, "(1) : error C1200: undeclared identifier 'undeclared'"},
};

}  // namespace

TEST(TranslationErrors, AreListedWithTheCgFileAndLine)
{
    // The checks in this loop are EXPECT, not ASSERT, so one failing row does not keep the later
    // ones from running.
    for (const ErrorCase& c : kCases) {
        const cgfx::TranslatedProgram t = translate(c.source, c.site, c.dialect);
        EXPECT_FALSE(t.ok) << c.what;
        // A failed translation must not hand over partial text that a caller could go on to
        // compile.
        EXPECT_TRUE(t.glsl.empty()) << c.what;
        // Prints the whole listing on failure, which shows whether the message, the file or just
        // the line differs.
        EXPECT_NE(t.listing.find(c.listing), std::string::npos) << c.what << ": " << t.listing;
    }
}

// Translates one request twice and changes nothing but the flag. The second run shows that the
// source itself is translatable, so the refusal in the first comes from the flag.
TEST(TranslationErrors, GeometryProgramsAreWrittenOnlyWhenAskedFor)
{
    const std::string source = "TRIANGLE void g(AttribArray<float4> p : POSITION) { emitVertex(p[0] : POSITION); }\n"
                               "technique T { pass P { GeometryProgram = compile gp4gp g(); } }";
    cgfx::TranslationRequest r = request(source, kDesktop);
    // Set explicitly, so the test does not depend on the default of the request.
    r.geometryPrograms = false;
    const cgfx::TranslatedProgram refused = cgfx::translateProgram(r);
    EXPECT_FALSE(refused.ok);
    EXPECT_NE(refused.listing.find("effect.cgfx(2) : error C3001: geometry programs are not translated for this caller"),
              std::string::npos)
        << refused.listing;
    r.geometryPrograms = true;
    EXPECT_TRUE(cgfx::translateProgram(r).ok);
}

TEST(TranslationErrors, AnIncludedFileIsNamedInTheListing)
{
    ScratchDir dir;
    dir.write("lib/helpers.cgh", "float4 helper(float4 p)\n{\n    if (p.x > 0) discard;\n    return p;\n}\n");
    // The entry is compiled as a vertex program, which is what makes the discard in the helper an
    // error.
    const std::string source = "#include \"helpers.cgh\"\nfloat4 f(float4 p : POSITION) : POSITION { return helper(p); }\n"
                               "technique T { pass P { VertexProgram = compile arbvp1 f(); } }\n";
    cgfx::TranslationRequest r = request(source, kDesktop, dir.file("main.cgfx"));
    // Needed for the #include to resolve. Without it the translation could fail for another
    // reason, and ok alone would not show the difference.
    r.includeDirectories = {dir.file("lib")};
    const cgfx::TranslatedProgram t = cgfx::translateProgram(r);
    EXPECT_FALSE(t.ok);
    // Starts at the file name and leaves open which directory the listing puts before it.
    EXPECT_NE(t.listing.find("helpers.cgh(3) : error C3001: discard in a program that is not a fragment program"),
              std::string::npos)
        << t.listing;
}
