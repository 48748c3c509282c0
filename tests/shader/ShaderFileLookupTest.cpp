// The shader's file lookup: which root and which step find an effect file.
#include <filesystem>
#include <string>

#include "ShaderTestSupport.h"

using namespace shadertest;

namespace {

// Search places made up in a scratch directory: "TEQStartupPath" with two
// roots, "TEQGraphicPath" with one directory.
class ShaderFileLookup : public ShaderTest {
protected:
    // The startup variable holds both roots separated by a semicolon, in search order. The values
    // are built from _dir, which is already constructed at this point because it is declared
    // first.
    ShaderFileLookup()
        : _startup("TEQStartupPath", (_dir.path() / "root1").string() + ";" + (_dir.path() / "root2").string()),
          _graphic("TEQGraphicPath", (_dir.path() / "graphic").string())
    {
    }

    // A name that is not in the working directory.
    static std::string relativeName(const char* stem) { return uniqueName(stem) + ".fx"; }

    // Writes an effect file where the startup search looks, in materials/shaders below root 1 or
    // 2, and returns its path.
    std::filesystem::path underRoot(int root, const std::string& name, const std::string& text)
    {
        return _dir.write("root" + std::to_string(root) + "/materials/shaders/" + name, text);
    }

    // Must stay declared before the two variables below: members are initialised in declaration
    // order, and both take their value from its path.
    ScratchDir _dir;

private:
    ScopedEnv _startup;
    ScopedEnv _graphic;
};

TEST_F(ShaderFileLookup, FoundUnderTheSecondRootAndRegisteredUnderTheNameAsPassed)
{
    const std::string name = relativeName("second-root");
    // A decoy with a different text. If the search tried the bare root, the buffer check below
    // would see this text and not the one from the second root.
    _dir.write("root1/" + name, "float Wrong = 1; technique T { pass P { } }");  // not under materials\shaders
    underRoot(2, name, kTwoFloats);

    TEQShader shader;
    shader.setFileName(name.c_str());
    // Setting the name already finds the file and creates the effect; Generate comes later and
    // makes the parameters available.
    ASSERT_EQ(shader.Generated(), 1);
    EXPECT_STREQ(shader.GetEffect()->GetName(), name.c_str());
    EXPECT_STREQ(shader.GetEffect()->getBuffer(), kTwoFloats);
    EXPECT_TRUE(shader.GetEffect()->GetFileName().IsEmpty()) << "the effect is made from a buffer";
    EXPECT_STREQ(shader.GetFileName(), name.c_str());
    ASSERT_TRUE(shader.Generate());
    EXPECT_EQ(shader.getParameter("Bump"), 2);
}

// The shader tells where its file was found and which path it read; only a
// regular file counts, so a directory of the name under the first root
// does not stop the search.
TEST_F(ShaderFileLookup, ReportsTheStepAndThePathThatFoundTheFile)
{
    const std::string passed = _dir.write("asgiven.fx", kTwoFloats).string();
    const std::string underSecond = relativeName("under-second");
    // A directory with the wanted name sits where the first root would be tried, so a search that
    // checked for mere existence would stop here.
    std::filesystem::create_directories(_dir.path() / "root1" / "materials" / "shaders" / underSecond);
    underRoot(2, underSecond, kTwoFloats);
    const std::string alongGraphic = relativeName("along-graphic");
    _dir.write("graphic/" + alongGraphic, kTwoFloats);
    struct Case {
        std::string name;
        TEQShader::FileFoundBy by;
        std::string path;  // in the system's form; empty when none
    };
    // Each name exists in one place at most, so each case isolates one step. The startup path is
    // expected with backslashes around materials and shaders, and the name that is found nowhere
    // yields an empty path and no effect.
    const Case cases[] = {
        {passed, TEQShader::FoundAsGiven, passed},
        {underSecond, TEQShader::FoundUnderStartupPath,
         (_dir.path() / "root2").string() + "\\materials\\shaders\\" + underSecond},
        {alongGraphic, TEQShader::FoundAlongGraphicPath, (_dir.path() / "graphic" / alongGraphic).string()},
        {relativeName("nowhere"), TEQShader::FoundNowhere, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEQShader shader;
        shader.setFileName(c.name.c_str());
        EXPECT_EQ(shader.GetFileFoundBy(), c.by);
        EXPECT_STREQ(shader.GetFoundPath().CastToCharPtr(), c.path.c_str());
        EXPECT_EQ(shader.Generated(), c.by == TEQShader::FoundNowhere ? 0 : 1);
    }
}

// Both roots hold the name but with different texts, so the buffer tells which file was read.
TEST_F(ShaderFileLookup, TheFirstRootThatHasTheFileWins)
{
    const std::string name = relativeName("first-root");
    underRoot(1, name, kTwoFloats);
    underRoot(2, name, kFloatColorTexture);
    TEQShader shader;
    shader.setFileName(name.c_str());
    ASSERT_EQ(shader.Generated(), 1);
    EXPECT_STREQ(shader.GetEffect()->getBuffer(), kTwoFloats);
}

TEST_F(ShaderFileLookup, ANameThatExistsAsPassedIsReadFromThere)
{
    const std::filesystem::path file = _dir.write("direct/x.fx", kFloatColorTexture);
    TEQShader shader;
    shader.setFileName(file.string().c_str());
    ASSERT_EQ(shader.Generated(), 1);
    EXPECT_STREQ(shader.GetEffect()->GetName(), file.string().c_str());
    EXPECT_STREQ(shader.GetEffect()->getBuffer(), kFloatColorTexture);
    // The directory part keeps its closing separator as written in the name, here the forward
    // slash from "direct/x.fx".
    EXPECT_STREQ(shader.GetPathName(), (file.parent_path().string() + "/").c_str());
}

// Neither startup root has the file, so the search goes on to the graphic path. Generate
// succeeding with 3 parameters shows that the text was really read from there.
TEST_F(ShaderFileLookup, AFileKnownOnlyToTheGraphicPathIsReadFromWhereItWasFound)
{
    const std::string name = relativeName("graphic");
    _dir.write("graphic/" + name, kTwoFloats);

    TEQShader shader;
    shader.setFileName(name.c_str());
    ASSERT_EQ(shader.Generated(), 1);
    EXPECT_STREQ(shader.GetFileName(), name.c_str());
    // Registered under the name as passed, not under the path found.
    EXPECT_STREQ(shader.GetEffect()->GetName(), name.c_str());
    ASSERT_TRUE(shader.Generate());
    EXPECT_EQ(shader.getNumParameters(), 3);
}

// After a failed search the names tell what was asked for, while the effect and parameters still
// belong to the file loaded before. The two can therefore disagree, and a caller can't judge the
// search by whether an effect is present.
TEST_F(ShaderFileLookup, NotFoundChangesOnlyTheNames)
{
    const std::filesystem::path file = _dir.write("direct/kept.fx", kTwoFloats);
    TEQShader shader;
    shader.setFileName(file.string().c_str());
    ASSERT_TRUE(shader.Generate());
    TEQShaderEffect* effect = shader.GetEffect();
    TEQShaderParameters* parameters = shader.GetParameters();

    shader.setFileName("dir\\sub\\missing.fx");
    EXPECT_STREQ(shader.GetFileName(), "dir\\sub\\missing.fx");
    EXPECT_STREQ(shader.GetPathName(), "dir\\sub\\");
    EXPECT_EQ(shader.GetEffect(), effect);
    EXPECT_EQ(shader.GetParameters(), parameters);

    // With no earlier effect to keep, the same failure leaves the shader without one, and the name
    // is recorded all the same.
    TEQShader fresh;
    fresh.setFileName("missing-everywhere.fx");
    EXPECT_EQ(fresh.Generated(), 0);
    EXPECT_STREQ(fresh.GetFileName(), "missing-everywhere.fx");
}

TEST_F(ShaderFileLookup, EmptyNameKeepsThePathAndTheEffect)
{
    const std::filesystem::path file = _dir.write("direct/empty.fx", kTwoFloats);
    TEQShader shader;
    shader.setFileName(file.string().c_str());
    TEQShaderEffect* effect = shader.GetEffect();
    ASSERT_NE(effect, nullptr);
    // An empty name clears the file name but is not treated as a path without a directory to be
    // reset, nor as a request to drop the effect.
    shader.setFileName("");
    EXPECT_TRUE(shader.GetFileName().IsEmpty());
    EXPECT_STREQ(shader.GetPathName(), (file.parent_path().string() + "/").c_str());
    EXPECT_EQ(shader.GetEffect(), effect);

    // The shader's own file name passed back; a second holder keeps the
    // effect registered while the shader lets it go and takes it again.
    TEQShader holder(shader);
    shader.setFileName(file.string().c_str());
    shader.setFileName(shader.GetFileName());
    EXPECT_STREQ(shader.GetFileName(), file.string().c_str());
    EXPECT_EQ(shader.GetEffect(), effect);
    // The two holders are the shader and its copy. Each new setFileName gives up one reference and
    // takes one again, so the count returns to 2.
    EXPECT_EQ(effect->_refCount, 2);
}

// The path is the name up to and including its last separator, whichever kind that is: in
// "a/b\c.fx" the backslash comes last, giving "a/b\". Separators are not converted, and a name
// without a directory leaves the earlier path in place.
TEST_F(ShaderFileLookup, DirectoryPartOfTheName)
{
    struct Case {
        const char* name;
        const char* expectedPath;  // after a path of "before\"
    };
    const Case cases[] = {
        {"dir\\sub\\x.fx", "dir\\sub\\"},
        {"x.fx", "before\\"},
        {"\\x.fx", "before\\"},  // a separator at position 0 is no directory
        {"a/b\\c.fx", "a/b\\"},
        {"a\\b/c.fx", "a\\b/"},
        {"dir/", "dir/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEQShader shader;
        // Sets a known path first, so that a path left unchanged can be told from one that was
        // cleared. The file need not exist, because the names are set even when the search fails.
        shader.setFileName("before\\y.fx");
        shader.setFileName(c.name);
        EXPECT_STREQ(shader.GetPathName(), c.expectedPath);
        EXPECT_STREQ(shader.GetFileName(), c.name);
    }
}

// Two shaders given the same relative name share one effect with two references. The absolute name
// leads to the same file but is a different key, so it gets an effect of its own.
TEST_F(ShaderFileLookup, SharingFollowsTheNameNotTheFile)
{
    const std::string name = relativeName("shared");
    const std::filesystem::path file = underRoot(1, name, kTwoFloats);
    TEQShader a, b, absolute;
    a.setFileName(name.c_str());
    b.setFileName(name.c_str());
    absolute.setFileName(file.string().c_str());
    ASSERT_NE(a.GetEffect(), nullptr);
    EXPECT_EQ(a.GetEffect(), b.GetEffect());
    EXPECT_EQ(a.GetEffect()->_refCount, 2);
    ASSERT_NE(absolute.GetEffect(), nullptr);
    EXPECT_NE(absolute.GetEffect(), a.GetEffect());
}

TEST_F(ShaderFileLookup, AFileChangedOnDiskIsNotCompiledIntoABoundEffect)
{
    const std::string name = relativeName("changed");
    underRoot(2, name, kTwoFloats);
    TEQShader first, second;
    first.setFileName(name.c_str());
    ASSERT_TRUE(first.Generate());
    // Kept to show later that the second Generate reuses this compiled effect and does not build
    // another.
    CGeffect compiled = first.GetEffect()->_cgEffect;

    underRoot(2, name, kFloatColorTexture);
    second.setFileName(name.c_str());
    EXPECT_EQ(second.GetEffect(), first.GetEffect());
    // The shared effect takes over the new text although its compiled form stays the same. The
    // buffer can therefore differ from what the parameters describe.
    EXPECT_STREQ(second.GetEffect()->getBuffer(), kFloatColorTexture);
    ASSERT_TRUE(second.Generate());
    EXPECT_EQ(second.GetEffect()->_cgEffect, compiled);
    // Parameter 2 is still the float from the first text, the one the compiled effect was made
    // from.
    EXPECT_EQ(second.getParameterType(2), TEQShaderParameterFloat);
}

TEST_F(ShaderFileLookup, LongFilesAreReadWhole)
{
    // Past one read chunk: the comment pads the text to over 600 bytes.
    const std::string text = std::string("// ") + std::string(600, 'x') + "\n" + kTwoFloats;
    const std::filesystem::path file = _dir.write("direct/long.fx", text);
    TEQShader shader;
    shader.setFileName(file.string().c_str());
    ASSERT_NE(shader.GetEffect(), nullptr);
    EXPECT_EQ(std::string(shader.GetEffect()->getBuffer()), text);
    EXPECT_TRUE(shader.Generate());
}

}  // namespace
