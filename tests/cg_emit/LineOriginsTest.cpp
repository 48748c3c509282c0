// The Cg file and line of each GLSL line, which OpenGL's logs are read
// against: statements, declarations and included code keep theirs, what
// the back end adds has none, and the map covers every line of the text.
#include <algorithm>

#include "EmitTestSupport.h"

using namespace emittest;

namespace {

// The 1-based number of the GLSL line holding `needle`, 0 when none does.
int lineHolding(const std::string& glsl, const std::string& needle)
{
    // Takes the first match, so a needle that occurs more than once reports its earliest line. A
    // needle ending in a line break, such as the one for the header of fp, cannot match a line
    // where a semicolon follows the closing bracket.
    const std::size_t at = glsl.find(needle);
    if (at == std::string::npos) return 0;
    int line = 1;
    for (std::size_t k = 0; k < at; ++k) line += glsl[k] == '\n';
    return line;
}

// Gives an origin as text, so that one string comparison checks file and line together and a
// failure prints both. A mapped line gives "effect.cgfx(5)", a negative file index gives "none",
// and a line number outside the vector gives a text that equals no expected origin.
std::string originText(const cgfx::TranslatedProgram& t, int glslLine)
{
    if (glslLine < 1 || static_cast<std::size_t>(glslLine) > t.lineOrigins.size()) return "out of the map";
    const cgfx::CgLine& o = t.lineOrigins[static_cast<std::size_t>(glslLine - 1)];
    if (o.file < 0) return "none";
    // Keeps the file name alone, so the expected text need not know the scratch directory.
    return std::filesystem::path(t.sourceFiles.at(static_cast<std::size_t>(o.file))).filename().string() + "(" +
           std::to_string(o.line) + ")";
}

}  // namespace

TEST(LineOrigins, EachGlslLineNamesTheCgLineItWasWrittenFor)
{
    ScratchDir dir;
    // Must be on disk before the translation, which resolves the #include. The effect itself is
    // passed as a string, with a path in the same directory.
    dir.write("lib.cgh",
              "float4 brighter(float4 c)\n"   // 1
              "{\n"                           // 2
              "    return c * 2;\n"           // 3
              "}\n");
    const std::string source =
        "#include \"lib.cgh\"\n"                                            // 1
        "float4 tint;\n"                                                    // 2
        "struct Pair { float4 a;\n"                                         // 3
        "              float4 b; };\n"                                      // 4
        "float4 fp(float4 c : COLOR0) : COLOR\n"                            // 5
        "{\n"                                                               // 6
        "    Pair p;\n"                                                     // 7
        "    p.a = brighter(c);\n"                                          // 8
        "    if (c.x > 0.5)\n"                                              // 9
        "        p.a =\n"                                                   // 10
        "            tint;\n"                                               // 11
        "    return p.a;\n"                                                 // 12
        "}\n"                                                               // 13
        "technique T { pass P { FragmentProgram = compile arbfp1 fp(); } }\n";
    for (const cgfx::GlslDialect& d : {kDesktop, kEs}) {
        SCOPED_TRACE(dialectName(d));
        cgfx::TranslationRequest r = request(source, d, dir.file("effect.cgfx"));
        const cgfx::TranslatedProgram t = cgfx::translateProgram(r);
        ASSERT_TRUE(t.ok) << t.listing;
        // The first occurrence of each needle must be on the line it stands for, since
        // lineHolding() looks no further.
        const std::pair<const char*, const char*> cases[] = {
            {"uniform vec4 tint;", "effect.cgfx(2)"},
            {"struct Pair", "effect.cgfx(3)"},
            {"vec4 b;", "effect.cgfx(4)"},
            {"vec4 fp(vec4 c)\n", "effect.cgfx(5)"},
            {"Pair p;", "effect.cgfx(7)"},
            {"p.a = brighter(c);", "effect.cgfx(8)"},
            {"if (", "effect.cgfx(9)"},
            {"p.a = tint;", "effect.cgfx(10)"},  // a statement over two lines: its first
            {"return p.a;", "effect.cgfx(12)"},
            {"vec4 brighter(vec4 c)\n", "lib.cgh(1)"},
            {"return (c * 2", "lib.cgh(3)"},
            {"#version", "none"},
            {"void main()", "none"},
            {"_out_COLOR0 = ", "none"},
        };
        for (const auto& [needle, origin] : cases) {
            const int line = lineHolding(t.glsl, needle);
            ASSERT_GT(line, 0) << needle << "\n" << t.glsl;
            EXPECT_EQ(originText(t, line), origin) << needle << "\n" << t.glsl;
        }
        ASSERT_EQ(t.glsl.back(), '\n');
        // Line breaks can stand for lines here because the text was just checked to end in one.
        // Lines without a Cg origin need their entry too, or the index of each later line would
        // shift.
        EXPECT_EQ(t.lineOrigins.size(), static_cast<std::size_t>(std::count(t.glsl.begin(), t.glsl.end(), '\n')));
        EXPECT_EQ(t.glsl.find('\x1f'), std::string::npos) << "no mark is left in the text";
    }
}

TEST(LineOrigins, AFailedTranslationHasNoMap)
{
    const cgfx::TranslatedProgram t =
        translate("float4 fp() : COLOR { return undefinedThing; }\n"
                  "technique T { pass P { FragmentProgram = compile arbfp1 fp(); } }\n",
                  {0, 0, 0}, kDesktop);
    // The undeclared name makes the translation fail, and the map must then be empty rather than
    // partly filled.
    EXPECT_FALSE(t.ok);
    EXPECT_TRUE(t.lineOrigins.empty());
}
