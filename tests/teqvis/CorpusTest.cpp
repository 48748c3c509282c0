// teqvis on every effect of the shared corpus: each valid one inspects and
// survives save and load; the invalid one fails with its listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "ReadFile.h"
#include "TestPaths.h"
#include "ToolRunner.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Effects that must not compile through the library, with a text their
// listing must hold: a syntax error, and a pass state that only the toolkit
// example's own application registers (the library registers the GL
// states alone).
struct ExpectedFailure {
    // Compared with the file name alone, so the effect may lie in any directory of the corpus.
    const char* file;
    const char* listed;
};
constexpr ExpectedFailure expectedFailures[] = {
    {"lcUberShader_3.1.cgfx", "(1059) : error"},
    {"custom_sa.cgfx", "FooState"},
};

// Returns the entry for an effect that must fail, or null for one that must compile. Both corpus
// tests use it to tell the two kinds apart.
const ExpectedFailure* expectedFailureOf(const fs::path& effect)
{
    for (const auto& failure : expectedFailures)
        if (effect.filename() == failure.file) return &failure;
    return nullptr;
}

// Searches all levels below cgfx. The directory iterator gives no fixed order, so the paths are
// sorted to make runs and their failures come in the same order each time.
std::vector<fs::path> corpusEffects()
{
    std::vector<fs::path> effects;
    for (const auto& entry : fs::recursive_directory_iterator(corpusDir() / "cgfx"))
        if (entry.is_regular_file() && entry.path().extension() == ".cgfx") effects.push_back(entry.path());
    std::sort(effects.begin(), effects.end());
    return effects;
}

// Keeps the order of the list, so comparing two results checks the order as well as the names.
std::vector<std::string> namesOf(const json& list)
{
    std::vector<std::string> names;
    for (const auto& item : list) names.push_back(item["name"].get<std::string>());
    return names;
}

// What the corpus's hand-derived reflection says about the effect.
void compareWithReflection(const fs::path& effect, const json& document)
{
    // The expectation lies beside the effect under its full name: a.cgfx has a.cgfx.expect.json.
    // An effect without one passes unchecked.
    fs::path reflection = effect.string() + ".expect.json";
    if (!fs::exists(reflection)) return;
    json expected = json::parse(readFile(reflection));
    // Techniques must match in number, name and order, while the parameters below are checked in
    // one direction: what the tool reports must be declared, but a declared parameter may be
    // absent from the report.
    EXPECT_EQ(namesOf(document["techniques"]), namesOf(expected["techniques"]));
    std::vector<std::string> declared = namesOf(expected["parameters"]);
    std::set<std::string> known(declared.begin(), declared.end());
    // Index 0 is the entry named Technique, which the tool reports ahead of the effect's own
    // parameters, so the reflection is not asked about it.
    for (const auto& parameter : document["parameters"])
        if (parameter["index"] != 0) {
            EXPECT_TRUE(known.count(parameter["name"].get<std::string>())) << parameter["name"];
        }
}

}  // namespace

// Failures inside the loop are mostly EXPECTs followed by continue, so one bad effect does not
// hide the results of the others.
TEST(TeqvisCorpus, EveryValidEffectInspectsAndTheInvalidOnesFailWithTheirListing)
{
    TEQ_REQUIRE_TOOL();
    TEQ_REQUIRE_CORPUS();
    fs::path scratch = scratchDirectory();
    std::vector<fs::path> effects = corpusEffects();
    ASSERT_FALSE(effects.empty());
    int failures = 0;
    for (const auto& effect : effects) {
        SCOPED_TRACE(effect.string());
        ToolRun run = runTeqvis({"inspect", effect.string(), "--json"}, {{"TEQTemp", scratch.string()}});
        // A crash is told apart from a refusal: an effect that does not compile must still end
        // with an exit status, not by a signal.
        EXPECT_EQ(run.signal, 0);
        json document = run.json();
        if (!document.is_object()) continue;
        if (const ExpectedFailure* failure = expectedFailureOf(effect)) {
            ++failures;
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(document["status"], "compile-failed");
            std::string listing = document["listing"].get<std::string>();
            // rfind with position 0 looks at the start only, so this asks whether the listing
            // begins with the effect's path and an opening bracket, as in path(1059).
            EXPECT_EQ(listing.rfind(effect.string() + "(", 0), 0u) << listing;
            EXPECT_NE(listing.find(failure->listed), std::string::npos) << listing;
            // The listing goes to stderr as well as into the JSON, word for word.
            EXPECT_NE(run.err.find(listing), std::string::npos) << run.err;
            // An ASSERT, since reading the path below as a string would throw for any other JSON
            // type.
            ASSERT_TRUE(document["log"].is_string());
            // TEQTemp was set to the scratch directory for this run, so the log must be there and
            // nowhere else.
            EXPECT_EQ(fs::path(document["log"].get<std::string>()), scratch / "TEQCGFX_Errors.txt");
            EXPECT_FALSE(readFile(document["log"].get<std::string>()).empty());
            continue;
        }
        if (run.status != 0 || !document.is_object() || document["status"] != "ok") {
            ADD_FAILURE() << "status " << run.status << "\n" << run.err;
            continue;
        }
        EXPECT_EQ(document["parameters"][0]["name"], "Technique");
        compareWithReflection(effect, document);
    }
    // Each expected failure must have been met. With two entries in the table the count must be 2,
    // so a corpus lacking one of those files fails here instead of passing unnoticed.
    EXPECT_EQ(failures, static_cast<int>(std::size(expectedFailures)));
}

