// Sampler states applied to OpenGL textures and their parameters.
#include "gl/SamplerStates.h"

#include <strings.h>

#include "api/Context.h"
#include "gl/StateValue.h"

namespace cgfx {
namespace {

// Compares the whole word without regard to letter case, so "wrapS" and "WRAPS" are the same
// state.
bool is(const std::string& name, const char* word) { return strcasecmp(name.c_str(), word) == 0; }

// Enumerants travel as doubles; going through long long keeps values above the GLint range from
// being an undefined conversion.
GLint asInt(double v) { return static_cast<GLint>(static_cast<long long>(v)); }

// A minification filter combined with a mip filter (None, Point, Linear).
GLint withMipFilter(GLint min, GLint mip)
{
    // Reduces the current filter to its choice within a level, dropping any mip part it already
    // has, so applying a mip filter twice does not pile up. GL_LINEAR_MIPMAP_NEAREST combined with
    // GL_LINEAR gives GL_LINEAR_MIPMAP_LINEAR.
    const bool linear = min == GL_LINEAR || min == GL_LINEAR_MIPMAP_NEAREST || min == GL_LINEAR_MIPMAP_LINEAR;
    if (mip == GL_NONE) return linear ? GL_LINEAR : GL_NEAREST;
    if (mip == GL_LINEAR) return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
}

// Gives the query that reads which texture is bound to a target. It must cover the targets
// textureTarget can return; a missing one would fall to the 2D query, and setupSampler would
// restore the wrong texture.
GLint binding(GLenum target)
{
    switch (target) {
    case GL_TEXTURE_1D: return GL_TEXTURE_BINDING_1D;
    case GL_TEXTURE_3D: return GL_TEXTURE_BINDING_3D;
    case GL_TEXTURE_RECTANGLE: return GL_TEXTURE_BINDING_RECTANGLE;
    case GL_TEXTURE_CUBE_MAP: return GL_TEXTURE_BINDING_CUBE_MAP;
    case GL_TEXTURE_1D_ARRAY: return GL_TEXTURE_BINDING_1D_ARRAY;
    case GL_TEXTURE_2D_ARRAY: return GL_TEXTURE_BINDING_2D_ARRAY;
    case GL_TEXTURE_CUBE_MAP_ARRAY: return GL_TEXTURE_BINDING_CUBE_MAP_ARRAY;
    case GL_TEXTURE_2D_MULTISAMPLE: return GL_TEXTURE_BINDING_2D_MULTISAMPLE;
    case GL_TEXTURE_2D_MULTISAMPLE_ARRAY: return GL_TEXTURE_BINDING_2D_MULTISAMPLE_ARRAY;
    case GL_TEXTURE_BUFFER: return GL_TEXTURE_BINDING_BUFFER;
    default: return GL_TEXTURE_BINDING_2D;
    }
}

}  // namespace

GLenum textureTarget(BaseType sampler)
{
    switch (sampler) {
    case BaseType::Sampler1D: return GL_TEXTURE_1D;
    case BaseType::Sampler3D: return GL_TEXTURE_3D;
    case BaseType::SamplerRECT: return GL_TEXTURE_RECTANGLE;
    case BaseType::SamplerCUBE: return GL_TEXTURE_CUBE_MAP;
    case BaseType::Sampler1DArray: return GL_TEXTURE_1D_ARRAY;
    case BaseType::Sampler2DArray: return GL_TEXTURE_2D_ARRAY;
    case BaseType::SamplerCUBEArray: return GL_TEXTURE_CUBE_MAP_ARRAY;
    case BaseType::Sampler2DMS: return GL_TEXTURE_2D_MULTISAMPLE;
    case BaseType::Sampler2DMSArray: return GL_TEXTURE_2D_MULTISAMPLE_ARRAY;
    case BaseType::SamplerBUF:
    case BaseType::SamplerRBUF: return GL_TEXTURE_BUFFER;
    default: return GL_TEXTURE_2D;
    }
}

// Changes the texture bound to `target` on the active unit, so the caller binds it first, as
// setupSampler does. States run in list order, and a later one overrides an earlier one for the
// same parameter.
void applySamplerStates(const GLFunctions& gl, GLenum target, const ParameterObject& sampler)
{
    // Multisample and buffer textures have no sampler state.
    if (target == GL_TEXTURE_2D_MULTISAMPLE || target == GL_TEXTURE_2D_MULTISAMPLE_ARRAY || target == GL_TEXTURE_BUFFER)
        return;
    // Only noted during the loop, so mipmaps are built at most once and the last GenerateMipmap
    // assignment decides.
    bool generateMipmap = false;
    for (const auto& state : sampler.samplerStates) {
        const std::string& name = state->state;
        const bool filter = is(name, "MinFilter") || is(name, "MagFilter") || is(name, "MipFilter");
        const StateValue value =
            evaluateState(state->value, sampler.effect, filter ? EnumerantUse::Filter : EnumerantUse::General);
        // A state that cannot be evaluated is skipped, leaving the texture's present parameter;
        // this also makes the front() below valid.
        if (!value.ok || value.values.empty()) continue;
        const double v = value.values.front();
        if (is(name, "WrapS") || is(name, "AddressU")) {
            gl.TexParameteri(target, GL_TEXTURE_WRAP_S, asInt(v));
        } else if (is(name, "WrapT") || is(name, "AddressV")) {
            gl.TexParameteri(target, GL_TEXTURE_WRAP_T, asInt(v));
        } else if (is(name, "WrapR") || is(name, "AddressW")) {
            gl.TexParameteri(target, GL_TEXTURE_WRAP_R, asInt(v));
        } else if (is(name, "MinFilter")) {
            // GL_NONE is not a minification filter OpenGL accepts, so it becomes nearest.
            gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, asInt(v) == GL_NONE ? GL_NEAREST : asInt(v));
        } else if (is(name, "MagFilter")) {
            // Only nearest and linear magnify.
            gl.TexParameteri(target, GL_TEXTURE_MAG_FILTER, asInt(v) == GL_NEAREST ? GL_NEAREST : GL_LINEAR);
        } else if (is(name, "MipFilter")) {
            // OpenGL keeps both filters in one parameter, so the current value is read and only
            // its mip half is replaced. A MinFilter earlier in the list supplies the other half;
            // one that comes later overwrites the combination.
            GLint min = GL_NEAREST;
            gl.GetTexParameteriv(target, GL_TEXTURE_MIN_FILTER, &min);
            gl.TexParameteri(target, GL_TEXTURE_MIN_FILTER, withMipFilter(min, asInt(v)));
        } else if (is(name, "GenerateMipmap")) {
            generateMipmap = v != 0;
        } else if (is(name, "BorderColor")) {
            GLfloat c[4] = {0, 0, 0, 0};
            for (std::size_t k = 0; k < 4 && k < value.values.size(); ++k) c[k] = static_cast<GLfloat>(value.values[k]);
            gl.TexParameterfv(target, GL_TEXTURE_BORDER_COLOR, c);
        } else if (is(name, "MipMapLodBias") || is(name, "LODBias")) {
            gl.TexParameterf(target, GL_TEXTURE_LOD_BIAS, static_cast<GLfloat>(v));
        } else if (is(name, "MaxAnisotropy")) {
            // Skipped where the context lacks anisotropic filtering. OpenGL rejects values below
            // 1, so 0 is raised to 1, which means no anisotropy.
            if (gl.anisotropy) gl.TexParameterf(target, GL_TEXTURE_MAX_ANISOTROPY, static_cast<GLfloat>(v < 1 ? 1 : v));
        } else if (is(name, "MaxMipLevel")) {
            gl.TexParameterf(target, GL_TEXTURE_MAX_LOD, static_cast<GLfloat>(v));
        } else if (is(name, "MinMipLevel")) {
            gl.TexParameterf(target, GL_TEXTURE_MIN_LOD, static_cast<GLfloat>(v));
        } else if (is(name, "CompareMode")) {
            gl.TexParameteri(target, GL_TEXTURE_COMPARE_MODE, asInt(v));
        } else if (is(name, "CompareFunc")) {
            gl.TexParameteri(target, GL_TEXTURE_COMPARE_FUNC, asInt(v));
        } else if (is(name, "DepthMode")) {
            gl.TexParameteri(target, GL_DEPTH_TEXTURE_MODE, asInt(v));
        }
    }
    if (generateMipmap) gl.GenerateMipmap(target);
}

