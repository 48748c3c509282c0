#pragma once

#include <string>

// The example effect that "teqvis inspect" shows without an argument: beside
// the installed tool (<prefix>/share/TEQVisShader/examples), else in the
// source tree the tool was built from. Throws UserError when neither has it.
std::string bundledExample();

// Where the library's search finds an effect name: the name as given, then
// each root of "TEQStartupPath" followed by "\materials\shaders\", then
// "TEQGraphicPath".
struct EffectLocation {
    enum class Found { Nowhere, AsGiven, StartupPath, GraphicPath };
    Found found = Found::Nowhere;
    std::string file;       // the file found
    std::string directory;  // its directory
};

// Throws UserError when the name is a directory.
EffectLocation locateEffect(const std::string& name);
