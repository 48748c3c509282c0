// teqvis save and load: a material file restores the values it was saved
// with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolRunner.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string example(const char* name) { return (examplesDirectory() / name).string(); }

struct MaterialCase {
    const char* effect;
    std::vector<std::string> assignments;
};

std::vector<std::string> withAssignments(std::vector<std::string> arguments,
                                         const std::vector<std::string>& assignments)
{
    for (const auto& assignment : assignments) {
        arguments.push_back("--set");
        arguments.push_back(assignment);
    }
    return arguments;
}

class TeqvisMaterial : public ::testing::TestWithParam<MaterialCase> {};

}  // namespace

TEST_P(TeqvisMaterial, LoadGivesTheValuesThatWereSaved)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    EnvironmentChanges environment = {{"TEQTemp", scratch.string()},
                                      {"TEQ_SHADER_TEXTURE_PATH_FOR_KPG", std::nullopt}};
    std::string effect = example(GetParam().effect);
    std::string material = (scratch / "material.teq").string();

    ToolRun inspected = runTeqvis(withAssignments({"inspect", effect, "--json"}, GetParam().assignments), environment);
    ASSERT_EQ(inspected.status, 0) << inspected.err;
    ToolRun saved = runTeqvis(withAssignments({"save", effect, "-o", material}, GetParam().assignments), environment);
    ASSERT_EQ(saved.status, 0) << saved.err;
    ToolRun loaded = runTeqvis({"load", material, "--json"}, environment);
    ASSERT_EQ(loaded.status, 0) << loaded.err;

    json before = inspected.json();
    json after = loaded.json();
    EXPECT_EQ(after["effect"], before["effect"]);
    EXPECT_EQ(after["parameters"], before["parameters"]);
    EXPECT_EQ(after["techniques"], before["techniques"]);
    EXPECT_EQ(after["bound"], before["bound"]);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, TeqvisMaterial,
    ::testing::Values(MaterialCase{"marker_lights.cgfx", {}},
                      MaterialCase{"marker_lights.cgfx",
                                   {"shininess=7.5", "diffuseColor=0.25,0.5,0.75", "diffuseMap=wood.sgi",
                                    "specularColor=0.1,0.2,0.3,0.4"}},
                      MaterialCase{"interface_lights.cgfx", {"bumpiness=1.9", "baseMap=stone.rgb"}}));

TEST(TeqvisMaterialFile, CutShortIsRefusedWithOneLine)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    EnvironmentChanges environment = {{"TEQTemp", scratch.string()}};
    fs::path material = scratch / "whole.teq";
    ToolRun saved = runTeqvis({"save", example("marker_lights.cgfx"), "-o", material.string()}, environment);
    ASSERT_EQ(saved.status, 0) << saved.err;

    std::uintmax_t size = fs::file_size(material);
    for (std::uintmax_t keep : {std::uintmax_t{0}, std::uintmax_t{3}, size / 2, size - 1}) {
        SCOPED_TRACE("kept " + std::to_string(keep) + " of " + std::to_string(size) + " bytes");
        fs::path cut = scratch / "cut.teq";
        fs::copy_file(material, cut, fs::copy_options::overwrite_existing);
        fs::resize_file(cut, keep);
        ToolRun loaded = runTeqvis({"load", cut.string()}, environment);
        EXPECT_EQ(loaded.signal, 0);
        EXPECT_EQ(loaded.status, 1) << loaded.err;
        EXPECT_NE(loaded.err.find("cut.teq"), std::string::npos) << loaded.err;
    }
}
