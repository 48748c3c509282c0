#pragma once

#include <string>
#include <vector>

// Every error flag that the current OpenGL context holds, each once, as
// text ("OpenGL error GL_INVALID_OPERATION"); the flags are cleared.
std::vector<std::string> takeGLErrors();
