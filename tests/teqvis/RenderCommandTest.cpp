// teqvis render end to end on small fixtures: every mesh lands where the
// camera looks, the right way up, and --glsl prints each program.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "PngFile.h"
#include "RenderEnvironment.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// Green above the object's equator, red below, through the world view
// projection the renderer feeds by semantic.
constexpr const char* upDownEffect = R"(
float4x4 wvp : WorldViewProjection;
struct Vertex { float4 position : POSITION; float4 objectPosition : TEXCOORD0; };
Vertex vs(float4 position : POSITION)
{
    Vertex result;
    result.position = mul(wvp, position);
    result.objectPosition = position;
    return result;
}
float4 fs(float4 objectPosition : TEXCOORD0) : COLOR
{
    return lerp(float4(1, 0, 0, 1), float4(0, 1, 0, 1), step(0.0, objectPosition.y));
}
technique UpDown { pass P { VertexProgram = compile arbvp1 vs(); FragmentProgram = compile arbfp1 fs(); } }
)";

// A square in the z = 0 plane as one quad face, with no normals or texture
// coordinates: the loader triangulates it and makes up the rest.
constexpr const char* squareObj = "v -2 -2 0\nv 2 -2 0\nv 2 2 0\nv -2 2 0\nf 1 2 3 4\n";

struct Rgb {
    int r, g, b;
};

Rgb pixelAt(const PngImage& image, int x, int y)
{
    const unsigned char* p = &image.rgba[4 * (static_cast<std::size_t>(y) * image.width + x)];
    return {p[0], p[1], p[2]};
}

class TeqvisRenderMesh : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(TeqvisRenderMesh, ShowsItsTopAboveItsBottom)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    std::ofstream(scratch / "updown.cgfx") << upDownEffect;
    std::ofstream(scratch / "square.obj") << squareObj;
    std::string mesh = GetParam();
    if (mesh == "square.obj") mesh = (scratch / mesh).string();
    fs::path output = scratch / "frame.png";
    ToolRun run = runRender({"render", (scratch / "updown.cgfx").string(), "-o", output.string(), "--mesh", mesh,
                             "--size", "64x64", "--background", "0,0,1", "--camera", "0,0,3.5"},
                            scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    PngImage image = readPngFile(output);
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 64);
    // Rows run top to bottom in the file.
    Rgb above = pixelAt(image, 32, 24), below = pixelAt(image, 32, 40), corner = pixelAt(image, 0, 0);
    EXPECT_TRUE(above.g > 200 && above.r < 50) << above.r << "," << above.g << "," << above.b;
    EXPECT_TRUE(below.r > 200 && below.g < 50) << below.r << "," << below.g << "," << below.b;
    EXPECT_TRUE(corner.b > 200 && corner.r < 50 && corner.g < 50) << corner.r << "," << corner.g << "," << corner.b;
}

INSTANTIATE_TEST_SUITE_P(Meshes, TeqvisRenderMesh, ::testing::Values("sphere", "plane", "cube", "square.obj"),
                         [](const auto& info) {
                             std::string name = info.param;
                             return name == "square.obj" ? std::string("obj") : name;
                         });

TEST(TeqvisRender, GlslPrintsEveryProgramOfTheTechnique)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    ToolRun run = runRender({"render", (examplesDirectory() / "marker_lights.cgfx").string(), "--glsl",
                             "--technique", "Gouraud"},
                            scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    std::size_t vertex = run.out.find("// pass P0, vertex program gouraudVP (");
    std::size_t fragment = run.out.find("// pass P0, fragment program gouraudFP (");
    ASSERT_NE(vertex, std::string::npos) << run.out;
    ASSERT_NE(fragment, std::string::npos) << run.out;
    EXPECT_LT(vertex, fragment);
    EXPECT_NE(run.out.find("#version 450", vertex), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("#version 450", fragment), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("void main"), std::string::npos);
}

// A texture name is relative to the effect's directory, also when the
// effect is named by a relative path from elsewhere.
TEST(TeqvisRender, FindsTexturesBesideAnEffectNamedByARelativePath)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    const std::vector<std::string> arguments = {"render", "examples/marker_lights.cgfx", "-o",
                                                (scratch / "out.png").string(), "--size", "32x32"};
    ToolRun run = runRender(arguments, scratch, examplesDirectory().parent_path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("checker.sgi"), std::string::npos) << run.err;
}
