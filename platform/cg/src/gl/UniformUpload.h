#pragma once

#include "gl/GLFunctions.h"
#include "reflect/EffectModel.h"

namespace cgfx {

// Uploads the current value of every uniform the pass's programs read to
// its program object (which must be in use): each slot's effect parameter
// is found by its path, following connections; slots without one read as
// zeros. Sampler slots get their texture unit and, when `bindTextures`,
// the parameter's texture bound there with its sampler states applied; the
// units bound are added to `restore`.
void uploadUniforms(const GLFunctions& gl, PassObject& pass, bool bindTextures, PassRestore& restore);

// Binds `texture` to `unit` and applies the sampler states of `states` to
// it; the active unit is left as it was.
void bindSamplerTexture(const GLFunctions& gl, GLuint texture, const ParameterObject& states, int unit, GLenum target);

}  // namespace cgfx
