#pragma once

#include <string>

#include "gl/GLFunctions.h"
#include "reflect/EffectModel.h"

namespace cgfx {

// Compiles the translated programs the pass runs (`pass.active`) and links
// them into one OpenGL program object (vertex inputs bound to their generic
// attribute locations first), replacing the one the pass had. Every one of
// them must already be translated. On failure the pass has no program object and
// `listing` holds OpenGL's log, compile logs at their Cg lines.
bool linkPass(const GLFunctions& gl, PassObject& pass, std::string& listing);

// Deletes the pass's program object when its OpenGL context is current
// (otherwise it goes with its context).
void releasePassProgram(PassObject& pass);

}  // namespace cgfx
