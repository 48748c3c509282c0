// Placeholders for the calls that execute effects: each raises an error and
// gives a null result until the GL layer answers it.
#include "api/ApiSupport.h"

using namespace cgfx;

extern "C" {

// Answers a set of C API calls for values, programs, passes and OpenGL with the same failure,
// CG_INTERNAL_ERROR. The arguments are unnamed and never read, so no handle is looked up, and a
// null or stale handle gives the same code as a live one. Functions with a result raise the error
// first and then return the empty value of their type, so the application's callback has already
// run when the caller sees that value. The pending error is the only state these functions change
// themselves.
CG_API void cgSetParameter1f(CGparameter, float) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter1d(CGparameter, double) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter1i(CGparameter, int) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter2f(CGparameter, float, float) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter2d(CGparameter, double, double) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter2i(CGparameter, int, int) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter3f(CGparameter, float, float, float) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter3d(CGparameter, double, double, double) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter3i(CGparameter, int, int, int) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter4f(CGparameter, float, float, float, float) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter4d(CGparameter, double, double, double, double) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter4i(CGparameter, int, int, int, int) { raiseError(CG_INTERNAL_ERROR); }
// The array is not read, so a null pointer ends in CG_INTERNAL_ERROR too, not in
// CG_INVALID_POINTER_ERROR.
CG_API void cgSetParameter1fv(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter2fv(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter3fv(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter4fv(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter1dv(CGparameter, const double*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter2dv(CGparameter, const double*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter3dv(CGparameter, const double*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter4dv(CGparameter, const double*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter1iv(CGparameter, const int*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter2iv(CGparameter, const int*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter3iv(CGparameter, const int*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameter4iv(CGparameter, const int*) { raiseError(CG_INTERNAL_ERROR); }
// The count is ignored along with the values: zero, negative and oversized counts all end the same
// way.
CG_API void cgSetParameterValuefr(CGparameter, int, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameterValuefc(CGparameter, int, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameterValuedr(CGparameter, int, const double*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameterValuedc(CGparameter, int, const double*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameterValueir(CGparameter, int, const int*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetParameterValueic(CGparameter, int, const int*) { raiseError(CG_INTERNAL_ERROR); }
CG_API int cgGetParameterValuefc(CGparameter, int, float*)
{
    raiseError(CG_INTERNAL_ERROR);
    // The count of values written. The caller's buffer keeps its old contents, so it must not be
    // read on the strength of the call alone.
    return 0;
}
CG_API int cgGetParameterValuedr(CGparameter, int, double*)
{
    raiseError(CG_INTERNAL_ERROR);
    // As with the float form, 0 means that nothing was stored in the buffer.
    return 0;
}
CG_API int cgGetParameterValuedc(CGparameter, int, double*)
{
    raiseError(CG_INTERNAL_ERROR);
    return 0;
}
CG_API int cgGetParameterValueir(CGparameter, int, int*)
{
    raiseError(CG_INTERNAL_ERROR);
    return 0;
}
CG_API int cgGetParameterValueic(CGparameter, int, int*)
{
    raiseError(CG_INTERNAL_ERROR);
    return 0;
}
CG_API void cgSetMatrixParameterfr(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetMatrixParameterfc(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetMatrixParameterdr(CGparameter, const double*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgSetMatrixParameterdc(CGparameter, const double*) { raiseError(CG_INTERNAL_ERROR); }
// The text is neither copied nor kept, so the caller may release it at once, and
// cgGetStringParameterValue goes on giving what it gave before.
CG_API void cgSetStringParameterValue(CGparameter, const char*) { raiseError(CG_INTERNAL_ERROR); }
// The dimensions stay as they are, so cgGetArraySize reports the same size after this call as
// before it.
CG_API void cgSetArraySize(CGparameter, int) { raiseError(CG_INTERNAL_ERROR); }
CG_API CGprogram cgGetPassProgram(CGpass, CGdomain)
{
    raiseError(CG_INTERNAL_ERROR);
    // Null whatever the domain, so a caller that loops over domains finds no program and gets one
    // callback run for each try.
    return nullptr;
}
CG_API void cgCompileProgram(CGprogram) { raiseError(CG_INTERNAL_ERROR); }
CG_API CGbool cgIsProgramCompiled(CGprogram)
{
    raiseError(CG_INTERNAL_ERROR);
    // This false comes with a pending error. A caller that wants to tell a failed query from a
    // program not yet compiled has to ask cgGetError.
    return CG_FALSE;
}
// Even a mere probe of a handle raises the error here, so it runs the callback and replaces an
// error that was still waiting to be read.
CG_API CGbool cgIsProgram(CGprogram)
{
    raiseError(CG_INTERNAL_ERROR);
    return CG_FALSE;
}
CG_API const char* cgGetProgramString(CGprogram, CGenum)
{
    raiseError(CG_INTERNAL_ERROR);
    // Null, not an empty string: a caller must test the result before it prints or measures it.
    return nullptr;
}
CG_API CGprofile cgGetProgramProfile(CGprogram)
{
    raiseError(CG_INTERNAL_ERROR);
    // The same value cgGetProfile gives, so code comparing the two results finds them equal here.
    return CG_PROFILE_UNKNOWN;
}
CG_API CGdomain cgGetProgramDomain(CGprogram)
{
    raiseError(CG_INTERNAL_ERROR);
    return CG_UNKNOWN_DOMAIN;
}
CG_API const char* cgGetProfileString(CGprofile)
{
    raiseError(CG_INTERNAL_ERROR);
    return nullptr;
}
// The name is not read, so known, unknown and null names are answered alike.
CG_API CGprofile cgGetProfile(const char*)
{
    raiseError(CG_INTERNAL_ERROR);
    return CG_PROFILE_UNKNOWN;
}
CG_API CGdomain cgGetProfileDomain(CGprofile)
{
    raiseError(CG_INTERNAL_ERROR);
    return CG_UNKNOWN_DOMAIN;
}
CG_API CGbool cgValidateTechnique(CGtechnique)
{
    raiseError(CG_INTERNAL_ERROR);
    // A search for the first technique that validates finds none, and the callback runs once for
    // each technique tried.
    return CG_FALSE;
}
CG_API CGbool cgIsTechniqueValidated(CGtechnique)
{
    raiseError(CG_INTERNAL_ERROR);
    return CG_FALSE;
}
CG_API CGeffect cgGetTechniqueEffect(CGtechnique)
{
    raiseError(CG_INTERNAL_ERROR);
    // The way back from a technique to its effect gives null, so a caller has to keep the effect
    // handle it started from.
    return nullptr;
}
CG_API CGtechnique cgGetPassTechnique(CGpass)
{
    raiseError(CG_INTERNAL_ERROR);
    return nullptr;
}
// No OpenGL call is made on the way, so the state current before the call is still current after
// it; the same goes for the reset below.
CG_API void cgSetPassState(CGpass) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgResetPassState(CGpass) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetParameter1f(CGparameter, float) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetParameter2f(CGparameter, float, float) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetParameter3f(CGparameter, float, float, float) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetParameter4f(CGparameter, float, float, float, float) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetParameter1fv(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetParameter2fv(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetParameter3fv(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetParameter4fv(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetMatrixParameterfr(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetMatrixParameterfc(CGparameter, const float*) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetStateMatrixParameter(CGparameter, CGGLenum, CGGLenum) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetTextureParameter(CGparameter, unsigned int) { raiseError(CG_INTERNAL_ERROR); }
CG_API unsigned int cgGLGetTextureParameter(CGparameter)
{
    raiseError(CG_INTERNAL_ERROR);
    // OpenGL uses 0 as the name of no texture, so the value cannot be mistaken for a generated
    // one.
    return 0;
}
CG_API void cgGLSetupSampler(CGparameter, unsigned int) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLEnableTextureParameter(CGparameter) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLDisableTextureParameter(CGparameter) { raiseError(CG_INTERNAL_ERROR); }
CG_API void cgGLSetManageTextureParameters(CGcontext, CGbool) { raiseError(CG_INTERNAL_ERROR); }
CG_API CGbool cgGLGetManageTextureParameters(CGcontext)
{
    raiseError(CG_INTERNAL_ERROR);
    return CG_FALSE;
}
CG_API CGbool cgGLIsProfileSupported(CGprofile)
{
    raiseError(CG_INTERNAL_ERROR);
    return CG_FALSE;
}
CG_API CGprofile cgGLGetLatestProfile(CGGLenum)
{
    raiseError(CG_INTERNAL_ERROR);
    return CG_PROFILE_UNKNOWN;
}
CG_API unsigned int cgGLGetPassProgramObject(CGpass)
{
    raiseError(CG_INTERNAL_ERROR);
    // OpenGL never names a program object 0; passed to glUseProgram, it unbinds the current
    // program.
    return 0;
}

}  // extern "C"
