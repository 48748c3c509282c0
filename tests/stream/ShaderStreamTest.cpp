// Shaders written and read back with effects compiled by the runtime.

#include <cmath>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <limits>

#include "StreamTestSupport.h"

using namespace shadertest;
using namespace streamtest;

namespace {

// Each test saves a TEQShader and reads the bytes into another, which then holds an effect and a
// parameter set of its own. The stream carries the parameter record followed by the effect's name
// and source. If an effect of that name is still registered it is shared, otherwise the saved
// source is compiled; saved values are then applied by index where the kinds agree. Whether the
// saved shader is still alive during the read thus decides which path a test takes, and several
// use an inner block to end it first.
class ShaderStream : public ShaderTest {};

// A shader of kFloatColorTexture with values other than the defaults.
void makeSaved(TEQShader& shader, const std::string& name, const char* texture = "maps/oak.rgb")
{
    generate(shader, kFloatColorTexture, name);
    // The numbers are exact in binary, so the tests can compare with ==. A failing ASSERT leaves
    // just this helper, not the test that called it.
    ASSERT_EQ(shader.setParameterFloat(1, 0.125f), 0);
    ASSERT_EQ(shader.setParameterColor(2, 0.5f, 0.25f, 0.125f, 1.0f), 0);
    ASSERT_EQ(shader.setParameterString(3, texture, 0), 0);
}

void expectSavedValues(TEQShader& shader, const char* texture = "maps/oak.rgb")
{
    // Three values and index 0 make four. The ASSERT stops here if the set is smaller, before
    // indices that do not exist are read.
    ASSERT_EQ(shader.getNumParameters(), 4);
    EXPECT_EQ(floatOf(shader, 1), 0.125f);
    EXPECT_EQ(colorOf(shader, 2), (std::vector<float>{0.5f, 0.25f, 0.125f, 1.0f}));
    EXPECT_EQ(stringOf(shader, 3), texture);
}

// Where a shader is saved to and restored from.
class Store {
public:
    // Stores are deleted through a unique_ptr<Store>, which needs a virtual destructor to destroy
    // the derived members, such as the scratch directory.
    virtual ~Store() = default;
    virtual void save(TEQShader& shader) = 0;
    // True when the whole stream was read without failure.
    virtual bool load(TEQShader& shader) = 0;
};

class MemoryStore : public Store {
public:
    void save(TEQShader& shader) override { _bytes = written(shader); }
    bool load(TEQShader& shader) override
    {
        // A new streamer starts at the first byte, so one save can be loaded more than once.
        TEQMemoryStreamer in(_bytes.data(), _bytes.size());
        shader.UnStream(in);
        return !in.Failed() && in.Remaining() == 0;
    }

private:
    Bytes _bytes;
};

class FileStore : public Store {
public:
    void save(TEQShader& shader) override
    {
        TEQFileStreamer out(path().c_str(), TEQFileStreamer::Write);
        ASSERT_TRUE(out.IsOpen());
        shader.Stream(out);
        // Closing is checked explicitly so that an error on the last write shows up here, and the
        // file is complete before load() opens it.
        EXPECT_TRUE(out.Close());
    }
    bool load(TEQShader& shader) override
    {
        TEQFileStreamer in(path().c_str(), TEQFileStreamer::Read);
        // ASSERT_TRUE returns without a value and would not compile in a function returning bool,
        // hence EXPECT_TRUE.
        EXPECT_TRUE(in.IsOpen());
        shader.UnStream(in);
        return !in.Failed() && in.Remaining() == 0;
    }

private:
    std::string path() const { return (_dir.path() / "shader.bin").string(); }
    // The directory belongs to the store, so the file outlives the streamers that save() and
    // load() create.
    ScratchDir _dir;
};

// WithParamInterface is mixed in, not TestWithParam, because ShaderStream already brings the gtest
// base class.
class ShaderStreamBothWays : public ShaderStream, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ShaderStream::SetUp();
        // GetParam() is a const char*, so a plain == would compare addresses; the std::string
        // makes it compare text.
        if (std::string(GetParam()) == "file")
            _store = std::make_unique<FileStore>();
        else
            _store = std::make_unique<MemoryStore>();
    }
    // Valid once SetUp has run, as that is where the store is made.
    Store& store() { return *_store; }

private:
    std::unique_ptr<Store> _store;
};

