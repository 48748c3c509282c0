// The C API's pending error, its error strings and the application's error
// callback.
#include "api/Errors.h"

namespace cgfx {
namespace {

// Keeps one pending error and one application callback for the whole process, and turns error
// codes into fixed text. Library code reports through raiseError, which stores the code and then
// runs the callback; the application collects the code with cgGetError, which clears it. Only the
// latest error is held, so one raised before the last was read replaces it. Both variables are
// plain globals without a lock, shared by all contexts and threads.
CGerror g_pending = CG_NO_ERROR;
CGerrorCallbackFunc g_callback = nullptr;

}  // namespace

void raiseError(CGerror error)
{
    // Stored before the callback runs, so that cgGetError called inside the callback already
    // returns this code.
    g_pending = error;
    // The callback takes no argument and learns the code by asking for it. With no callback set,
    // the error simply stays pending.
    if (g_callback) g_callback();
}

void raiseCompileError()
{
    raiseError(CG_COMPILER_ERROR);
    // A callback that called cgGetError has reset the code by now, so it is stored again,
    // directly, to avoid running the callback twice.
    g_pending = CG_COMPILER_ERROR;
}

const char* errorString(CGerror error)
{
    // The results are string literals: they last as long as the program, and the caller must not
    // free them.
    switch (error) {
    case CG_NO_ERROR: return "CG_NO_ERROR: no error has occurred.";
    case CG_COMPILER_ERROR: return "CG_COMPILER_ERROR: the compile returned an error.";
    case CG_INVALID_PARAMETER_ERROR: return "CG_INVALID_PARAMETER_ERROR: the parameter used is invalid.";
    case CG_INVALID_CONTEXT_HANDLE_ERROR: return "CG_INVALID_CONTEXT_HANDLE_ERROR: invalid context handle.";
    case CG_INVALID_EFFECT_HANDLE_ERROR: return "CG_INVALID_EFFECT_HANDLE_ERROR: invalid effect handle.";
    case CG_INVALID_TECHNIQUE_HANDLE_ERROR: return "CG_INVALID_TECHNIQUE_HANDLE_ERROR: invalid technique handle.";
    case CG_INVALID_PASS_HANDLE_ERROR: return "CG_INVALID_PASS_HANDLE_ERROR: invalid pass handle.";
    case CG_INVALID_PARAM_HANDLE_ERROR: return "CG_INVALID_PARAM_HANDLE_ERROR: invalid parameter handle.";
    case CG_INVALID_ANNOTATION_HANDLE_ERROR: return "CG_INVALID_ANNOTATION_HANDLE_ERROR: invalid annotation handle.";
    case CG_INVALID_STATE_ASSIGNMENT_HANDLE_ERROR:
        return "CG_INVALID_STATE_ASSIGNMENT_HANDLE_ERROR: invalid state assignment handle.";
    case CG_INVALID_VALUE_TYPE_ERROR: return "CG_INVALID_VALUE_TYPE_ERROR: the type is invalid.";
    case CG_ARRAY_PARAM_ERROR: return "CG_ARRAY_PARAM_ERROR: the parameter is not an array.";
    case CG_INVALID_DIMENSION_ERROR: return "CG_INVALID_DIMENSION_ERROR: the dimension is invalid.";
    case CG_OUT_OF_ARRAY_BOUNDS_ERROR: return "CG_OUT_OF_ARRAY_BOUNDS_ERROR: the index is out of the array's bounds.";
    case CG_PARAMETERS_DO_NOT_MATCH_ERROR:
        return "CG_PARAMETERS_DO_NOT_MATCH_ERROR: the parameters' types do not match.";
    case CG_INVALID_POINTER_ERROR: return "CG_INVALID_POINTER_ERROR: a null pointer was passed.";
    case CG_MEMORY_ALLOC_ERROR: return "CG_MEMORY_ALLOC_ERROR: memory could not be allocated.";
    case CG_INVALID_ENUMERANT_ERROR: return "CG_INVALID_ENUMERANT_ERROR: the enumerant is invalid.";
    case CG_PARAMETER_IS_NOT_SHARED_ERROR:
        return "CG_PARAMETER_IS_NOT_SHARED_ERROR: the source of a connection must be a context parameter.";
    case CG_BIND_CREATES_CYCLE_ERROR: return "CG_BIND_CREATES_CYCLE_ERROR: the connection would create a cycle.";
    case CG_NOT_ROOT_PARAMETER_ERROR: return "CG_NOT_ROOT_PARAMETER_ERROR: the parameter is not a root parameter.";
    case CG_NON_NUMERIC_PARAMETER_ERROR: return "CG_NON_NUMERIC_PARAMETER_ERROR: the parameter is not numeric.";
    case CG_INVALID_STATE_HANDLE_ERROR: return "CG_INVALID_STATE_HANDLE_ERROR: invalid state.";
    case CG_INVALID_PROGRAM_HANDLE_ERROR: return "CG_INVALID_PROGRAM_HANDLE_ERROR: invalid program handle.";
    case CG_INVALID_PROFILE_ERROR: return "CG_INVALID_PROFILE_ERROR: the profile is not supported.";
    case CG_PROGRAM_LOAD_ERROR: return "CG_PROGRAM_LOAD_ERROR: OpenGL did not accept the program.";
    case CG_PROGRAM_NOT_COMPILED_ERROR:
        return "CG_PROGRAM_NOT_COMPILED_ERROR: the program could not be translated.";
    case CG_NO_CURRENT_GL_CONTEXT_ERROR:
        return "CG_NO_CURRENT_GL_CONTEXT_ERROR: no OpenGL context is current on this thread.";
    case CG_INVALID_TEXTURE_ERROR: return "CG_INVALID_TEXTURE_ERROR: the texture parameter has no texture.";
    case CG_INTERNAL_ERROR: return "CG_INTERNAL_ERROR: an internal fault of the runtime.";
    }
    // Reached for a value without a case, so the result is never null.
    return "unknown error";
}

}  // namespace cgfx

extern "C" {

CG_API CGerror cgGetError(void)
{
    // Copied before the reset; a second call straight after this one returns CG_NO_ERROR.
    const CGerror e = cgfx::g_pending;
    cgfx::g_pending = CG_NO_ERROR;
    return e;
}

CG_API const char* cgGetErrorString(CGerror error) { return cgfx::errorString(error); }

// Null switches the callback off, since raiseError tests for it. The old callback is dropped, so a
// caller that wants it back must read it first.
CG_API void cgSetErrorCallback(CGerrorCallbackFunc callback) { cgfx::g_callback = callback; }

CG_API CGerrorCallbackFunc cgGetErrorCallback(void) { return cgfx::g_callback; }

}  // extern "C"
