#ifndef TEQ_PLATFORM_CGGL_H
#define TEQ_PLATFORM_CGGL_H

#include <Cg/cg.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the OpenGL state catalogue on a context: from then on a pass or
   sampler_state that assigns an unknown state does not compile. */
CG_API void cgGLRegisterStates(CGcontext context);

/* Current values of a parameter (what the last setter gave it, else its
   initial value as written in the source, 0 where there is none); 1 to 4
   floats are written. */
CG_API void cgGLGetParameter1f(CGparameter parameter, float* values);
CG_API void cgGLGetParameter2f(CGparameter parameter, float* values);
CG_API void cgGLGetParameter3f(CGparameter parameter, float* values);
CG_API void cgGLGetParameter4f(CGparameter parameter, float* values);

/* The OpenGL layer runs translated programs on the OpenGL context that is
   current on the calling thread (a 4.5 compatibility context, or any
   context that takes GLSL 4.50 compatibility shaders). Its entry points are
   looked up from that context on first use; a call that needs OpenGL with
   no current context raises CG_NO_CURRENT_GL_CONTEXT_ERROR. Calls that only
   reflect need no OpenGL at all. Texture and program names are OpenGL
   names (GLuint). */

typedef enum {
    CG_GL_MATRIX_IDENTITY = 0,
    CG_GL_MATRIX_TRANSPOSE = 1,
    CG_GL_MATRIX_INVERSE = 2,
    CG_GL_MATRIX_INVERSE_TRANSPOSE = 3,
    CG_GL_MODELVIEW_MATRIX = 4,
    CG_GL_PROJECTION_MATRIX = 5,
    CG_GL_TEXTURE_MATRIX = 6,
    CG_GL_MODELVIEW_PROJECTION_MATRIX = 7,
    /* profile classes of cgGLGetLatestProfile */
    CG_GL_VERTEX = 8,
    CG_GL_FRAGMENT = 9,
    CG_GL_GEOMETRY = 10
} CGGLenum;

CG_API void cgGLSetParameter1f(CGparameter parameter, float x);
CG_API void cgGLSetParameter2f(CGparameter parameter, float x, float y);
CG_API void cgGLSetParameter3f(CGparameter parameter, float x, float y, float z);
CG_API void cgGLSetParameter4f(CGparameter parameter, float x, float y, float z, float w);
CG_API void cgGLSetParameter1fv(CGparameter parameter, const float* v);
CG_API void cgGLSetParameter2fv(CGparameter parameter, const float* v);
CG_API void cgGLSetParameter3fv(CGparameter parameter, const float* v);
CG_API void cgGLSetParameter4fv(CGparameter parameter, const float* v);
CG_API void cgGLSetMatrixParameterfr(CGparameter parameter, const float* matrix);
CG_API void cgGLSetMatrixParameterfc(CGparameter parameter, const float* matrix);
/* Sets a float4x4 parameter from the current OpenGL matrix `matrix`,
   transformed by `transform` (identity, transpose, inverse, inverse
   transpose). Needs a current context. */
CG_API void cgGLSetStateMatrixParameter(CGparameter parameter, CGGLenum matrix, CGGLenum transform);

/* Sampler parameters. The texture is bound to the parameter's unit when a
   pass that uses it is set (with managed textures, the default) or when
   cgGLEnableTextureParameter is called. cgGLSetupSampler also applies the
   parameter's sampler_state to the texture. cgGLSetTextureParameter also
   takes a `texture` parameter: samplers whose `Texture` state names it
   sample it when they have no texture of their own. */
CG_API void cgGLSetTextureParameter(CGparameter parameter, unsigned int texture);
CG_API unsigned int cgGLGetTextureParameter(CGparameter parameter);
CG_API void cgGLSetupSampler(CGparameter parameter, unsigned int texture);
CG_API void cgGLEnableTextureParameter(CGparameter parameter);
CG_API void cgGLDisableTextureParameter(CGparameter parameter);
CG_API void cgGLSetManageTextureParameters(CGcontext context, CGbool flag);
CG_API CGbool cgGLGetManageTextureParameters(CGcontext context);

/* Profiles: every GL profile is supported when a context is current (it
   translates to GLSL); Direct3D profiles never are. The latest profile of
   a GL domain is glslv, glslf or glslg. */
CG_API CGbool cgGLIsProfileSupported(CGprofile profile);
CG_API CGprofile cgGLGetLatestProfile(CGGLenum profileClass);
/* The OpenGL program object a technique's pass runs (0 before it is
   validated or when it failed). */
CG_API unsigned int cgGLGetPassProgramObject(CGpass pass);
/* The vertices of a patch a validated pass with tessellation programs is
   drawn with: the caller draws GL_PATCHES after
   glPatchParameteri(GL_PATCH_VERTICES, n). 0 for a pass without
   tessellation programs, or before it is validated or when it failed. */
CG_API int cgGLGetPassPatchVertices(CGpass pass);

#ifdef __cplusplus
}
#endif

#endif
