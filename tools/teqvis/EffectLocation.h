#pragma once

#include <string>

// The example effect that "teqvis inspect" shows without an argument: beside
// the installed tool (<prefix>/share/TEQVisShader/examples), else in the
// source tree the tool was built from. Throws UserError when neither has it.
std::string bundledExample();

// The directory of the file that the library's search finds for an effect
// name: the name as given, then each root of "TEQStartupPath" followed by
// "\materials\shaders\", then "TEQGraphicPath". Empty when none has it.
// Throws UserError when the name is a directory.
std::string effectDirectory(const std::string& name);
