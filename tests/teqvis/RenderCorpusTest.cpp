// teqvis render on the shared corpus: every technique with OpenGL programs,
// in every effect that compiles, validates, links and draws one frame with
// no OpenGL or Cg error. The test prints the rate and each technique that
// does not, with its reason; those known today are listed below, so that a
// technique that stops rendering shows as a failure and one that starts
// is pointed out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "RenderEnvironment.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// A technique that does not render today: the effect's path under the
// corpus, the technique's name, and what goes wrong.
struct KnownFailure {
    const char* effect;
    const char* technique;
    const char* reason;
};

// None today.
const std::vector<KnownFailure> knownFailures = {};

const KnownFailure* knownFailureOf(const std::string& effect, const std::string& technique)
{
    for (const auto& failure : knownFailures)
        if (effect == failure.effect && technique == failure.technique) return &failure;
    return nullptr;
}

std::vector<fs::path> corpusEffects()
{
    std::vector<fs::path> effects;
    for (const char* folder : {"cgfx", "cgfx-wild"}) {
        if (!fs::is_directory(corpusDir() / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(corpusDir() / folder))
            if (entry.is_regular_file() && entry.path().extension() == ".cgfx") effects.push_back(entry.path());
    }
    std::sort(effects.begin(), effects.end());
    return effects;
}

std::string lowered(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Why a render failed, on one line: the first two lines of the listing or
// the message, with the effect's path left out ("(338) : error C3001: ...").
std::string reasonOf(const ToolRun& run, const fs::path& effect)
{
    std::istringstream lines(run.err);
    std::string line, reason;
    int kept = 0;
    while (kept < 2 && std::getline(lines, line)) {
        if (line.find("does not validate") != std::string::npos) continue;
        for (std::size_t at; (at = line.find(effect.string())) != std::string::npos;)
            line.erase(at, effect.string().size());
        if (line.rfind("teqvis: : ", 0) == 0) line.erase(0, 10);
        reason += (kept++ ? " | " : "") + line;
    }
    if (run.signal) reason = "killed by signal " + std::to_string(run.signal) + " " + reason;
    return reason.empty() ? "status " + std::to_string(run.status) : reason;
}

enum class Outcome { Rendered, NotOpenGL, Failed };

Outcome outcomeOf(const ToolRun& run)
{
    if (run.signal == 0 && run.status == 0) return Outcome::Rendered;
    // The frame was drawn and written; only the sanitizers' own check at
    // exit failed to run.
    if (leakCheckCrashed(run) && run.out.rfind("wrote ", 0) == 0) return Outcome::Rendered;
    // The technique's programs are all for Direct3D: nothing to draw here.
    if (run.status == 2 && lowered(run.err).find("direct3d") != std::string::npos) return Outcome::NotOpenGL;
    return Outcome::Failed;
}

}  // namespace

TEST(TeqvisRenderCorpus, EveryOpenGLTechniqueDrawsAFrame)
{
    TEQ_REQUIRE_TOOL();
    TEQ_REQUIRE_CORPUS();
    fs::path scratch = scratchDirectory();
    EnvironmentChanges environment = renderEnvironment(scratch);
    int techniques = 0, rendered = 0;
    std::vector<std::string> uncompiled, failed, mended;
    for (const fs::path& effect : corpusEffects()) {
        std::string name = fs::relative(effect, corpusDir()).generic_string();
        ToolRun inspected = runTeqvis({"inspect", effect.string(), "--json"}, environment);
        if (inspected.status != 0) {
            uncompiled.push_back(name);
            continue;
        }
        const nlohmann::json document = inspected.json();
        for (const auto& technique : document["techniques"]) {
            std::string title = technique["name"].get<std::string>();
            std::string index = std::to_string(technique["index"].get<int>());
            ToolRun run = runRender({"render", effect.string(), "--technique", index, "--size", "32x32", "-o",
                                     (scratch / "frame.png").string()},
                                    scratch);
            Outcome outcome = outcomeOf(run);
            if (outcome == Outcome::NotOpenGL) continue;
            ++techniques;
            const KnownFailure* known = knownFailureOf(name, title);
            if (outcome == Outcome::Rendered) {
                ++rendered;
                if (known) mended.push_back(name + " / " + title);
                continue;
            }
            std::string line = name + " / " + title + ": " + reasonOf(run, effect);
            failed.push_back(line);
            if (!known) ADD_FAILURE() << "stopped rendering (not a known failure): " << line;
        }
    }
    std::cout << "rendered " << rendered << " of " << techniques << " OpenGL techniques";
    if (techniques) std::cout << " (" << (100 * rendered / techniques) << "%)";
    std::cout << "\n";
    for (const auto& line : failed) std::cout << "  does not render: " << line << "\n";
    for (const auto& line : mended) std::cout << "  renders now, drop it from the known failures: " << line << "\n";
    for (const auto& line : uncompiled) std::cout << "  does not compile (not counted): " << line << "\n";
    EXPECT_GT(techniques, 0);
}
