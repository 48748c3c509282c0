// teqvis save and load: a material file restores the values it was saved
// with.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReadFile.h"
#include "ToolRunner.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string example(const char* name) { return (examplesDirectory() / name).string(); }

// An effect and the name=value texts to set before saving. An empty list saves the effect's
// defaults.
struct MaterialCase {
    const char* effect;
    std::vector<std::string> assignments;
};

// Works on its own copy of arguments and appends one --set pair per assignment, in order: save
// with shininess=5 becomes save, --set, shininess=5.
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

// The reference comes from inspect, run with the same effect and assignments as save. Load then
// gets the material alone, so its values can only have come from there or from the effect's
// defaults.
TEST_P(TeqvisMaterial, LoadGivesTheValuesThatWereSaved)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    // The texture directory is left without a value because with one, saving moves textures and
    // loading rewrites their paths, and diffuseMap would no longer match.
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
    // Load must report the effect that was saved, not the name of the material file.
    EXPECT_EQ(after["effect"], before["effect"]);
    // Exact comparison works here, without narrowing to float, because both sides were printed by
    // the same tool.
    EXPECT_EQ(after["parameters"], before["parameters"]);
    EXPECT_EQ(after["techniques"], before["techniques"]);
    EXPECT_EQ(after["bound"], before["bound"]);
}

// The second case mixes numbers, a string and colors, with three components and with four, so
// alpha is saved in both ways.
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
    // Nothing at all, less than one 32-bit field, half, and all but the last byte. The first two
    // are spelled as uintmax_t so that the list has a single element type.
    for (std::uintmax_t keep : {std::uintmax_t{0}, std::uintmax_t{3}, size / 2, size - 1}) {
        SCOPED_TRACE("kept " + std::to_string(keep) + " of " + std::to_string(size) + " bytes");
        fs::path cut = scratch / "cut.teq";
        // Each pass cuts a fresh copy and leaves the whole file intact. Without overwrite_existing
        // the second pass would fail, as cut.teq is already there.
        fs::copy_file(material, cut, fs::copy_options::overwrite_existing);
        fs::resize_file(cut, keep);
        ToolRun loaded = runTeqvis({"load", cut.string()}, environment);
        // No signal means that the tool ended by itself. Status 1 is a refused file, where the
        // damaged source below gives 2.
        EXPECT_EQ(loaded.signal, 0);
        EXPECT_EQ(loaded.status, 1) << loaded.err;
        EXPECT_NE(loaded.err.find("cut.teq"), std::string::npos) << loaded.err;
    }
}

