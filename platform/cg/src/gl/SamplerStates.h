#pragma once

#include "gl/GLFunctions.h"
#include "reflect/EffectModel.h"

namespace cgfx {

// The texture target of a sampler type (GL_TEXTURE_2D for the generic
// `sampler`).
GLenum textureTarget(BaseType sampler);

// Applies a sampler parameter's sampler_state (wraps, filters, border
// colour, LOD range and bias, anisotropy, comparison, mipmap generation) to
// the texture bound to `target` on the active unit. States without a
// meaning here (SRGBTexture, Texture) are ignored.
void applySamplerStates(const GLFunctions& gl, GLenum target, const ParameterObject& sampler);

// The texture a sampler parameter samples: its own (cgGLSetTextureParameter
// on the sampler, through connections), else that of the texture parameter
// its `Texture` sampler state names.
GLuint samplerTexture(const ParameterObject& sampler);

// Binds `texture` to `target` on the active unit just long enough to apply
// the sampler states to it.
void setupSampler(const GLFunctions& gl, const ParameterObject& sampler, GLuint texture);

}  // namespace cgfx
