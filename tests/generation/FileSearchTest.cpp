// Generation from effect files: where the file is looked for, how it is
// read, and what a second generation does.

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "GenerationSupport.h"

using namespace gentest;

namespace {

std::string floatEffect(const char* name, float value)
{
    return "float " + std::string(name) + " = " + std::to_string(value) +
           ";\ntechnique Main { pass P0 { } }\n";
}

// An effect source padded with a comment to exactly size bytes.
std::string effectOfSize(std::size_t size)
{
    std::string source = "float Gloss = 0.5;\ntechnique Main { pass P0 { } }\n//";
    source.append(size - source.size() - 1, 'x');
    source += '\n';
    return source;
}

// The search variables cleared, the working directory a scratch one of
// its own, for every test.
class FileSearch : public ::testing::Test {
protected:
    ScratchDir cwd;
    ScratchDir roots;
    ScopedWorkingDirectory inside{cwd.path()};
    ScopedEnv startup{"TEQStartupPath", static_cast<const char*>(nullptr)};
    ScopedEnv graphic{"TEQGraphicPath", static_cast<const char*>(nullptr)};
    ScopedEnv temp{"TEQTemp", static_cast<const char*>(nullptr)};
};

}  // namespace

TEST_F(FileSearch, NameFoundAsPassedIsOpenedWithoutReadingTheStartupRoots)
{
    roots.write("a/materials/shaders/metal.cgfx", floatEffect("FromRoot", 1));
    cwd.write("metal.cgfx", floatEffect("AsPassed", 2));
    ScopedEnv startupRoots("TEQStartupPath", roots.file("a"));

    EffectHolder effect;
    effect->setFileName("metal.cgfx");
    TEQShaderParameters* parameters = effect->Generate();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->FindIndiceByName("AsPassed"), 1);
    EXPECT_STREQ(effect->_source.CastToCharPtr(), floatEffect("AsPassed", 2).c_str());
}

TEST_F(FileSearch, SecondStartupRootUnderMaterialsShaders)
{
    roots.write("first/materials/other.cgfx", floatEffect("Elsewhere", 1));
    roots.write("second/materials/shaders/metal.cgfx", floatEffect("FromSecond", 2));
    roots.write("third/materials/shaders/metal.cgfx", floatEffect("FromThird", 3));
    ScopedEnv startupRoots("TEQStartupPath",
                           roots.file("first") + ";" + roots.file("second") + ";" +
                               roots.file("third"));

    EffectHolder effect;
    effect->setFileName("metal.cgfx");
    TEQShaderParameters* parameters = effect->Generate();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->FindIndiceByName("FromSecond"), 1);
    // The effect's own names are those it was given.
    EXPECT_STREQ(effect->GetFileName().CastToCharPtr(), "metal.cgfx");
}

TEST_F(FileSearch, GraphicPathFindsTheFileThatIsThenOpened)
{
    roots.write("graphic/metal.cgfx", floatEffect("FromGraphic", 1));
    ScopedEnv graphicPath("TEQGraphicPath", roots.file("graphic"));

    // Not found as passed nor under the startup roots: the path found along
    // the official variable is read, and the effect keeps the name it was
    // given.
    for (const char* startup : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv startupPath("TEQStartupPath", startup);
        EffectHolder effect;
        effect->setFileName("metal.cgfx");
        TEQShaderParameters* parameters = effect->Generate();
        ASSERT_NE(parameters, nullptr);
        EXPECT_EQ(parameters->FindIndiceByName("FromGraphic"), 1);
        EXPECT_STREQ(effect->GetFileName().CastToCharPtr(), "metal.cgfx");
    }
}

TEST_F(FileSearch, FileFoundNowhereChangesNothing)
{
    EffectHolder effect;
    effect->setBuffer(floatEffect("FromBuffer", 1).c_str());
    TEQShaderParameters* parameters = effect->Generate();
    ASSERT_NE(parameters, nullptr);
    const CGeffect compiled = effect->_cgEffect;

    roots.write("root/materials/shaders/other.cgfx", floatEffect("Other", 1));
    ScopedEnv startupRoots("TEQStartupPath", roots.file("root"));
    effect->setFileName("nowhere.cgfx");
    EXPECT_EQ(effect->Generate(), nullptr);
    EXPECT_EQ(effect->_cgEffect, compiled);
    EXPECT_TRUE(effect->_bound);
    EXPECT_EQ(effect->_parameters, parameters);
}

