// teqvis render's previews of the bundled examples, with no light, one
// light and four lights of mixed kinds, against golden PNGs under
// golden/render/. TEQ_UPDATE_GOLDEN=1 writes them anew after a deliberate
// change of the renderer or the examples.
//
// Software rasterisers differ in the last bit between versions, so a pixel
// matches when every channel is within `channelTolerance`, and an image
// matches when at most `outlierShare` of its pixels do not (edges of the
// silhouette, a highlight's rim).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PngFile.h"
#include "RenderEnvironment.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

constexpr int channelTolerance = 8;
constexpr double outlierShare = 0.005;

struct Preview {
    const char* effect;
    const char* lights;  // --lights; empty: none
    const char* golden;
};

void PrintTo(const Preview& preview, std::ostream* out) { *out << preview.golden; }

fs::path goldenDirectory() { return fs::path(TEQ_SOURCE_DIR) / "tests" / "teqvis" / "golden" / "render"; }

struct Difference {
    int outliers = 0;
    int largest = 0;
};

Difference compare(const PngImage& actual, const PngImage& expected)
{
    Difference difference;
    for (std::size_t pixel = 0; pixel < actual.rgba.size(); pixel += 4) {
        int worst = 0;
        for (std::size_t channel = 0; channel < 4; ++channel)
            worst = std::max(worst, std::abs(actual.rgba[pixel + channel] - expected.rgba[pixel + channel]));
        difference.largest = std::max(difference.largest, worst);
        if (worst > channelTolerance) ++difference.outliers;
    }
    return difference;
}

class TeqvisRenderPreview : public ::testing::TestWithParam<Preview> {};

}  // namespace

TEST_P(TeqvisRenderPreview, MatchesItsGolden)
{
    TEQ_REQUIRE_TOOL();
    const Preview& preview = GetParam();
    fs::path scratch = scratchDirectory();
    fs::path output = scratch / preview.golden;
    std::vector<std::string> arguments = {"render", (examplesDirectory() / preview.effect).string(), "-o",
                                          output.string()};
    if (*preview.lights) arguments.insert(arguments.end(), {"--lights", preview.lights});
    ToolRun run = runRender(arguments, scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    PngImage actual = readPngFile(output);
    ASSERT_FALSE(actual.empty());
    EXPECT_EQ(actual.width, 256);
    EXPECT_EQ(actual.height, 256);

    fs::path golden = goldenDirectory() / preview.golden;
    if (std::getenv("TEQ_UPDATE_GOLDEN")) {
        fs::create_directories(golden.parent_path());
        fs::copy_file(output, golden, fs::copy_options::overwrite_existing);
        GTEST_SKIP() << "wrote " << golden;
    }
    PngImage expected = readPngFile(golden);
    ASSERT_FALSE(expected.empty()) << golden << " missing; run with TEQ_UPDATE_GOLDEN=1";
    ASSERT_EQ(actual.width, expected.width);
    ASSERT_EQ(actual.height, expected.height);
    Difference difference = compare(actual, expected);
    const int allowed = static_cast<int>(outlierShare * actual.width * actual.height);
    EXPECT_LE(difference.outliers, allowed) << "largest channel difference " << difference.largest << "; see "
                                            << output;
}

INSTANTIATE_TEST_SUITE_P(
    BundledExamples, TeqvisRenderPreview,
    ::testing::Values(Preview{"marker_lights.cgfx", "", "marker_lights_0.png"},
                      Preview{"marker_lights.cgfx", "point", "marker_lights_1.png"},
                      Preview{"marker_lights.cgfx", "spot,point,dir,spot", "marker_lights_4.png"},
                      Preview{"interface_lights.cgfx", "", "interface_lights_0.png"},
                      Preview{"interface_lights.cgfx", "point", "interface_lights_1.png"},
                      Preview{"interface_lights.cgfx", "spot,point,dir,spot", "interface_lights_4.png"}),
    [](const auto& info) {
        std::string name = info.param.golden;
        return name.substr(0, name.find('.'));
    });
