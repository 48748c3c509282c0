#ifndef TEQ_PLATFORM_CGGL_H
#define TEQ_PLATFORM_CGGL_H

#include <Cg/cg.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Registers the OpenGL state catalogue on a context: from then on a pass or
   sampler_state that assigns an unknown state does not compile. */
CG_API void cgGLRegisterStates(CGcontext context);

/* Current values of a parameter (its initial value as written in the
   source, 0 where there is none); 1 to 4 floats are written. */
CG_API void cgGLGetParameter1f(CGparameter parameter, float* values);
CG_API void cgGLGetParameter2f(CGparameter parameter, float* values);
CG_API void cgGLGetParameter3f(CGparameter parameter, float* values);
CG_API void cgGLGetParameter4f(CGparameter parameter, float* values);

#ifdef __cplusplus
}
#endif

#endif
