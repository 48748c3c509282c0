#pragma once

#include <optional>
#include <string>
#include <vector>

#include "EditOptions.h"
#include "RenderOptions.h"

// What one run of teqvis is asked to do.
struct Options {
    enum class Command { Inspect, Source, Save, Load, Texture, Render, Edit };

    Command command = Command::Inspect;
    std::string input;   // the effect, material file or image; empty: the bundled example
    std::string output;  // -o
    unsigned int lightModel = 0;
    std::string technique;                 // name or position; empty: the effect's own
    std::vector<std::string> assignments;  // NAME=VALUE, in order
    bool json = false;
    bool info = false;
    RenderOptions render;
    EditOptions edit;
};

// Parses the arguments into options. Returns an exit status when the run is
// over already (help was printed, or the arguments are wrong: one line on
// stderr).
std::optional<int> parseCommandLine(int argc, char** argv, Options& options);
