#pragma once

#include <string>

#include "CommandLine.h"

// Lines on standard error besides the command's output, as --quiet and
// --verbose ask: a warning unless quiet, a note only when verbose. Both
// start with "teqvis: ".
void warn(const Options& options, const std::string& text);
void note(const Options& options, const std::string& text);

// Whether lines that report what was done ("saved ...", "wrote ...") are
// printed.
bool reportsProgress(const Options& options);
