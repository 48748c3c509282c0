#pragma once

#include <string>
#include <vector>

// "-" names standard input as an effect, material or image, and standard
// output as the file that -o writes.
inline bool isStandardStream(const std::string& name) { return name == "-"; }

// The name that reports and compile listings give standard input.
constexpr const char* standardInputName = "<stdin>";

// All of standard input, read as bytes. Throws UserError when it cannot be
// read.
std::string readStandardInput();

// Writes the bytes to standard output. Throws UserError when that fails (a
// closed pipe, a full disk).
void writeStandardOutput(const std::vector<unsigned char>& bytes);
