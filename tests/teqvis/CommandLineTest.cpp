// The conventions of teqvis's command line that a user meets before any
// file is read: a mistake names the option and points at the right --help,
// and --help tells the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ToolRunner.h"

namespace {

// One mistaken command line. The label becomes part of the test's name, so it must be unique and
// hold letters and digits only.
struct UsageCase {
    const char* label;
    std::vector<std::string> arguments;
    std::vector<const char*> told;  // what the one line on stderr must hold
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing case
// instead of the struct's raw bytes.
void PrintTo(const UsageCase& usageCase, std::ostream* out) { *out << usageCase.label; }

class TeqvisUsage : public ::testing::TestWithParam<UsageCase> {};

}  // namespace

// A usage mistake leaves stdout empty, so a script that reads the output never takes an error for
// a result.
TEST_P(TeqvisUsage, IsOneLineWithStatusOne)
{
    TEQ_REQUIRE_TOOL();
    // Runs among the examples, so that bare names such as marker_lights.cgfx resolve and the
    // mistake under test is the one that is reported.
    ToolRun run = runTeqvis(GetParam().arguments, {}, examplesDirectory());
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(run.out.empty()) << run.out;
    // One newline means a single finished line, with no usage text printed after it.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // Each text is searched for on its own, so their order in the message is free.
    for (const char* told : GetParam().told) EXPECT_NE(run.err.find(told), std::string::npos) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, TeqvisUsage,
    ::testing::Values(
        UsageCase{"UnknownOptionBeforeTheCommand", {"--bogus"}, {"'--bogus'", "teqvis --help"}},
        UsageCase{"UnknownOptionBeforeAValidCommand", {"--bogus", "inspect"}, {"'--bogus'"}},
        UsageCase{"UnknownOptionOfInspect", {"inspect", "marker_lights.cgfx", "--bogus"},
                  {"--bogus", "teqvis inspect --help"}},
        UsageCase{"UnknownOptionOfTexture", {"texture", "checker.sgi", "--frames"},
                  {"--frames", "teqvis texture --help"}},
        UsageCase{"MissingArgumentOfSave", {"save", "marker_lights.cgfx"}, {"--output", "teqvis save --help"}},
        UsageCase{"LightKindOfSource", {"source", "marker_lights.cgfx", "--lights", "lamp"},
                  {"lamp", "teqvis source --help"}},
        UsageCase{"QuietAndVerbose", {"inspect", "-q", "-v", "marker_lights.cgfx"}, {"--quiet", "--verbose"}},
        UsageCase{"OnePngForSeveralImages", {"texture", "checker.sgi", "checker.sgi", "-o", "x.png"},
                  {"one image"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(TeqvisHelp, TellsTheExitStatusesAtTheTopAndForEachCommand)
{
    TEQ_REQUIRE_TOOL();
    // Each inner list is one command line. Its first word, the command or --help itself, labels a
    // failure through the trace.
    for (std::vector<std::string> arguments : std::vector<std::vector<std::string>>{
             {"--help"}, {"inspect", "--help"}, {"texture", "--help"}, {"load", "--help"}}) {
        ToolRun run = runTeqvis(arguments);
        SCOPED_TRACE(arguments.front());
        EXPECT_EQ(run.status, 0);
        // Only the start of each sentence is matched, so the rest of the wording may change
        // without breaking the test.
        EXPECT_NE(run.out.find("Exit status: 0 success; 1 a usage mistake"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("2 an effect that does not compile"), std::string::npos) << run.out;
    }
}

TEST(TeqvisHelp, OffersQuietVerboseAndStandardStreamsWhereTheyMeanSomething)
{
    TEQ_REQUIRE_TOOL();
    ToolRun save = runTeqvis({"save", "--help"});
    EXPECT_NE(save.out.find("--quiet"), std::string::npos) << save.out;
    // save must not offer --verbose, while inspect below must offer both options.
    EXPECT_EQ(save.out.find("--verbose"), std::string::npos) << save.out;
    EXPECT_NE(save.out.find("- for standard output"), std::string::npos) << save.out;
    EXPECT_NE(save.out.find("- for standard input"), std::string::npos) << save.out;
    ToolRun inspect = runTeqvis({"inspect", "--help"});
    EXPECT_NE(inspect.out.find("--quiet"), std::string::npos) << inspect.out;
    EXPECT_NE(inspect.out.find("--verbose"), std::string::npos) << inspect.out;
}
