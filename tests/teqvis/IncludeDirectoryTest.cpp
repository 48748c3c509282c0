// teqvis with effects that include other files: the includes are found
// beside the effect from any working directory, a saved material loads with
// -I DIR from anywhere, and errors name the author's file and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// Parent directories are created as needed, so "fx/lib/common.cgh" can be written without
// preparing fx/lib. An existing file is replaced.
void writeFile(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class TeqvisIncludes : public ::testing::Test {
protected:
    // Runs before each test, so every test starts with its own copy of the effect and header.
    void SetUp() override
    {
        scratch = scratchDirectory();
        environment = {{"TEQTemp", (scratch / "temp").string()}};
        fs::create_directories(scratch / "temp");
        writeFile(scratch / "fx/main.cgfx", "#include \"lib/common.cgh\"\nfloat Gloss <string UIName = \"Gloss\";> = 0.25;\n"
                                            "technique T { pass P { } }\n");
        // Tint is declared in this header alone, so finding it in a report shows that the include
        // was read.
        writeFile(scratch / "fx/lib/common.cgh", "float4 Tint <string UIName = \"Tint\";> = {1, 0.5, 0.25, 1};\n");
        // The runs use this empty directory as their working directory, where "lib/common.cgh"
        // cannot be found by chance.
        fs::create_directories(scratch / "elsewhere");
    }
    fs::path scratch;
    EnvironmentChanges environment;
};

TEST_F(TeqvisIncludes, SavedMaterialLoadsWithIncludeDirectoryFromAnywhere)
{
    TEQ_REQUIRE_TOOL();
    const std::string material = (scratch / "m.teq").string();
    // No -I is given here: the header lies beside the effect. Gloss is set to 0.75 because the
    // effect's default is 0.25, which lets the load below tell a restored value from the default.
    ToolRun saved = runTeqvis({"save", (scratch / "fx/main.cgfx").string(), "-o", material, "--set", "Gloss=0.75"},
                              environment, scratch / "elsewhere");
    ASSERT_EQ(saved.status, 0) << saved.err;

    // This run has to fail, or the successes below would not show that -I made the difference.
    ToolRun without = runTeqvis({"load", material}, environment, scratch / "elsewhere");
    EXPECT_NE(without.status, 0) << "the material's includes are nowhere to be found";
    EXPECT_NE(without.err.find("cannot open include file \"lib/common.cgh\""), std::string::npos) << without.err;

    // Three spellings: the directory as its own argument, joined to -I, and given second after a
    // directory that does not exist, which must not end the search.
    for (const std::vector<std::string>& form :
         {std::vector<std::string>{"-I", (scratch / "fx").string()}, std::vector<std::string>{"-I" + (scratch / "fx").string()},
          std::vector<std::string>{"-I", (scratch / "nothing").string(), "-I", (scratch / "fx").string()}}) {
        std::vector<std::string> arguments = {"load", material, "--json"};
        arguments.insert(arguments.end(), form.begin(), form.end());
        ToolRun loaded = runTeqvis(arguments, environment, scratch / "elsewhere");
        // Stops the whole test at the first form that fails, leaving the later ones untried.
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        const std::string out = loaded.out;
        EXPECT_NE(out.find("Tint"), std::string::npos) << out;
        EXPECT_NE(out.find("0.75"), std::string::npos) << "the saved value is restored\n" << out;
    }
}

TEST_F(TeqvisIncludes, InspectNamesTheAuthorsLineBelowEightLights)
{
    TEQ_REQUIRE_TOOL();
    const fs::path effect = scratch / "lit.cgfx";
    writeFile(effect,
              "//ZORVA_LAMPS{\n//ZORVA_LAMPS}\n"                                           // 1-2
              "float4 f() : COLOR { return 1; }\n"                                         // 3
              "technique T { pass P { FragmentProgram = compile arbfp1 f(); } }\n"         // 4
              "float4 broken = undeclaredThing;\n");                                       // 5
    ToolRun run = runTeqvis({"inspect", effect.string(), "--lights", "dir,dir,dir,dir,dir,dir,dir,dir"}, environment,
                            scratch / "elsewhere");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(effect.string() + "(5) : error C1200: undeclared identifier 'undeclaredThing'"),
              std::string::npos)
        << run.err;
}

}  // namespace