TEST_P(ShaderStreamBothWays, SharesTheRegisteredEffectAndCarriesTheValues)
{
    ScopedEnv noMove("TEQ_SHADER_TEXTURE_PATH_FOR_KPG", std::nullopt);
    TEQShader saved, restored;
    makeSaved(saved, uniqueName("round-trip"));
    // Emptying the destroy list before each count makes the two comparable: textures waiting there
    // cannot blur the difference.
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    const int holders = textureCount("maps/oak.rgb");

    store().save(saved);
    ASSERT_TRUE(store().load(restored));
    EXPECT_EQ(restored.GetEffect(), saved.GetEffect());
    // One reference is held by saved and one by restored.
    EXPECT_EQ(saved.GetEffect()->_refCount, 2);
    // The effect is shared but the sets are not, so changing a value in one shader leaves the
    // other alone.
    EXPECT_NE(restored.GetParameters(), saved.GetParameters());
    expectSavedValues(restored);
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(textureCount("maps/oak.rgb"), holders + 1) << "the restored set holds the texture";
}

TEST_P(ShaderStreamBothWays, RegeneratesFromTheSavedSource)
{
    ScopedEnv noMove("TEQ_SHADER_TEXTURE_PATH_FOR_KPG", std::nullopt);
    const std::string name = uniqueName("regenerated");
    {
        // The block ends the saved shader's life before the load, while the store outside it keeps
        // the bytes.
        TEQShader saved;
        makeSaved(saved, name);
        store().save(saved);
    }
    // The effect died with the saved shader: reading must compile it anew.
    TEQShader restored;
    ASSERT_TRUE(store().load(restored));
    ASSERT_NE(restored.GetEffect(), nullptr);
    EXPECT_STREQ(restored.GetEffect()->GetName(), name.c_str());
    EXPECT_STREQ(restored.GetEffect()->getBuffer(), kFloatColorTexture);
    // A count of 1 shows that the restored shader is the sole holder of the newly compiled effect.
    EXPECT_EQ(restored.GetEffect()->_refCount, 1);
    expectSavedValues(restored);
}

