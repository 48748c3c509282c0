#pragma once

#include <optional>
#include <string>
#include <vector>

#include "EditOptions.h"
#include "RenderOptions.h"

// What one run of teqvis is asked to do.
struct Options {
    enum class Command { Inspect, Source, Save, Load, Texture, Render, Reflect, Edit };

    // How much teqvis tells besides the command's output.
    enum class Verbosity { Quiet, Normal, Verbose };

    Command command = Command::Inspect;
    std::string input;   // the effect, material file or image; empty: the bundled example; "-": stdin
    std::vector<std::string> inputs;  // inspect and texture: every file named, in order
    std::string output;  // -o
    unsigned int lightModel = 0;
    std::string technique;                 // name or position; empty: the effect's own
    std::vector<std::string> assignments;  // NAME=VALUE, in order
    std::vector<std::string> includeDirectories;  // -I, in order
    bool json = false;
    bool info = false;
    bool noStates = false;  // reflect --no-states
    Verbosity verbosity = Verbosity::Normal;
    unsigned long long maxPixels = 0;      // texture --max-pixels; 0: the library's default
    RenderOptions render;
    EditOptions edit;
};

// Parses the arguments into options. Returns an exit status when the run is
// over already (help was printed, or the arguments are wrong: one line on
// stderr).
std::optional<int> parseCommandLine(int argc, char** argv, Options& options);

// "-I DIR" (or -IDIR), repeatable: directories searched for the #includes of
// the effect, after the effect file's own directory. For every command that
// compiles an effect.
namespace CLI {
class App;
}
void addIncludeOption(CLI::App& command, Options& options);
