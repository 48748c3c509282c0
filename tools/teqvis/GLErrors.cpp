// The error flags of the current OpenGL context, as text.
#include "GLErrors.h"

#include <sstream>

#include "GLCalls.h"

namespace {

// Reads error flags through the gl table until none is left and names each one; a code outside the
// list is printed in hexadecimal, so 1283 becomes "0x503".
std::string glErrorText(GLenum error)
{
    switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION: return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY: return "GL_OUT_OF_MEMORY";
    default: {
        std::ostringstream text;
        text << "0x" << std::hex << error;
        return text.str();
    }
    }
}

}  // namespace

std::vector<std::string> takeGLErrors()
{
    std::vector<std::string> errors;
    // The bound ends the loop even if glGetError keeps returning an error.
    for (int i = 0; i < 16; ++i) {
        GLenum error = gl.glGetError();
        if (error == GL_NO_ERROR) break;
        errors.push_back("OpenGL error " + glErrorText(error));
    }
    return errors;
}
