// "-" as a file: what goes through standard input and output is what the
// same command reads from and writes to a named file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ReadFile.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

fs::path writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

}  // namespace

TEST(TeqvisStandardStreams, PngOnStandardOutputIsThePngOfTheFile)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    std::string checker = (examplesDirectory() / "checker.sgi").string();
    ToolRun toFile = runTeqvis({"texture", checker, "-o", (scratch / "c.png").string()});
    ToolRun toStdout = runTeqvis({"texture", checker, "-o", "-"});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    ASSERT_EQ(toStdout.status, 0) << toStdout.err;
    EXPECT_EQ(toStdout.out, readFile(scratch / "c.png"));
    EXPECT_NE(toStdout.err.find("wrote standard output"), std::string::npos) << toStdout.err;
}

TEST(TeqvisStandardStreams, ImageOnStandardInputReadsAsTheFile)
{
    TEQ_REQUIRE_TOOL();
    fs::path checker = examplesDirectory() / "checker.sgi";
    ToolRun fromFile = runTeqvis({"texture", checker.string(), "-o", "-"});
    ToolRun fromStdin = runTeqvis({"texture", "-", "-o", "-"}, {}, {}, checker);
    ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, fromFile.out);
}

// A material saved to standard output and loaded from standard input gives
// the report of one saved to a file and loaded from it.
TEST(TeqvisStandardStreams, MaterialRoundTripsThroughThePipes)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    const EnvironmentChanges environment = {{"TEQTemp", scratch.string()},
                                            {"TEQ_SHADER_TEXTURE_PATH_FOR_KPG", std::nullopt}};
    std::string effect = (examplesDirectory() / "marker_lights.cgfx").string();
    ToolRun saved = runTeqvis({"save", effect, "-o", "-", "--set", "shininess=77"}, environment);
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.err.find("saved"), std::string::npos) << saved.err;
    fs::path material = writeFile(scratch / "piped.teq", saved.out);

    ToolRun fromStdin = runTeqvis({"load", "-", "--json"}, environment, scratch, material);
    ToolRun fromFile = runTeqvis({"load", material.string(), "--json"}, environment, scratch);
    ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromStdin.json(), fromFile.json());
    EXPECT_EQ(fromStdin.json()["parameters"][4]["value"], 77.0);
}
