#pragma once

#include <string>

// The library writes its compile log ("TEQCGFX_Errors.txt") and a copy of
// each completed source into the directory named by "TEQTemp". When the
// variable is unset, teqvis points it at a private directory of its own
// (teqvis-<uid> under the system's temporary directory) so that a failed
// compilation always leaves a log to read. A relative value is made
// absolute, since teqvis compiles in the effect's directory.
// Returns the directory.
std::string prepareLogDirectory();

// The compile log inside that directory.
std::string compileLogPath();
