#pragma once

#include <string>
#include <vector>

#include "EffectLocation.h"
#include "ToolFailure.h"

class TEQShader;

// Points the shader at an effect file the way a client does (setFileName,
// so "TEQStartupPath" and "TEQGraphicPath" apply), or at the text of
// standard input for "-", and returns where the library found the file.
// Throws UserError when the file is found nowhere or cannot be read.
EffectLocation readEffect(TEQShader& shader, const std::string& name);

// Stores the light model and generates the effect that readEffect read.
// Throws CompileFailure when it does not compile; the effect then still
// holds the completed source that was handed to the compiler.
void compileEffect(TEQShader& shader, const std::string& name, unsigned int lightModel);

// readEffect, then compileEffect.
EffectLocation generateEffect(TEQShader& shader, const std::string& name, unsigned int lightModel);

// Directories (teqvis -I) searched for the #includes of every effect compiled
// from now on, loaded materials included: after the directory of the
// including file and before the working directory.
void useIncludeDirectories(const std::vector<std::string>& directories);

// Whether the shader's effect is compiled.
bool isCompiled(const TEQShader& shader);

// The failure of a shader whose effect did not compile: the library's
// listing (the author's file and lines), with the effect's name before lines
// of a main source that has no file, and the library's compile log.
CompileFailure compileFailureOf(const TEQShader& shader, const std::string& name);