TEST_F(FileSearch, FilesAreReadWholeInChunks)
{
    // 255 bytes: one full chunk then an empty read; 256: two chunks; the
    // others cross several chunk borders.
    for (std::size_t size : {254u, 255u, 256u, 510u, 511u, 4000u}) {
        SCOPED_TRACE(size);
        const std::string source = effectOfSize(size);
        ASSERT_EQ(source.size(), size);
        cwd.write("sized.cgfx", source);
        EffectHolder effect;
        effect->setFileName(cwd.file("sized.cgfx").c_str());
        ASSERT_NE(effect->Generate(), nullptr);
        EXPECT_EQ(std::string(effect->_source.CastToCharPtr()), source);
        EXPECT_EQ(effect->_source.GetLengthInChar(), static_cast<int>(size));
    }
}

// The compiler would see the text up to the zero byte only, or the chunks
// around it spliced together: the file is refused, and the log says where.
TEST_F(FileSearch, ZeroByteRefusesTheFileAndTheLogNamesItsOffset)
{
    ScopedEnv log("TEQTemp", roots.str());
    // In the first chunk, at its last byte, and in a later one.
    for (std::size_t offset : {0u, 19u, 254u, 300u}) {
        SCOPED_TRACE(offset);
        std::string source = effectOfSize(400);
        source[offset] = '\0';
        cwd.write("zero.cgfx", source);

        EffectHolder effect;
        effect->setFileName("zero.cgfx");
        EXPECT_EQ(effect->Generate(), nullptr);
        EXPECT_EQ(effect->Generated(), 0);
        EXPECT_EQ(readFile(roots.path() / "TEQCGFX_Errors.txt"),
                  "zero.cgfx: contains a NUL byte at offset " + std::to_string(offset) + "\n");
    }
}

// Only regular files are read: a device that never ends, one that never
// repeats and a FIFO without writer are files that cannot be opened, and
// reading them neither blocks nor grows without bound.
TEST_F(FileSearch, OnlyRegularFilesAreRead)
{
    ASSERT_EQ(::mkfifo(cwd.file("pipe.cgfx").c_str(), 0600), 0);
    cwd.write("real.cgfx", floatEffect("Gloss", 0.5f));
    std::filesystem::create_symlink(cwd.file("real.cgfx"), cwd.file("link.cgfx"));
    struct Case {
        std::string path;
        bool read;
    };
    const Case cases[] = {{"/dev/zero", false},           {"/dev/urandom", false},
                          {cwd.file("pipe.cgfx"), false}, {"/dev/null", false},
                          {cwd.file("link.cgfx"), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (::access(c.path.c_str(), R_OK) != 0) continue;
        EffectHolder effect;
        effect->setFileName(c.path.c_str());
        EXPECT_EQ(effect->Generate() != nullptr, c.read);

        TEQShader shader;
        shader.setFileName(c.path.c_str());
        EXPECT_EQ(shader.Generated() != 0, c.read);
    }
}

TEST_F(FileSearch, BufferEffectGeneratedTwiceIsRebuilt)
{
    TEQShaderEffect* effect = TEQShaderEffect::AddList("gen-search-buffer");
    ASSERT_NE(effect, nullptr);
    effect->setBuffer(floatEffect("Gloss", 0.5f).c_str());
    ASSERT_NE(effect->Generate(), nullptr);
    effect->updateLightModel(1);
    effect->setTechnique(0);
    const CGeffect firstEffect = effect->_cgEffect;
    const CGcontext firstContext = effect->_cgContext;

    TEQShaderParameters* again = effect->Generate();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again, effect->_parameters);
    EXPECT_FALSE(cgIsEffect(firstEffect));
    EXPECT_FALSE(cgIsContext(firstContext));
    EXPECT_TRUE(cgIsEffect(effect->_cgEffect));
    EXPECT_EQ(again->FindIndiceByName("Gloss"), 1);
    // The reset keeps the light model for the new generation.
    EXPECT_EQ(effect->_lightModel, 1u);
    EXPECT_EQ(effect->_refCount, 1);
    EXPECT_STREQ(effect->GetName(), "gen-search-buffer");

    TEQShaderEffect* same = TEQShaderEffect::AddList("gen-search-buffer");
    EXPECT_EQ(same, effect);
    EXPECT_EQ(effect->_refCount, 2);
    same->Release();
    effect->Release();
}

