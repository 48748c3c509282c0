// OpenGL's compile logs read against the Cg source: each drivers' form of a
// log line that names a GLSL line becomes a listing line at the Cg file and
// line, and a shader that llvmpipe refuses is listed that way.
#include <string>

#include "GLTestSupport.h"
#include "gl/InfoLogListing.h"

namespace {

// Four GLSL lines: one the back end adds, one from the effect, one from an
// included file, and main().
cgfx::TranslatedProgram mappedProgram(const std::string& effectPath)
{
    cgfx::TranslatedProgram p;
    p.glsl = "#version 450\nuniform vec4 tint;\nvec4 shade() { return tint; }\nvoid main() { }\n";
    p.sourceFiles = {effectPath, "lib.cgh"};
    p.lineOrigins = {{-1, 0}, {0, 12}, {1, 3}, {-1, 0}};
    return p;
}

}  // namespace

TEST(InfoLogListing, EachDriversFormBecomesACgListingLine)
{
    const cgfx::TranslatedProgram program = mappedProgram("effect.cgfx");
    const std::pair<const char*, const char*> cases[] = {
        // Mesa
        {"0:2(6): error: `tint' redeclared",
         "effect.cgfx(12) : error: `tint' redeclared [GLSL line 2]\n    | uniform vec4 tint;\n"},
        {"0:3(16): warning: unused",  //
         "lib.cgh(3) : warning: unused [GLSL line 3]\n    | vec4 shade() { return tint; }\n"},
        // string(line) : ...
        {"0(2) : error C1008: undefined variable \"x\"",
         "effect.cgfx(12) : error C1008: undefined variable \"x\" [GLSL line 2]\n    | uniform vec4 tint;\n"},
        // severity first
        {"ERROR: 0:3: 'x' : undeclared identifier",
         "lib.cgh(3) : error: 'x' : undeclared identifier [GLSL line 3]\n    | vec4 shade() { return tint; }\n"},
        {"WARNING: 0:2: 'tint' : unused", "effect.cgfx(12) : warning: 'tint' : unused [GLSL line 2]\n    | uniform vec4 tint;\n"},
        {"ERROR: 0:2: 'x' : undeclared\r", "effect.cgfx(12) : error: 'x' : undeclared [GLSL line 2]\n    | uniform vec4 tint;\n"},
        // code the back end adds, and lines past the text
        {"0:4(1): error: main() broke",
         "effect.cgfx : error: main() broke [GLSL line 4, no Cg line: code the back end adds]\n    | void main() { }\n"},
        {"0:99(1): error: far", "effect.cgfx : error: far [GLSL line 99, no Cg line: code the back end adds]\n"},
        {"0:0(0): error: before", "effect.cgfx : error: before [GLSL line 0, no Cg line: code the back end adds]\n"},
        // lines that name no GLSL line are kept
        {"error: linking failed", "error: linking failed\n"},
        {"0:2 error without a column", "0:2 error without a column\n"},
        {"", ""},
    };
    for (const auto& [log, listing] : cases) EXPECT_EQ(cgfx::listingOfCompileLog(log, program), listing) << log;

    // A log of several lines keeps their order.
    EXPECT_EQ(cgfx::listingOfCompileLog("0:2(1): error: a\nnote\n0:3(1): error: b\n", program),
              "effect.cgfx(12) : error: a [GLSL line 2]\n    | uniform vec4 tint;\nnote\n"
              "lib.cgh(3) : error: b [GLSL line 3]\n    | vec4 shade() { return tint; }\n");
}

TEST(InfoLogListing, AnEffectMadeFromABufferListsLinesLikeTheCompiler)
{
    const cgfx::TranslatedProgram program = mappedProgram("");
    EXPECT_EQ(cgfx::listingOfCompileLog("0:2(6): error: bad", program),
              "(12) : error: bad [GLSL line 2]\n    | uniform vec4 tint;\n");
    EXPECT_EQ(cgfx::listingOfCompileLog("0:1(1): error: bad", program),
              "error: bad [GLSL line 1, no Cg line: code the back end adds]\n    | #version 450\n");
    // A program without a map (a hand translation) has no Cg lines.
    cgfx::TranslatedProgram unmapped;
    unmapped.glsl = "void main() { }\n";
    EXPECT_EQ(cgfx::listingOfCompileLog("0:1(1): error: bad", unmapped),
              "error: bad [GLSL line 1, no Cg line: code the back end adds]\n    | void main() { }\n");
}

class RefusedProgramListing : public GLTest {};

// The back end passes a constant index past the end of an array through;
// OpenGL refuses it, and the listing names the Cg line of the index.
TEST_F(RefusedProgramListing, NamesTheCgLineOfWhatOpenGLRefused)
{
    CGeffect e = compile(R"(float4 vs(float4 p : POSITION) : POSITION { return p; }
float4 pick(float4 c[2])
{
    return c[3];
}
float4 fs() : COLOR
{
    float4 colours[2] = { float4(1, 0, 0, 1), float4(0, 1, 0, 1) };
    return pick(colours);
}
technique T { pass P { VertexProgram = compile arbvp1 vs(); FragmentProgram = compile arbfp1 fs(); } }
)");
    EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(e)));
    const std::string text = listing();
    EXPECT_NE(text.find("OpenGL refused the fragment program 'fs' (arbfp1)"), std::string::npos) << text;
    EXPECT_NE(text.find("\n(4) : error"), std::string::npos) << text;
    EXPECT_NE(text.find("[GLSL line "), std::string::npos) << text;
    EXPECT_NE(text.find("    |     return c[3];"), std::string::npos) << text;
    EXPECT_EQ(errorCount(), 0);
}