GLuint samplerTexture(const ParameterObject& sampler)
{
    // The cast only satisfies the function's signature; the result is just read here. A texture
    // set directly on that parameter wins over any Texture state.
    const ParameterObject* source = effectiveParameter(const_cast<ParameterObject*>(&sampler));
    if (source->texture) return source->texture;
    // The sampler's own states come before those of the parameter it resolves to.
    for (const ParameterObject* p : {&sampler, source})
        for (const auto& state : p->samplerStates) {
            if (!is(state->state, "Texture")) continue;
            const StateValue value = evaluateState(state->value, p->effect, EnumerantUse::General);
            // A Texture state that evaluates to the parameter holding it is passed over. The first
            // other one ends the search, even if its texture is 0.
            if (value.sampler && value.sampler != p) return effectiveParameter(value.sampler)->texture;
        }
    return 0;
}

// Works on the active unit and puts the former binding back, so only the texture's parameters
// change.
void setupSampler(const GLFunctions& gl, const ParameterObject& sampler, GLuint texture)
{
    const GLenum target = textureTarget(sampler.type.base.base);
    GLint previous = 0;
    gl.GetIntegerv(binding(target), &previous);
    gl.BindTexture(target, texture);
    applySamplerStates(gl, target, sampler);
    gl.BindTexture(target, static_cast<GLuint>(previous));
}

}  // namespace cgfx
