// Truncated and corrupt streams: reading fails, the shader stays as it was,
// nothing leaks and nothing is allocated beyond what the data could hold.

#include <climits>
#include <filesystem>

#include "StreamTestSupport.h"

using namespace shadertest;
using namespace streamtest;

namespace {

// Feeds damaged bytes to one live shader and compares it with a snapshot. remember() records the
// target's pointers, reference count, written bytes and the registry counts; expectRejected()
// reads the bytes, demands failure and lets expectUnchanged() compare. A test that registers
// effects or textures of its own, or changes the target, has to call remember() again first. raw()
// gives the characters without a terminator, to place cut-off text behind hand-made records.
Bytes raw(const char* text)
{
    return Bytes(text, text + std::strlen(text));
}

// The target of every failed read: a generated shader with its own values.
class CorruptStream : public ShaderTest {
protected:
    void SetUp() override
    {
        // The base counts the registered effects, so it has to run before the target adds its own.
        ShaderTest::SetUp();
        generate(_target, kFloatColorTexture, uniqueName("target"));
        // These values differ from the text's defaults, 0.5 and wood.rgb, so a read that reset the
        // target would be noticed.
        _target.setParameterFloat(1, 0.875f);
        _target.setParameterString(3, "target.rgb", 0);
        // expectUnchanged() processes the destroy list before counting textures, so the snapshot
        // has to be taken with the list processed as well.
        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        remember();
    }

    void TearDown() override
    {
        // The member outlives TearDown, so it must drop its effect here, before the base compares
        // the registry count.
        _target = TEQShader();
        ShaderTest::TearDown();
    }

    void remember()
    {
        _effect = _target.GetEffect();
        _parameters = _target.GetParameters();
        _holders = _effect->_refCount;
        _state = written(_target);
        _registered = TEQShaderEffectInspector::registeredEffects();
        _textures = TEQShaderParameters::_sListShaderTexture.Count();
    }

    // Reads bytes into the target, expecting the read to fail and to change
    // nothing the target or the registries hold.
    void expectRejected(const Bytes& bytes)
    {
        TEQMemoryStreamer in(bytes.data(), bytes.size());
        _target.UnStream(in);
        EXPECT_TRUE(in.Failed()) << "a bad stream was read as good";
        expectUnchanged();
    }

    void expectUnchanged()
    {
        EXPECT_EQ(_target.GetEffect(), _effect);
        EXPECT_EQ(_target.GetParameters(), _parameters);
        EXPECT_EQ(_effect->_refCount, _holders);
        // Equal pointers would miss a value changed in place; the written bytes show it.
        EXPECT_EQ(written(_target), _state);
        EXPECT_EQ(TEQShaderEffectInspector::registeredEffects(), _registered);
        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), _textures)
            << "textures registered while reading were not given back";
    }

    TEQShader _target;

private:
    TEQShaderEffect* _effect = nullptr;
    TEQShaderParameters* _parameters = nullptr;
    int _holders = 0;
    Bytes _state;
    int _registered = 0;
    int _textures = 0;
};

struct BadStream {
    const char* what;
    Bytes bytes;
};

