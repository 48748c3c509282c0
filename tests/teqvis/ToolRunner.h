#pragma once

#include <nlohmann/json.hpp>

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Runs the teqvis program as a user would: by path, in its own process.
// The binary is the one of this build tree, or the one named by the
// environment variable TEQVIS_BIN (the installed tool in scripts/test.sh).

struct ToolRun {
    int status = -1;       // exit status; -1 when the process did not exit normally
    int signal = 0;        // the signal that ended it, 0 when none
    std::string out;
    std::string err;

    nlohmann::json json() const;  // stdout parsed; fails the test when it is not JSON
};

// Path of the tool; empty when this build has none.
std::filesystem::path teqvisPath();

// Environment changes for one run: a value sets the variable, nullopt
// removes it.
using EnvironmentChanges = std::map<std::string, std::optional<std::string>>;

// The run starts in workingDirectory when one is given, and reads the file
// standardInput as its standard input when one is given (else it inherits
// the test's).
ToolRun runTeqvis(const std::vector<std::string>& arguments, const EnvironmentChanges& environment = {},
                  const std::filesystem::path& workingDirectory = {},
                  const std::filesystem::path& standardInput = {});

// Starts the program argv[0] with the environment envp, its standard
// output and error written to the files out and err; in workingDirectory
// and reading the file standardInput when they are given. Returns what
// posix_spawn returns (0 when the child started, its pid in child).
int spawnToFiles(pid_t& child, std::vector<std::string> argv, char* const* envp, const std::filesystem::path& out,
                 const std::filesystem::path& err, const std::filesystem::path& workingDirectory = {},
                 const std::filesystem::path& standardInput = {});

// A fresh scratch directory for the calling test.
std::filesystem::path scratchDirectory();

// The examples of the source tree.
std::filesystem::path examplesDirectory();

#define TEQ_REQUIRE_TOOL()                                                          \
    do {                                                                            \
        if (teqvisPath().empty()) GTEST_SKIP() << "this build has no teqvis tool"; \
    } while (0)
