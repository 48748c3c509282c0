// A stream written by an earlier build, checked in: it must stay readable,
// and this build must write the very same bytes for what it reads. Run with
// TEQ_UPDATE_GOLDEN=1 to write the file anew after a deliberate change of
// the format.

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>

#include "StreamTestSupport.h"

using namespace shadertest;
using namespace streamtest;

namespace {

const char* const kGoldenName = "golden/oak";

std::filesystem::path goldenFile()
{
    return std::filesystem::path(TEQ_SOURCE_DIR) / "tests" / "stream" / "golden" / "shader-float-colour-string.bin";
}

// Writes the golden file from a shader generated now. The stream carries
// the runtime's handles, which differ from run to run, so the bytes are not
// compared with a fresh write: they are read back below.
void writeGolden()
{
    TEQShader shader;
    generate(shader, kFloatColorTexture, kGoldenName);
    shader.setParameterFloat(1, 0.125f);
    shader.setParameterColor(2, 0.5f, -0.0f, 1e-45f, 1.0f);
    shader.setParameterString(3, "maps\\oak.rgb", 0);
    const Bytes bytes = written(shader);
    std::filesystem::create_directories(goldenFile().parent_path());
    std::ofstream(goldenFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// With TEQ_UPDATE_GOLDEN=1 each test first writes the file anew.
class GoldenStream : public ShaderTest {
protected:
    void SetUp() override
    {
        ShaderTest::SetUp();
        const char* update = std::getenv("TEQ_UPDATE_GOLDEN");
        if (update && std::string(update) == "1") writeGolden();
    }
};

Bytes golden()
{
    const std::string content = readFile(goldenFile());
    return Bytes(content.begin(), content.end());
}

TEST_F(GoldenStream, RestoresTheSavedShader)
{
    ScopedEnv noMove("TEQ_SHADER_TEXTURE_PATH_FOR_KPG", std::nullopt);
    const Bytes bytes = golden();
    ASSERT_FALSE(bytes.empty()) << goldenFile();
    TEQShader shader;
    ASSERT_TRUE(readInto(shader, bytes));
    ASSERT_NE(shader.GetEffect(), nullptr);
    EXPECT_STREQ(shader.GetEffect()->GetName(), kGoldenName);
    ASSERT_EQ(shader.getNumParameters(), 4);
    EXPECT_STREQ(shader.getParameterName(1), "Gloss");
    EXPECT_EQ(floatOf(shader, 1), 0.125f);
    const std::vector<float> color = colorOf(shader, 2);
    EXPECT_EQ(color[0], 0.5f);
    EXPECT_EQ(bitsOf(color[1]), bitsOf(-0.0f));
    EXPECT_EQ(bitsOf(color[2]), 1u);
    EXPECT_EQ(color[3], 1.0f);
    EXPECT_EQ(stringOf(shader, 3), "maps\\oak.rgb");
}

// The records read without the runtime and written again give the same
// bytes: the handles read back are written as they were read.
TEST_F(GoldenStream, RecordsAreWrittenAsTheyWereRead)
{
    const Bytes bytes = golden();
    ASSERT_FALSE(bytes.empty());
    TEQMemoryStreamer in(bytes.data(), bytes.size());
    TEQShaderParameters set;
    set.UnStream(in);
    TEQShaderEffect* effect = new TEQShaderEffect();
    effect->UnStream(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_STREQ(set.FindNameByIndice(3), "DiffuseMap");

    TEQMemoryStreamer out;
    set.Stream(out);
    effect->Stream(out);
    effect->Release();
    EXPECT_EQ(out.Buffer(), bytes);
}

}  // namespace
