// What teqvis prints, checked against golden files (tests/teqvis/golden/,
// written anew with TEQ_UPDATE_GOLDEN=1): inspect's text and JSON reports,
// several files at once, standard input, the warnings and notes that
// --quiet and --verbose govern, --version, reflect. Each case runs in the
// examples directory with TEQTemp in a scratch directory; both paths are
// written as <examples> and <scratch> in the golden files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "GoldenFile.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

struct OutputCase {
    const char* label;                   // also the golden file's name
    // The prefix is kept as text here because the cases are built before any test has its scratch
    // directory; resolve() replaces it when the test runs.
    std::vector<std::string> arguments;  // "@scratch/" starts a fixture's path
    // Null means that the case feeds no file, and then the transcript's command line shows no "<".
    const char* standardInput = nullptr; // an example or "@scratch/" fixture fed to stdin
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OutputCase. Without it a failure would describe the parameter by its raw bytes instead of its
// label.
void PrintTo(const OutputCase& outputCase, std::ostream* out) { *out << outputCase.label; }

// Small effects the examples do not cover.
void writeFixtures(const fs::path& scratch)
{
    // Opening the stream is enough to create a file of zero bytes. The next fixture differs in
    // that it has content, though only white space and a comment.
    std::ofstream(scratch / "empty.cgfx");
    std::ofstream(scratch / "blank.cgfx") << "  \n\t\n// nothing but a comment\n";
    std::ofstream(scratch / "broken.cgfx") << "float4 tint = float4(1, 0, 0, 1);\nfloat4 x = ;\n";
    std::ofstream(scratch / "tiny.cgfx") << "float4 tint : DIFFUSE <string UIName = \"Tint\";> = {1, 0.5, 0, 1};\n"
                                            "technique T { pass P { DepthTestEnable = true; } }\n";
}

// Only a leading prefix counts, since rfind from position 0 can match nowhere else. With a scratch
// directory /tmp/s, "@scratch/tiny.cgfx" becomes /tmp/s/tiny.cgfx, while "marker_lights.cgfx" and
// "--json" come back unchanged.
std::string resolve(const std::string& argument, const fs::path& scratch)
{
    const std::string prefix = "@scratch/";
    if (argument.rfind(prefix, 0) == 0) return (scratch / argument.substr(prefix.size())).string();
    return argument;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // An empty search text is found at every position, so the loop below would never end.
    if (from.empty()) return;
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // searched text is not replaced again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// The run as its golden file holds it, without the paths of this machine.
std::string transcript(const OutputCase& outputCase, const ToolRun& run, const fs::path& scratch)
{
    // The command line is built from the unresolved arguments, so it shows "@scratch/" as the case
    // spells it, while paths that teqvis prints turn into <scratch> further down.
    std::string text = "$ teqvis";
    for (const auto& argument : outputCase.arguments) text += " " + argument;
    if (outputCase.standardInput) text += std::string(" < ") + outputCase.standardInput;
    // Nothing is added between the standard output and the stderr mark, so output without a final
    // newline shows in the golden file as a mark that does not start its line.
    text += "\nstatus " + std::to_string(run.status) + "\n--- stdout\n" + run.out + "--- stderr\n" + run.err;
    // The order of the three replacements matters if one path lies inside another: once the outer
    // one is replaced, the inner one no longer matches.
    replaceAll(text, scratch.string(), "<scratch>");
    replaceAll(text, examplesDirectory().string(), "<examples>");
    replaceAll(text, teqvisPath().string(), "teqvis");
    return text;
}

class TeqvisOutput : public ::testing::TestWithParam<OutputCase> {};

}  // namespace

TEST_P(TeqvisOutput, MatchesTheGoldenFile)
{
    TEQ_REQUIRE_TOOL();
    const OutputCase& outputCase = GetParam();
    fs::path scratch = scratchDirectory();
    writeFixtures(scratch);
    std::vector<std::string> arguments;
    for (const auto& argument : outputCase.arguments) arguments.push_back(resolve(argument, scratch));
    fs::path input;
    // Without standard input the path stays empty and is passed on that way. A relative name such
    // as "checker.sgi" is an example and is made absolute here; a fixture's path has already been
    // given its directory by resolve().
    if (outputCase.standardInput) {
        input = resolve(outputCase.standardInput, scratch);
        if (input.is_relative()) input = examplesDirectory() / input;
    }
    ToolRun run = runTeqvis(arguments, {{"TEQTemp", scratch.string()}}, examplesDirectory(), input);
    // The transcript records the status but not the signal, hence this separate check. It does not
    // stop the test, so in update mode the golden file is written even when it fails.
    EXPECT_EQ(run.signal, 0);
    expectMatchesGolden(transcript(outputCase, run, scratch), std::string(outputCase.label) + ".txt");
}

// The label serves as test name and file name, so it may hold only letters, digits and
// underscores. It must also be unique across both instantiations: GoogleTest would accept the same
// label in each, but the two cases would then share one golden file.
INSTANTIATE_TEST_SUITE_P(
    Reports, TeqvisOutput,
    ::testing::Values(
        OutputCase{"InspectMarker", {"inspect", "marker_lights.cgfx"}},
        OutputCase{"InspectMarkerJson", {"inspect", "marker_lights.cgfx", "--lights", "spot,point", "--json"}},
        OutputCase{"InspectInterfaceLights", {"inspect", "interface_lights.cgfx", "--lights", "point,spot,dir"}},
        OutputCase{"InspectInterfaceLightsJson",
                   {"inspect", "interface_lights.cgfx", "--lights", "spot", "--json"}},
        OutputCase{"InspectTinyEffect", {"inspect", "@scratch/tiny.cgfx"}},
        OutputCase{"SetTechniqueByIndex", {"inspect", "@scratch/tiny.cgfx", "--set", "Technique=0"}},
        OutputCase{"SetTechniqueByName", {"inspect", "marker_lights.cgfx", "--set", "Technique=Gouraud", "--json"}},
        OutputCase{"SetTechniquePastTheEnd", {"inspect", "marker_lights.cgfx", "--set", "Technique=3"}}),
    [](const auto& info) { return std::string(info.param.label); });

// The lists put a missing or broken file before or between good ones, as "gone.cgfx" between tiny
// and broken, so the golden files also fix what is printed for the files around a failure. Neither
// "gone.cgfx" nor "no_such.sgi" is among the fixtures.
INSTANTIATE_TEST_SUITE_P(
    Conventions, TeqvisOutput,
    ::testing::Values(
        OutputCase{"SeveralEffects", {"inspect", "@scratch/tiny.cgfx", "@scratch/empty.cgfx"}},
        OutputCase{"SeveralEffectsJson", {"inspect", "@scratch/tiny.cgfx", "gone.cgfx", "@scratch/broken.cgfx", "--json"}},
        OutputCase{"EffectOnStandardInput", {"inspect", "-"}, "@scratch/tiny.cgfx"},
        OutputCase{"SourceOnStandardInput", {"source", "-"}, "@scratch/tiny.cgfx"},
        OutputCase{"BrokenEffectOnStandardInput", {"inspect", "-"}, "@scratch/broken.cgfx"},
        OutputCase{"EmptyEffectWarns", {"inspect", "@scratch/empty.cgfx"}},
        OutputCase{"BlankEffectWarnsInJson", {"inspect", "@scratch/blank.cgfx", "--json"}},
        OutputCase{"QuietDropsTheWarning", {"inspect", "--quiet", "@scratch/blank.cgfx"}},
        OutputCase{"VerboseTellsWhereAndTheLog", {"inspect", "-v", "@scratch/tiny.cgfx"}},
        OutputCase{"Version", {"--version"}},
        OutputCase{"SeveralTexturesInfo", {"texture", "checker.sgi", "checker.sgi"}},
        OutputCase{"SeveralTexturesJson", {"texture", "checker.sgi", "no_such.sgi", "--json"}},
        OutputCase{"TextureOnStandardInput", {"texture", "-", "--json"}, "checker.sgi"},
        OutputCase{"QuietTextureWritesNothingMore", {"texture", "checker.sgi", "-o", "@scratch/c.png", "-q"}},
        OutputCase{"QuietSave", {"save", "marker_lights.cgfx", "-o", "@scratch/m.teq", "--quiet"}},
        OutputCase{"MaterialOnStandardInputThatIsNone", {"load", "-"}, "checker.sgi"},
        OutputCase{"ReflectInterfaceLights", {"reflect", "interface_lights.cgfx"}},
        OutputCase{"ReflectOnStandardInput", {"reflect", "-", "--no-states"}, "@scratch/tiny.cgfx"},
        OutputCase{"ReflectBrokenAndMissing", {"reflect", "@scratch/broken.cgfx", "gone.cgfx", "@scratch/tiny.cgfx"}}),
    [](const auto& info) { return std::string(info.param.label); });