TEST_F(CorruptStream, HandMadeCases)
{
    // The order is name count, names, value count, values, effect name, effect buffer. A value is
    // its kind (1 float, 2 colour, 4 string), one more int, then its data. So {0, 1, 1, 0} means
    // no names and one float value whose float is missing.
    const BadStream cases[] = {
        {"empty stream", {}},
        {"three bytes", {1, 0, 0}},
        {"name count alone", streamOf({Int{1}})},
        {"negative name count", streamOf({Int{-1}, Int{0}, Text{"fx"}, Text{nullptr}})},
        {"name count beyond the data", streamOf({Int{0x7FFFFFFF}, Text{"a"}, Int{0}, Text{"fx"}, Text{nullptr}})},
        {"name count one past the data", streamOf({Int{3}, Text{nullptr}, Text{nullptr}})},
        {"null name", streamOf({Int{1}, Text{nullptr}, Int{0}, Text{"fx"}, Text{nullptr}})},
        {"negative value count", streamOf({Int{0}, Int{-5}, Text{"fx"}, Text{nullptr}})},
        {"value count beyond the data", streamOf({Int{0}, Int{1000}, Int{1}, Int{0}, Float{1.0f}})},
        {"minimum value count", streamOf({Int{0}, Int{INT_MIN}, Text{"fx"}, Text{nullptr}})},
        {"float value cut short", streamOf({Int{0}, Int{1}, Int{1}, Int{0}})},
        {"colour value cut short", streamOf({Int{0}, Int{1}, Int{2}, Int{0}, Float{1.0f}, Float{2.0f}})},
        {"string value longer than the data", concat(streamOf({Int{0}, Int{1}, Int{4}, Int{0}, Int{1000}}), raw("abc"))},
        {"string length below -1", streamOf({Int{0}, Int{1}, Int{4}, Int{0}, Int{-2}, Text{"fx"}, Text{nullptr}})},
        {"string values then a cut", streamOf({Int{0}, Int{2}, Int{4}, Int{0}, Text{"leak.rgb"}, Int{4}, Int{0}})},
        {"effect record missing", streamOf({Int{0}, Int{0}})},
        {"effect buffer missing", streamOf({Int{0}, Int{0}, Text{"fx"}})},
        {"effect name longer than the data", streamOf({Int{0}, Int{0}, Int{0x7FFFFFF0}, Int{0}})},
        {"name text cut short", concat(streamOf({Int{1}, Int{8}}), raw("Glo"))},
    };
    for (const BadStream& c : cases) {
        SCOPED_TRACE(c.what);
        expectRejected(c.bytes);
    }
}

TEST_F(CorruptStream, EveryTruncationOfAGoodStream)
{
    TEQShader saved;
    generate(saved, kFloatColorTexture, uniqueName("truncated"));
    saved.setParameterString(3, "cut.rgb", 0);
    const Bytes good = written(saved);
    // saved has registered an effect since SetUp, so the old counts no longer hold.
    remember();
    for (std::size_t length = 0; length < good.size(); ++length) {
        SCOPED_TRACE(length);
        expectRejected(Bytes(good.begin(), good.begin() + static_cast<long>(length)));
    }
    // The whole stream is good.
    TEQShader restored;
    EXPECT_TRUE(readInto(restored, good));
}

TEST_F(CorruptStream, AKindThatNoValueHasIsAnEntryOfItsKindAlone)
{
    // Kinds 0 and 3 carry no record; the rest of the stream stays in step.
    const Bytes bytes = streamOf({Int{2}, Text{"a"}, Text{"b"}, Int{3}, Int{0}, Int{3},
                                  Int{1}, Int{0}, Float{0.25f}, Text{nullptr}, Text{nullptr}});
    TEQShader shader;
    // The three values are kind 0 alone, kind 3 alone, and kind 1 with its int and 0.25. Taking a
    // record after 0 or 3 would swallow the start of the next value.
    EXPECT_TRUE(readInto(shader, bytes));
    EXPECT_EQ(shader.GetEffect(), nullptr);
}

// Inputs that once found a fault in the stream reader.
TEST_F(CorruptStream, FuzzRegressions)
{
    const std::filesystem::path dir = std::filesystem::path(TEQ_SOURCE_DIR) / "fuzz" / "regressions" / "fuzz_unstream";
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no regression inputs";
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
        SCOPED_TRACE(entry.path().filename().string());
        const std::string content = readFile(entry.path());
        const Bytes bytes(content.begin(), content.end());
        TEQMemoryStreamer in(bytes.data(), bytes.size());
        _target.UnStream(in);
        // Either outcome is accepted for these inputs; a failed read must still leave the target
        // unchanged.
        if (in.Failed()) {
            expectUnchanged();
        } else {
            // A good input: the target took what it says; start from it anew.
            TEQShaderParameters::DestroyShaderTextureFromDestroyList();
            generate(_target, kFloatColorTexture, uniqueName("target"));
            TEQShaderParameters::DestroyShaderTextureFromDestroyList();
            // The target now holds the text's defaults under a new effect, so the next input needs
            // a new snapshot.
            remember();
        }
    }
}

}  // namespace
