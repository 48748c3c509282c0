#pragma once

#include <string>

// The example effect that "teqvis inspect" shows without an argument: beside
// the installed tool (<prefix>/share/TEQVisShader/examples), else in the
// source tree the tool was built from. Throws UserError when neither has it.
std::string bundledExample();

// Where the library's search found the effect file that a shader's
// setFileName read: the name as given, then each root of "TEQStartupPath"
// followed by "\materials\shaders\", then "TEQGraphicPath".
struct EffectLocation {
    enum class Found { Nowhere, AsGiven, StartupPath, GraphicPath };
    Found found = Found::Nowhere;
    std::string file;  // the file found, absolute and with "/" separators
};

class TEQShader;

// What the library reports for the shader's last setFileName.
EffectLocation locationOf(const TEQShader& shader);
