#pragma once

// The OpenGL entry points the runtime calls, looked up from the context
// current on the calling thread. The library has no link-time dependency on
// OpenGL or EGL: the loader finds libEGL or libGL when a call first needs
// them, so clients that only reflect need neither.
// The prototypes are only read for their types (decltype): nothing links
// against them.
#ifndef GL_GLEXT_PROTOTYPES
#  define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/gl.h>
#include <GL/glext.h>

namespace cgfx {

struct GLFunctions {
#define TEQ_GL_FUNCTION(name) decltype(&::gl##name) name = nullptr;
#include "gl/GLFunctionList.h"
#undef TEQ_GL_FUNCTION
    bool anisotropy = false;  // GL_TEXTURE_MAX_ANISOTROPY is known
};

// The table of the OpenGL context current on this thread (one per context,
// loaded on its first use); null, with CG_NO_CURRENT_GL_CONTEXT_ERROR
// raised, when no context is current.
const GLFunctions* currentGL();
// The same without raising an error.
const GLFunctions* currentGLQuietly();
// The current context (EGL or GLX), null when there is none.
void* currentGLContext();

}  // namespace cgfx