TEST(TeqvisCorpus, EveryValidEffectLoadsBackWithItsSavedValues)
{
    TEQ_REQUIRE_TOOL();
    TEQ_REQUIRE_CORPUS();
    fs::path scratch = scratchDirectory();
    // One environment for all three runs. The entry with nullopt is unset, so a texture path from
    // the developer's shell cannot make the results differ.
    EnvironmentChanges environment = {{"TEQTemp", scratch.string()},
                                      {"TEQ_SHADER_TEXTURE_PATH_FOR_KPG", std::nullopt}};
    for (const auto& effect : corpusEffects()) {
        if (expectedFailureOf(effect)) continue;
        SCOPED_TRACE(effect.string());
        std::string material = (scratch / (effect.stem().string() + ".teq")).string();
        ToolRun inspected = runTeqvis({"inspect", effect.string(), "--json"}, environment);
        ToolRun saved = runTeqvis({"save", effect.string(), "-o", material}, environment);
        // The material holds the effect's source, which load compiles in
        // the current directory: run it beside the effect for its includes.
        ToolRun loaded = runTeqvis({"load", material, "--json"}, environment, effect.parent_path());
        // The checks wait until all three runs are done, and they are ASSERTs because the
        // comparison below needs the output of both inspect and load.
        ASSERT_EQ(inspected.status, 0) << inspected.err;
        ASSERT_EQ(saved.status, 0) << saved.err;
        ASSERT_EQ(loaded.status, 0) << loaded.err;
        // Compares whole parameter entries, values included, so anything lost between save and
        // load shows up as a difference.
        EXPECT_EQ(loaded.json()["parameters"], inspected.json()["parameters"]);
    }
}

TEST(TeqvisCompileFailure, ListsFileAndLineAndWritesTheLogWhereTEQTempIsUnset)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    fs::path broken = scratch / "broken.cgfx";
    // The mistake is on the second line, hence the (2) expected below. The temporary stream closes
    // at the end of the statement, so the text is on disk before the tool starts.
    std::ofstream(broken) << "float good = 1.0;\nfloat bad = ;\n";
    ToolRun run = runTeqvis({"inspect", broken.string(), "--json"}, {{"TEQTemp", std::nullopt}});
    EXPECT_EQ(run.status, 2) << run.err;
    json document = run.json();
    EXPECT_EQ(document["status"], "compile-failed");
    std::string listing = document["listing"].get<std::string>();
    EXPECT_NE(listing.find(broken.string() + "(2)"), std::string::npos) << listing;
    ASSERT_TRUE(document["log"].is_string()) << run.err;
    // With TEQTemp unset the directory is the tool's choice, so the test checks the file name and
    // that the file exists, not where it lies.
    fs::path log = document["log"].get<std::string>();
    EXPECT_EQ(log.filename(), "TEQCGFX_Errors.txt");
    EXPECT_TRUE(fs::is_regular_file(log));
    EXPECT_NE(run.err.find("log: " + log.string()), std::string::npos) << run.err;
}
