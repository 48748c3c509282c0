#pragma once

#include <string>
#include <vector>

// One error of a compile listing, where the author wrote it.
struct CompileError {
    std::string file;  // as the listing names it; empty when it names none
    int line = 0;      // 1-based; 0 when the listing gives none
    std::string message;
};

// Parses listing lines "file(line) : error ..." (or "(line) : ..." for the
// main source); a line of another shape is kept whole as a message.
std::vector<CompileError> parseCompileErrors(const std::string& listing);
