#pragma once

#include <stdexcept>
#include <string>

// Exit statuses of teqvis.
enum ExitStatus {
    ExitSuccess = 0,
    // Something the user can act on: bad arguments, a missing or unreadable
    // file, an unknown parameter, a value of the wrong kind.
    ExitUserError = 1,
    // The effect was found and read but does not compile.
    ExitCompileFailure = 2,
    // render: the frame was drawn with OpenGL or Cg errors.
    ExitRenderFailure = 3,
};

// A failure the user can act on, reported as one line naming the thing.
class UserError : public std::runtime_error {
public:
    explicit UserError(const std::string& message) : std::runtime_error(message) {}
};

// The effect does not compile: the runtime's listing and the log path.
class CompileFailure : public std::runtime_error {
public:
    CompileFailure(const std::string& effect, const std::string& listing, const std::string& logPath)
        : std::runtime_error(effect + ": the effect does not compile"),
          effect(effect), listing(listing), logPath(logPath)
    {
    }

    std::string effect;
    std::string listing;  // one line per error, "file(line) : error ..."
    std::string logPath;  // the library's compile log, empty when none
    std::string note;     // what the failure cost, one line; empty when nothing more
};