// A material whose saved source is damaged so that no effect compiles from
// it: load says so and how many saved values were lost, never showing an
// empty material as loaded.
TEST(TeqvisMaterialFile, DamagedSourceIsReportedWithTheValuesItCost)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    EnvironmentChanges environment = {{"TEQTemp", scratch.string()},
                                      {"TEQ_SHADER_TEXTURE_PATH_FOR_KPG", std::nullopt}};
    fs::path effect = examplesDirectory() / "marker_lights.cgfx";
    fs::path material = scratch / "whole.teq";
    ToolRun saved = runTeqvis({"save", effect.string(), "-o", material.string(), "--set", "shininess=7.5"}, environment);
    ASSERT_EQ(saved.status, 0) << saved.err;
    // Takes the text between the first parenthesis and the word parameters: from (8 parameters it
    // keeps 8. The error message must later repeat this count.
    const std::string count = saved.out.substr(saved.out.find('(') + 1, saved.out.find(" parameters") - saved.out.find('(') - 1);

    // The source is the last text of the file: its 32-bit length, then its bytes.
    const std::string whole = readFile(material);
    const std::string source = readFile(effect);
    const std::size_t at = whole.rfind(source);
    ASSERT_NE(at, std::string::npos);
    // The source must end the file exactly, because the second case below relies on the four bytes
    // before it being its length.
    ASSERT_EQ(at + source.size(), whole.size());
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Overwriting one byte keeps the size, so the stored length still fits and only the text is
    // damaged.
    std::string withZero = whole;
    withZero[at + source.size() / 2] = '\0';
    // The second case drops the source and sets its length to zero, so the file stays complete but
    // holds no effect. The zero bytes need the counted string constructor, since a literal would
    // end at the first one.
    const Case cases[] = {
        {"a NUL byte in the source", withZero},
        {"a zero length", whole.substr(0, at - 4) + std::string(4, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path damaged = scratch / "damaged.teq";
        std::ofstream(damaged, std::ios::binary | std::ios::trunc) << c.bytes;
        ToolRun loaded = runTeqvis({"load", damaged.string()}, environment);
        EXPECT_EQ(loaded.signal, 0);
        EXPECT_EQ(loaded.status, 2) << loaded.out;
        EXPECT_NE(loaded.err.find("did not compile"), std::string::npos) << loaded.err;
        EXPECT_NE(loaded.err.find("its " + count + " saved values were not restored"), std::string::npos)
            << loaded.err;
        // Nothing may be listed on standard output, or the empty material would look loaded.
        EXPECT_EQ(loaded.out.find("techniques"), std::string::npos) << loaded.out;
    }
}

// With a texture directory, two values naming files of the same name in
// different folders: saving moves only the first file (the second finds its
// place taken), and loading points only the moved value at the directory.
// Each move and relocation is printed.
TEST(TeqvisTextureDirectory, OnlyTheMovedTextureIsRelocated)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    fs::path textures = scratch / "textures";
    fs::create_directories(textures);
    const fs::path a = scratch / "a" / "wood.rgb";
    const fs::path b = scratch / "b" / "wood.rgb";
    for (const fs::path& file : {a, b}) {
        fs::create_directories(file.parent_path());
        // Each file contains the name of its folder, a or b, which shows later which of the two
        // was moved.
        std::ofstream(file) << file.parent_path().filename().string();
    }
    fs::path effect = scratch / "two.cgfx";
    std::ofstream(effect) << "string mapA = \"a.rgb\";\nstring mapB = \"b.rgb\";\ntechnique Main { pass P0 { } }\n";
    // Save and load share this environment: the directory that receives the moved file is the one
    // the load points to.
    EnvironmentChanges environment = {{"TEQTemp", scratch.string()},
                                      {"TEQ_SHADER_TEXTURE_PATH_FOR_KPG", textures.string()}};
    const fs::path moved = textures / "wood.rgb";
    const std::string material = (scratch / "two.teq").string();

    ToolRun saved = runTeqvis({"save", effect.string(), "--set", "mapA=" + a.string(), "--set", "mapB=" + b.string(),
                               "-o", material},
                              environment);
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.out.find("moved " + a.string() + " to " + moved.string() + "\n"), std::string::npos) << saved.out;
    // The second texture finds wood.rgb already in the directory, so it must neither be reported
    // as moved nor overwrite the first.
    EXPECT_EQ(saved.out.find("moved " + b.string()), std::string::npos) << saved.out;
    EXPECT_EQ(readFile(moved), "a");
    EXPECT_EQ(readFile(b), "b");

    ToolRun loaded = runTeqvis({"load", material, "--json"}, environment);
    ASSERT_EQ(loaded.status, 0) << loaded.err;
    json parameters = loaded.json()["parameters"];
    // Technique comes first, then mapA and mapB in the order of the effect, hence indices 1 and 2
    // below.
    ASSERT_EQ(parameters.size(), 3u);
    EXPECT_EQ(parameters[1]["value"], moved.string());
    EXPECT_EQ(parameters[2]["value"], b.string());
    // With --json the relocation goes to standard error, so standard output stays parsable.
    // Equality also rules out a line for mapB.
    EXPECT_EQ(loaded.err, "relocated " + a.string() + " to " + moved.string() + "\n");

    ToolRun asText = runTeqvis({"load", material}, environment);
    ASSERT_EQ(asText.status, 0) << asText.err;
    // As text, the same line opens standard output: rfind from position 0 is a test for a prefix.
    // Its appearing again shows that the first load left the old path in the material.
    EXPECT_EQ(asText.out.rfind("relocated " + a.string() + " to " + moved.string() + "\n", 0), 0u) << asText.out;
}