TEST_F(FileSearch, FileEffectGeneratedAgainReadsTheFileAgain)
{
    cwd.write("changing.cgfx", floatEffect("Before", 1));
    EffectHolder effect;
    effect->setFileName("changing.cgfx");
    ASSERT_NE(effect->Generate(), nullptr);

    cwd.write("changing.cgfx", floatEffect("After", 2));
    TEQShaderParameters* parameters = effect->Generate();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->FindIndiceByName("Before"), -1);
    EXPECT_EQ(parameters->FindIndiceByName("After"), 1);
}

TEST_F(FileSearch, DeletedFileKeepsTheOldCompiledState)
{
    roots.write("root/materials/shaders/gone.cgfx", floatEffect("Gloss", 0.5f));
    ScopedEnv startupRoots("TEQStartupPath", roots.file("root"));
    EffectHolder effect;
    effect->setFileName("gone.cgfx");
    TEQShaderParameters* parameters = effect->Generate();
    ASSERT_NE(parameters, nullptr);
    const CGeffect compiled = effect->_cgEffect;
    const CGtechnique technique = effect->_technique;

    std::filesystem::remove(roots.path() / "root/materials/shaders/gone.cgfx");
    EXPECT_EQ(effect->Generate(), nullptr);
    EXPECT_EQ(effect->_cgEffect, compiled);
    EXPECT_EQ(effect->_technique, technique);
    EXPECT_TRUE(effect->_bound);
    EXPECT_EQ(effect->_parameters, parameters);
    EXPECT_EQ(parameters->FindIndiceByName("Gloss"), 1);
}

TEST_F(FileSearch, FileNameTakesPrecedenceOverTheBuffer)
{
    cwd.write("both.cgfx", floatEffect("FromFile", 1));
    EffectHolder effect;
    effect->setBuffer(floatEffect("FromBuffer", 1).c_str());
    effect->setFileName("both.cgfx");
    TEQShaderParameters* parameters = effect->Generate();
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->FindIndiceByName("FromFile"), 1);
    EXPECT_EQ(parameters->FindIndiceByName("FromBuffer"), -1);
}

TEST_F(FileSearch, NeitherFileNorBufferCompilesTheSourceItHas)
{
    EffectHolder effect;
    TEQShaderParameters* empty = effect->Generate();
    // A new effect's source is empty: an effect without anything.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetNumberOfParameter(), 1);

    // The previous source stays after the buffer is dropped.
    effect->setBuffer(floatEffect("Gloss", 0.5f).c_str());
    ASSERT_NE(effect->Generate(), nullptr);
    effect->setBuffer(nullptr);
    TEQShaderParameters* again = effect->Generate();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->FindIndiceByName("Gloss"), 1);
}

// A file that is found but refused (it holds a zero byte) resets a
// generated effect; a directory of the name is no effect file and is not
// found, so the effect stays as it was.
TEST_F(FileSearch, FoundButRefusedResetsAGeneratedEffect)
{
    std::filesystem::create_directories(cwd.path() / "folder.cgfx");
    cwd.write("zero.cgfx", std::string("float Gloss = 0.5;\0", 19));
    struct Case {
        const char* name;
        bool resets;
    };
    for (const Case& c : {Case{"zero.cgfx", true}, Case{"folder.cgfx", false}}) {
        SCOPED_TRACE(c.name);
        EffectHolder effect;
        effect->setBuffer(floatEffect("FromBuffer", 1).c_str());
        ASSERT_NE(effect->Generate(), nullptr);
        const std::string before = effect->_source.CastToCharPtr();

        effect->setFileName(c.name);
        EXPECT_EQ(effect->Generate(), nullptr);
        EXPECT_EQ(effect->Generated(), c.resets ? 0 : 1);
        EXPECT_EQ(effect->_parameters == nullptr, c.resets);
        EXPECT_EQ(std::string(effect->_source.CastToCharPtr()), before);
    }
}
