// An effect file compiles the same from any working directory: its
// #includes are looked for beside it (and in the client's include
// directories). Errors name the author's file and line even when light code
// was written into the marker blocks above them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <TEQVisShader.h>

#include "GenerationSupport.h"
#include "ReadFile.h"

using namespace gentest;

namespace {

// Two bits per light, and the value 3 is a directional light, so sixteen set bits make eight of
// them.
constexpr unsigned int kEightLights = 0xFFFFu;  // eight directional lights

// Line 12 uses a name nobody declares, in a global initialiser.
const char* const kLitEffect =
    "//ZORVA_LAMPS{\n"                                                  // 1
    "//ZORVA_LAMPS}\n"                                                  // 2
    "float4 shade(float4 c : COLOR\n"                                   // 3
    "//ZORVA_FPLIGHTSVARS{\n"                                           // 4
    "//ZORVA_FPLIGHTSVARS}\n"                                           // 5
    ") : COLOR\n"                                                       // 6
    "{\n"                                                               // 7
    "  float4 res = c;\n"                                               // 8
    "  return res;\n"                                                   // 9
    "}\n"                                                               // 10
    "technique T { pass P { FragmentProgram = compile arbfp1 shade(); } }\n"  // 11
    "float4 broken = undeclaredThing;\n";                               // 12

// Also used in failure messages, so a shader that has no effect gives an empty text and no null
// pointer is followed.
std::string listingOf(const TEQShader& shader)
{
    return shader.GetEffect() ? shader.GetEffect()->GetCompileListing().CastToCharPtr() : "";
}

class AuthorLines : public ::testing::Test {
protected:
    // The generator's texts are static, so a change made by one test would otherwise reach the
    // tests after it.
    void TearDown() override { TEQShaderEffect::initCodeGeneratorStrings(); }  // texts a test changed
    // Must be declared before teqTemp, which reads its path: members are initialised in the order
    // of their declaration.
    ScratchDir temp;
    ScopedEnv teqTemp{"TEQTemp", temp.str()};
};

TEST_F(AuthorLines, ErrorBelowGeneratedLightCodeNamesTheAuthorsLine)
{
    ScratchDir dir;
    const std::string path = dir.write("lit.cgfx", kLitEffect).string();
    TEQShader shader;
    shader.setFileName(TEQString(path.c_str()));
    // The light model is set before Generate because it decides what is written into the marker
    // blocks.
    shader.updateLightModel(kEightLights);
    EXPECT_FALSE(shader.Generate());
    const std::string listing = listingOf(shader);
    // Compared whole, so there must be exactly this one error, with the path as it was given and
    // the line counted in the author's text.
    EXPECT_EQ(listing, path + "(12) : error C1200: undeclared identifier 'undeclaredThing'\n");
    EXPECT_NE(readFile(temp.path() / "TEQCGFX_Errors.txt").find(listing), std::string::npos)
        << "the compile log has the same lines";
    // The completed source holds the light code: line 12 went far down.
    const std::string completed = shader.GetEffect()->_source.CastToCharPtr();
    // The author wrote 12 lines. More than 80 line ends prove that light code really was inserted
    // above the error, so the 12 in the listing had to be mapped back and was not simply the
    // compiler's own count.
    EXPECT_GT(std::count(completed.begin(), completed.end(), '\n'), 80);
}

TEST_F(AuthorLines, ErrorInsideGeneratedCodeNamesItsBlock)
{
    // The light calls go where nothing declares their arguments.
    const std::string source = std::string("float4 f() : COLOR\n{\n  float4 res = 0;\n") +
                               "//ZORVA_FPLIGHTCALLS{\n//ZORVA_FPLIGHTCALLS}\n  return res;\n}\n"
                               "technique T { pass P { FragmentProgram = compile arbfp1 f(); } }\n";
    TEQShader shader;
    ScratchDir dir;
    shader.setFileName(TEQString(dir.write("calls.cgfx", source).string().c_str()));
    shader.updateLightModel(kEightLights);
    EXPECT_FALSE(shader.Generate());
    const std::string listing = listingOf(shader);
    EXPECT_NE(listing.find("calls.cgfx(4) : error C1200: in the light code generated after //ZORVA_FPLIGHTCALLS{ "
                           "(its line 1): undeclared identifier 'LightPos0'\n"),
              std::string::npos)
        << listing;
    EXPECT_NE(listing.find("calls.cgfx(4) : error C1200: in the light code generated after //ZORVA_FPLIGHTCALLS{ "
                           "(its line 8): undeclared identifier 'LightPos7'\n"),
              std::string::npos)
        << listing;
}

// A client's pattern without a line end: the end marker shares the last
// generated line, and the lines after it are still the author's.
TEST_F(AuthorLines, GeneratedTextWithoutALineEndKeepsTheLinesAfterIt)
{
    // Starts from the default texts, so the pattern below is the only one that differs.
    TEQShaderEffect::initCodeGeneratorStrings();
    // The number of the light takes the place of %d, giving lamp0 to lamp7 for eight lights. With
    // no line end in the pattern, they all run on in one line.
    TEQShaderEffect::_repl_parms = "float4 lamp%d; ";
    EffectHolder effect;
    effect->setBuffer("float a;\n//ZORVA_LAMPS{\n//ZORVA_LAMPS}\nfloat b;\nfloat c = missing;\n");
    effect->updateLightModel(kEightLights);
    EXPECT_EQ(effect->Generate(), nullptr);
    // The faulty declaration is the fifth line of the buffer, counting both marker lines. A buffer
    // has no file name, so the message begins with the bracket.
    EXPECT_STREQ(effect->GetCompileListing().CastToCharPtr(), "(5) : error C1200: undeclared identifier 'missing'\n");
    // Confirms the case under test: the text of the last light is followed directly by the end
    // marker.
    EXPECT_NE(std::string(effect->_source.CastToCharPtr()).find("float4 lamp7; //ZORVA_LAMPS}\n"), std::string::npos);
}

TEST_F(AuthorLines, BufferEffectsKeepTheirUnnamedLines)
{
    EffectHolder effect;
    effect->setBuffer(kLitEffect);
    effect->updateLightModel(kEightLights);
    EXPECT_EQ(effect->Generate(), nullptr);
    EXPECT_STREQ(effect->GetCompileListing().CastToCharPtr(),
                 "(12) : error C1200: undeclared identifier 'undeclaredThing'\n");
}

// The tree has two levels of includes: main.cgfx includes sub/helper.cgh, which includes
// ../shared.cgh. That second name leads to inc/shared.cgh only when it is looked for from the
// helper's own directory; from inc it would point to a file that does not exist.
class EffectIncludes : public ::testing::Test {
protected:
    ScratchDir temp;
    ScopedEnv teqTemp{"TEQTemp", temp.str()};
    ScratchDir tree;
    ScratchDir elsewhere;
    void SetUp() override
    {
        tree.write("inc/main.cgfx", "#include \"sub/helper.cgh\"\nfloat4 tint = helper();\n");
        tree.write("inc/sub/helper.cgh", "#include \"../shared.cgh\"\nfloat4 helper()\n{\n  return gain;\n}\n");
        tree.write("inc/shared.cgh", "float4 gain = {1, 2, 3, 4};\n");
    }
    // The include directories are static and apply to later effects too, so they are reset after
    // each test.
    void TearDown() override { TEQShaderEffect::SetIncludeDirectories(nullptr); }
};

TEST_F(EffectIncludes, EffectFileGeneratesFromAnotherWorkingDirectory)
{
    // Nothing is written to this directory, so an include looked for in the working directory
    // alone would not be found.
    ScopedWorkingDirectory away(elsewhere.path());
    TEQShader shader;
    shader.setFileName(TEQString(tree.file("inc/main.cgfx").c_str()));
    EXPECT_TRUE(shader.Generate()) << listingOf(shader);
    ASSERT_NE(shader.GetEffect()->_cgEffect, nullptr);
    // Only shared.cgh declares gain, so finding it proves that both levels of includes were
    // opened.
    EXPECT_NE(cgGetNamedEffectParameter(shader.GetEffect()->_cgEffect, "gain"), nullptr);
}

TEST_F(EffectIncludes, ErrorsInIncludedFilesNameThePathOpened)
{
    // Replaces the helper from SetUp with one whose third line uses an undeclared name and which
    // includes nothing itself.
    tree.write("inc/sub/helper.cgh", "float4 helper()\n{\n  return missing;\n}\n");
    // The effect is named by a relative path here. The message joins its directory, "inc/", with
    // the name in the #include, so it is relative too.
    ScopedWorkingDirectory root(tree.path());
    TEQShader shader;
    shader.setFileName(TEQString("inc/main.cgfx"));
    EXPECT_FALSE(shader.Generate());
    EXPECT_EQ(listingOf(shader), "inc/sub/helper.cgh(3) : error C1200: undeclared identifier 'missing'\n");
}

// A buffer (a loaded material) has no directory of its own: the working
// directory as before, and the client's include directories.
TEST_F(EffectIncludes, BufferEffectsSearchTheClientsDirectories)
{
    ScopedWorkingDirectory away(elsewhere.path());
    const char* source = "#include \"sub/helper.cgh\"\nfloat4 tint = helper();\n";
    {
        EffectHolder effect;
        effect->setBuffer(source);
        // Without include directories the buffer must fail here; otherwise the success below would
        // not show that the directories were used.
        EXPECT_EQ(effect->Generate(), nullptr);
        EXPECT_NE(std::string(effect->GetCompileListing().CastToCharPtr()).find("cannot open include file"),
                  std::string::npos);
    }
    // Directories are separated by semicolons. The first one does not exist and must be passed
    // over, not end the search; the helper is found in the second.
    TEQShaderEffect::SetIncludeDirectories(("/nonexistent;" + tree.file("inc")).c_str());
    EffectHolder effect;
    effect->setBuffer(source);
    EXPECT_NE(effect->Generate(), nullptr) << effect->GetCompileListing().CastToCharPtr();
}

}  // namespace