// The lambda names the instances "memory" and "file"; without it gtest would number them.
INSTANTIATE_TEST_SUITE_P(Streamers, ShaderStreamBothWays, ::testing::Values("memory", "file"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(ShaderStream, TextureFilesMoveOnWritingAndAreFoundThereOnReading)
{
    ScratchDir dir;
    const std::filesystem::path textures = dir.path() / "textures";
    std::filesystem::create_directories(textures);
    const std::filesystem::path original = dir.write("art/oak.rgb", "oak pixels");
    const std::string moved = (textures / "oak.rgb").string();
    // The variable stays set for both halves: writing moves the file into this directory, and
    // reading looks for it there.
    ScopedEnv env("TEQ_SHADER_TEXTURE_PATH_FOR_KPG", textures.string());

    TEQShader saved, restored;
    makeSaved(saved, uniqueName("moved"), original.string().c_str());
    const Bytes bytes = written(saved);
    EXPECT_FALSE(std::filesystem::exists(original));
    EXPECT_EQ(readFile(moved), "oak pixels");
    // The record keeps the full old path; the value in memory is unchanged.
    const std::string oldPath = original.string();
    // Text lies in the stream as consecutive characters, so a plain byte search finds the path.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), oldPath.begin(), oldPath.end()), bytes.end());
    EXPECT_EQ(stringOf(saved, 3), original.string());

    // By now the old path has no file and the directory holds oak.rgb, which is the condition for
    // relocating the value.
    ASSERT_TRUE(readInto(restored, bytes));
    expectSavedValues(restored, moved.c_str());
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(textureCount(moved.c_str()), 1);
}

TEST_F(ShaderStream, AnEffectGeneratedUnderTheSavedNameIsKeptAndKindsAreMatchedByIndex)
{
    ScopedEnv noMove("TEQ_SHADER_TEXTURE_PATH_FOR_KPG", std::nullopt);
    const std::string name = uniqueName("changed");
    Bytes bytes;
    {
        TEQShader saved;
        makeSaved(saved, name);
        bytes = written(saved);
    }
    // The effect of that name now has a colour at 1, a float at 2, the
    // texture at 3 and one parameter more.
    TEQShader current, restored;
    generate(current, kKindsChanged, name);
    // The handle is remembered because an equal effect pointer alone would not show that the
    // effect had been compiled a second time.
    CGeffect compiled = current.GetEffect()->_cgEffect;

    ASSERT_TRUE(readInto(restored, bytes));
    EXPECT_EQ(restored.GetEffect(), current.GetEffect());
    EXPECT_EQ(restored.GetEffect()->_cgEffect, compiled) << "reading compiled again";
    EXPECT_STREQ(restored.GetEffect()->getBuffer(), kKindsChanged) << "the saved source was used";
    ASSERT_EQ(restored.getNumParameters(), 5);
    // Saved were a float at 1, a colour at 2 and a text at 3. The first two meet another kind and
    // the defaults stay; the text at 3 fits and replaces the default. Index 4 has no saved value
    // and keeps 9.
    EXPECT_EQ(colorOf(restored, 1), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(floatOf(restored, 2), 0.75f);
    EXPECT_EQ(stringOf(restored, 3), "maps/oak.rgb");
    EXPECT_EQ(floatOf(restored, 4), 9.0f);
}

TEST_F(ShaderStream, SavedParametersBeyondTheRegeneratedSetAreIgnored)
{
    const std::string name = uniqueName("fewer");
    Bytes bytes;
    {
        TEQShader saved;
        generate(saved, kKindsChanged, name);
        saved.setParameterFloat(4, 1.5f);
        saved.setParameterFloat(2, 0.25f);
        bytes = written(saved);
    }
    TEQShader current, restored;
    generate(current, kFloatColorTexture, name);
    ASSERT_TRUE(readInto(restored, bytes));
    ASSERT_EQ(restored.getNumParameters(), 4);
    // The saved set had a colour at 1 and floats at 2 and 4. Indices 1 and 2 differ in kind, so
    // 0.5 and the colour are defaults, and the 1.5 at index 4 has no place to go. The text at 3
    // fits, so "stone.rgb" replaces the default "wood.rgb".
    EXPECT_EQ(floatOf(restored, 1), 0.5f);
    EXPECT_EQ(colorOf(restored, 2), (std::vector<float>{1.0f, 0.5f, 0.25f, 1.0f}));
    EXPECT_EQ(stringOf(restored, 3), "stone.rgb");
}

TEST_F(ShaderStream, ASavedDefaultTextLeavesTheRegistryAsItWas)
{
    TEQShader saved, restored;
    generate(saved, kFloatColorTexture, uniqueName("default-text"));
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    // This is the baseline: the shared effect and the saved set may already hold the texture, so
    // the test looks at the increase.
    const int holders = textureCount("wood.rgb");
    ASSERT_TRUE(readInto(restored, written(saved)));
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(stringOf(restored, 3), "wood.rgb");
    EXPECT_EQ(textureCount("wood.rgb"), holders + 1) << "only the restored copy holds one more";
}

TEST_F(ShaderStream, UnnamedEffectsAreRestoredOntoTheEffectOfTheEmptyName)
{
    TEQShader a, b;
    a.setBuffer(kTwoFloats);
    ASSERT_TRUE(a.Generate());
    b.setBuffer(kFloatColorTexture);
    ASSERT_TRUE(b.Generate());
    const Bytes fromA = written(a), fromB = written(b);

    // Counted after a and b were generated, so the difference below comes from the two reads
    // alone.
    const int registered = TEQShaderEffectInspector::registeredEffects();
    TEQShader restoredA, restoredB;
    ASSERT_TRUE(readInto(restoredA, fromA));
    ASSERT_TRUE(readInto(restoredB, fromB));
    EXPECT_EQ(restoredA.GetEffect(), restoredB.GetEffect());
    EXPECT_STREQ(restoredA.GetEffect()->GetName(), "");
    EXPECT_EQ(TEQShaderEffectInspector::registeredEffects(), registered + 1);
    // The effect of "" was generated from the first saved source.
    EXPECT_EQ(restoredB.getNumParameters(), 3);
    // B was saved with a colour at 2. A float there, and 3 parameters instead of 4, show that the
    // second read reused the effect made from A's source.
    EXPECT_EQ(restoredB.getParameterType(2), TEQShaderParameterFloat);
}

TEST_F(ShaderStream, TheTechniqueIsNotSaved)
{
    const std::string name = uniqueName("technique");
    Bytes bytes;
    {
        TEQShader saved;
        generate(saved, kTwoFloats, name);
        // Index 0 is the technique, and the record starts at index 1, so this 2 has no slot in the
        // stream and the restored shader is back at 0.
        saved.setParameterFloat(0, 2.0f);
        bytes = written(saved);
    }
    TEQShader restored;
    ASSERT_TRUE(readInto(restored, bytes));
    EXPECT_EQ(floatOf(restored, 0), 0.0f);
}

TEST_F(ShaderStream, ValuesComeBackBitExact)
{
    const std::uint32_t patterns[] = {
        bitsOf(-0.0f), 0x00000001u /* smallest denormal */, 0x007FFFFFu, 0x7F7FFFFFu,
        bitsOf(std::numeric_limits<float>::infinity()), 0xFF800000u, 0x7FC00123u /* NaN payload */,
        0xFFBFFFFFu /* signalling NaN bits */, bitsOf(0.1f)};
    TEQShader saved;
    generate(saved, kFloatColorTexture, uniqueName("bits"));
    for (std::uint32_t bits : patterns) {
        SCOPED_TRACE(bits);
        const float value = floatFromBits(bits);
        saved.setParameterFloat(1, value);
        // The negated value adds the pattern with the opposite sign to the same round.
        saved.setParameterColor(2, value, -value, value, 1.0f);
        const Bytes first = written(saved);
        TEQShader restored;
        ASSERT_TRUE(readInto(restored, first));
        float read = 0.0f;
        ASSERT_EQ(restored.getParameterFloat(1, read), 0);
        // Bits are compared because a NaN is unequal to itself and -0 equals +0.
        EXPECT_EQ(bitsOf(read), bits);
        std::vector<float> color = colorOf(restored, 2);
        EXPECT_EQ(bitsOf(color[0]), bits);
        EXPECT_EQ(bitsOf(color[1]), bitsOf(-value));
        // The restored shader shares the effect, so it writes the same bytes.
        EXPECT_EQ(written(restored), first);
    }
}

TEST_F(ShaderStream, ShadersWithoutEffectOrSetReadBack)
{
    TEQShader empty, released, full;
    generate(released, kTwoFloats, uniqueName("released"));
    released.setParameterFloat(1, 3.0f);
    // This shader had an effect and a changed value, and must still read back as one with neither.
    released.ReleaseShader();
    makeSaved(full, uniqueName("after"));

    // Three shaders in one stream stay in step.
    TEQMemoryStreamer out;
    empty.Stream(out);
    released.Stream(out);
    full.Stream(out);
    // Sixteen bytes are the whole record of an empty shader: two zero counts and two null texts,
    // four bytes each.
    EXPECT_EQ(Bytes(out.Buffer().begin(), out.Buffer().begin() + 16),
              streamOf({Int{0}, Int{0}, Text{nullptr}, Text{nullptr}}));

    TEQShader first, second, third;
    // The first target starts with an effect and a set, so reading an empty shader into it must
    // clear both.
    generate(first, kTwoFloats, uniqueName("overwritten"));
    TEQMemoryStreamer in(out.Buffer().data(), out.Buffer().size());
    // All three reads share one streamer, each starting where the one before stopped. If one took
    // too many or too few bytes, the next would read garbage.
    first.UnStream(in);
    second.UnStream(in);
    third.UnStream(in);
    ASSERT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(first.GetEffect(), nullptr);
    EXPECT_EQ(first.GetParameters(), nullptr);
    EXPECT_EQ(second.GetEffect(), nullptr);
    EXPECT_EQ(second.GetParameters(), nullptr);
    EXPECT_EQ(third.GetEffect(), full.GetEffect());
    expectSavedValues(third);
}

TEST_F(ShaderStream, ASavedSourceThatDoesNotCompileLeavesTheShaderWithoutASet)
{
    // Reading succeeds; the shader holds the registered effect, which failed
    // to generate, and no parameter set.
    const std::string name = uniqueName("broken");
    const Bytes bytes = streamOf({Int{1}, Text{"Gloss"}, Int{1}, Int{TEQShaderParameterFloat}, Int{0},
                                  Float{0.25f}, Text{name.c_str()}, Text{kDoesNotCompile}});
    TEQShader restored;
    // The shader already holds a working effect and set; the failed compilation must not leave
    // those behind.
    generate(restored, kTwoFloats, uniqueName("before"));
    ASSERT_TRUE(readInto(restored, bytes));
    ASSERT_NE(restored.GetEffect(), nullptr);
    EXPECT_STREQ(restored.GetEffect()->GetName(), name.c_str());
    EXPECT_EQ(restored.GetEffect()->Generated(), 0);
    EXPECT_EQ(restored.GetParameters(), nullptr);
    // Without a set the count is -1, not 0.
    EXPECT_EQ(restored.getNumParameters(), -1);
}

TEST_F(ShaderStream, FileAndPathNamesAreNotInTheStream)
{
    ScratchDir dir;
    std::filesystem::path file = dir.write("fx/named.fx", kTwoFloats);
    TEQShader saved, restored;
    saved.setFileName(file.string().c_str());
    ASSERT_TRUE(saved.Generate());
    // This name differs from the saved one, so the checks below would notice if reading overwrote
    // it.
    restored.setFileName("elsewhere/other.fx");
    ASSERT_TRUE(readInto(restored, written(saved)));
    EXPECT_EQ(restored.GetEffect(), saved.GetEffect());
    EXPECT_STREQ(restored.GetFileName(), "elsewhere/other.fx");
    EXPECT_STREQ(restored.GetPathName(), "elsewhere/");
}

}  // namespace
