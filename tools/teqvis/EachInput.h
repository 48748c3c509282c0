#pragma once

#include "CommandLine.h"

// Runs a command once per file named (inspect and texture take several),
// each run with that file as its input, and returns the highest exit
// status. With --json, several files give one JSON array of the documents
// the runs print, a file that failed without printing one being
// {"status": "error", "input": ...} (its message is on standard error).
// Text reports of several files are a blank line apart.
int runEachInput(const Options& options, int (*run)(const Options&));
