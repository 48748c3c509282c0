// teqvis render's mistakes: each is caught before any OpenGL is needed,
// with one line naming the option and status 1; a broken effect or one
// whose technique does not validate gives status 2 with the listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "ToolRunner.h"

namespace {

struct RenderMistake {
    const char* label;
    std::vector<std::string> options;  // after "render <marker_lights.cgfx>"; "@..." names a scratch file
    const char* named;
};

void PrintTo(const RenderMistake& mistake, std::ostream* out) { *out << mistake.label; }

std::string resolve(const std::string& argument, const std::filesystem::path& scratch)
{
    if (argument == "@out") return (scratch / "out.png").string();
    if (argument == "@lines.obj") {
        // Vertices and a line, no face.
        std::filesystem::path path = scratch / "lines.obj";
        std::ofstream(path) << "v 0 0 0\nv 1 0 0\nl 1 2\n";
        return path.string();
    }
    if (argument == "@missing.obj") return (scratch / "missing.obj").string();
    return argument;
}

class TeqvisRenderMistake : public ::testing::TestWithParam<RenderMistake> {};

}  // namespace

TEST_P(TeqvisRenderMistake, IsOneLineNamingTheOption)
{
    TEQ_REQUIRE_TOOL();
    std::filesystem::path scratch = scratchDirectory();
    std::vector<std::string> arguments = {"render", (examplesDirectory() / "marker_lights.cgfx").string()};
    for (const auto& option : GetParam().options) arguments.push_back(resolve(option, scratch));
    ToolRun run = runTeqvis(arguments, {{"TEQTemp", scratch.string()}});

    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(GetParam().named), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Options, TeqvisRenderMistake,
    ::testing::Values(
        RenderMistake{"NoOutput", {}, "-o"},
        RenderMistake{"SizeWithoutHeight", {"-o", "@out", "--size", "64"}, "--size"},
        RenderMistake{"SizeZero", {"-o", "@out", "--size", "0x64"}, "--size"},
        RenderMistake{"SizeNegative", {"-o", "@out", "--size", "64x-1"}, "--size"},
        RenderMistake{"SizeNotANumber", {"-o", "@out", "--size", "wide x tall"}, "--size"},
        RenderMistake{"SizeTooLarge", {"-o", "@out", "--size", "100000x2"}, "--size"},
        RenderMistake{"UnknownMesh", {"-o", "@out", "--mesh", "teapot"}, "teapot"},
        RenderMistake{"MissingObj", {"-o", "@out", "--mesh", "@missing.obj"}, "missing.obj"},
        RenderMistake{"ObjWithoutTriangles", {"-o", "@out", "--mesh", "@lines.obj"}, "no triangles"},
        RenderMistake{"CameraOneNumber", {"-o", "@out", "--camera", "30"}, "--camera"},
        RenderMistake{"CameraNotNumbers", {"-o", "@out", "--camera", "left,up"}, "--camera"},
        RenderMistake{"CameraNoDistance", {"-o", "@out", "--camera", "0,0,0"}, "distance"},
        RenderMistake{"BackgroundTwoComponents", {"-o", "@out", "--background", "1,0"}, "--background"},
        RenderMistake{"BackgroundText", {"-o", "@out", "--background", "black"}, "--background"},
        RenderMistake{"UnknownParameter", {"-o", "@out", "--set", "glossiness=3"}, "glossiness"},
        RenderMistake{"UnknownTechnique", {"-o", "@out", "--technique", "Glossy"}, "Glossy"},
        RenderMistake{"UnknownLightKind", {"-o", "@out", "--lights", "spot,lamp"}, "lamp"}),
    [](const auto& info) { return std::string(info.param.label); });

// An effect that does not compile, or whose technique cannot run on
// OpenGL, stops the render with status 2 and its listing, and writes
// nothing.
namespace {

struct RenderRefusal {
    const char* label;
    const char* file;
    const char* effect;
    std::vector<std::string> listed;  // each within the listing
};

void PrintTo(const RenderRefusal& refusal, std::ostream* out) { *out << refusal.label; }

class TeqvisRenderRefusal : public ::testing::TestWithParam<RenderRefusal> {};

}  // namespace

TEST_P(TeqvisRenderRefusal, FailsWithItsListing)
{
    TEQ_REQUIRE_TOOL();
    std::filesystem::path scratch = scratchDirectory();
    std::filesystem::path effect = scratch / GetParam().file;
    std::ofstream(effect) << GetParam().effect;
    ToolRun run = runTeqvis({"render", effect.string(), "-o", (scratch / "out.png").string()},
                            {{"TEQTemp", scratch.string()}});
    EXPECT_EQ(run.status, 2) << run.err;
    for (const std::string& text : GetParam().listed) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.png"));
}

INSTANTIATE_TEST_SUITE_P(
    Effects, TeqvisRenderRefusal,
    ::testing::Values(
        RenderRefusal{"BrokenEffect", "broken.cgfx",
                      "float4 main() : COLOR { return 1 }\n"
                      "technique T { pass P { FragmentProgram = compile arbfp1 main(); } }\n",
                      {"broken.cgfx(1) : error"}},
        // The effect is valid, but its programs use Direct3D profiles only.
        RenderRefusal{"OnlyDirect3DProfiles", "direct3d.cgfx",
                      "float4 vs(float4 p : POSITION) : POSITION { return p; }\n"
                      "float4 ps() : COLOR { return float4(1, 0, 0, 1); }\n"
                      "technique OnlyDirect3D { pass P {\n"
                      "  VertexProgram = compile vs_2_0 vs();\n"
                      "  FragmentProgram = compile ps_2_0 ps();\n"
                      "} }\n",
                      {"technique OnlyDirect3D does not validate", "Direct3D profiles"}},
        // OpenGL refuses the program (a constant index past the end of an
        // array, which the back end passes through); the listing names the
        // Cg line in the effect's file.
        RenderRefusal{"RefusedByOpenGL", "refused.cgfx",
                      "float4 vs(float4 p : POSITION) : POSITION { return p; }\n"
                      "float4 ps() : COLOR\n"
                      "{\n"
                      "    float4 c[2] = { float4(1, 0, 0, 1), float4(0, 1, 0, 1) };\n"
                      "    return c[2];\n"
                      "}\n"
                      "technique Refused { pass P {\n"
                      "  VertexProgram = compile arbvp1 vs();\n"
                      "  FragmentProgram = compile arbfp1 ps();\n"
                      "} }\n",
                      {"technique Refused does not validate", "refused.cgfx(5) : error", "[GLSL line "}}),
    [](const auto& info) { return std::string(info.param.label); });

// With no EGL vendor to load (the library dispatching EGL finds none), the
// render stops with one line that says what is missing, and writes nothing.
TEST(TeqvisRender, NoOpenGLIsOneLineSayingWhatIsMissing)
{
    TEQ_REQUIRE_TOOL();
    std::filesystem::path scratch = scratchDirectory();
    ToolRun run = runTeqvis({"render", (examplesDirectory() / "marker_lights.cgfx").string(), "-o",
                             (scratch / "out.png").string()},
                            {{"TEQTemp", scratch.string()},
                             {"__EGL_VENDOR_LIBRARY_FILENAMES", (scratch / "no-vendor.json").string()}});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find("no OpenGL 4.5 compatibility context"), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(scratch / "out.png"));
}
