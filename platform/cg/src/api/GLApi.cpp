// The OpenGL side of parameters: state matrices, textures of samplers,
// texture management and the profiles OpenGL runs.
#include "api/ApiSupport.h"
#include "api/Profiles.h"
#include "api/ValueStore.h"
#include "gl/GLFunctions.h"
#include "gl/SamplerStates.h"
#include "gl/StateMatrix.h"
#include "gl/UniformUpload.h"

using namespace cgfx;

namespace {

// A sampler, or (with `textures`) a texture parameter that samplers name.
ParameterObject* lookupSampler(CGparameter parameter, bool textures = false)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p) return nullptr;
    // Texture types pass only for callers that ask for them, which are the texture setter and
    // getter. Setup, enable and disable need a true sampler.
    const bool texture = textures && p->type.base.base == BaseType::Texture;
    // An array of samplers is refused as a whole; its elements have to be passed one at a time.
    if (p->type.isArray() || !(isSampler(p->type.base.base) || texture)) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return nullptr;
    }
    return p;
}

// The texture unit the translated programs of p's effect read p from, or -1.
int samplerUnit(ParameterObject& p)
{
    Effect* effect = p.effect;
    // A parameter created in a context belongs to no effect, so it has no unit of its own.
    if (!effect) return -1;
    // The search goes in stored order and stops at the first program that reads p, so that
    // program's unit is the one used.
    for (const auto& technique : effect->techniques)
        for (const auto& pass : technique->passes)
            for (const auto& program : pass->programs) {
                // Slots count only once their program has been translated.
                if (!program->translated) continue;
                // Each slot names its parameter by path, which is resolved again and compared by
                // address. The cheap type and unit tests come first, so that the path is followed
                // only for samplers that have a unit.
                for (const UniformSlot& slot : program->program.uniforms)
                    if (isSampler(slot.type.base) && slot.samplerUnit >= 0 &&
                        findEffectParameter(*effect, slot.parameter) == &p)
                        return slot.samplerUnit;
            }
    return -1;
}

// Enabling and disabling take the same path; they differ in the texture bound and in whether a
// missing one is an error.
void bindToUnit(CGparameter parameter, bool enable)
{
    guardedVoid([&] {
        ParameterObject* p = lookupSampler(parameter);
        if (!p) return;
        const GLFunctions* gl = currentGL();
        if (!gl) return;
        const int unit = samplerUnit(*p);
        // No translated program reads this sampler, so there is no unit to bind to.
        if (unit < 0) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return;
        }
        const ParameterObject* source = effectiveParameter(p);
        const GLuint texture = samplerTexture(*p);
        // Only enabling needs a texture. Disabling binds 0 and so works on a sampler that never
        // had one.
        if (enable && !texture) {
            raiseError(CG_INVALID_TEXTURE_ERROR);
            return;
        }
        // The sampler's own states win as a whole when it has any; otherwise those of the
        // parameter it is connected to apply. The two sets are not merged.
        bindSamplerTexture(*gl, enable ? texture : 0, p->samplerStates.empty() ? *source : *p, unit,
                           textureTarget(p->type.base.base));
    });
}

}  // namespace

extern "C" {

CG_API void cgGLSetStateMatrixParameter(CGparameter parameter, CGGLenum matrix, CGGLenum transform)
{
    guardedVoid([&] {
        ParameterObject* p = lookupParameter(parameter);
        if (!p) return;
        // Only a single 4x4 numeric matrix can take the 16 values: a float3x3 or a float4x4[2] is
        // refused.
        if (p->type.isArray() || !isNumeric(p->type.base.base) || p->type.base.rows != 4 || p->type.base.cols != 4) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return;
        }
        // The range tests rely on the enumerators between the two ends being consecutive. They
        // come before the OpenGL lookup, so a bad enumerant is reported even with no context
        // current.
        const bool knownMatrix = matrix >= CG_GL_MODELVIEW_MATRIX && matrix <= CG_GL_MODELVIEW_PROJECTION_MATRIX;
        const bool knownTransform = transform >= CG_GL_MATRIX_IDENTITY && transform <= CG_GL_MATRIX_INVERSE_TRANSPOSE;
        if (!knownMatrix || !knownTransform) {
            raiseError(CG_INVALID_ENUMERANT_ERROR);
            return;
        }
        const GLFunctions* gl = currentGL();
        if (!gl) return;
        double m[16];
        // When stateMatrix fails, the parameter keeps its old value.
        if (stateMatrix(*gl, matrix, transform, m)) ValueStore::write(*p, 0, m, 16);
    });
}

CG_API void cgGLSetTextureParameter(CGparameter parameter, unsigned int texture)
{
    // Only records the name; OpenGL is not called, so no context needs to be current.
    if (ParameterObject* p = lookupSampler(parameter, true)) p->texture = texture;
}

CG_API unsigned int cgGLGetTextureParameter(CGparameter parameter)
{
    ParameterObject* p = lookupSampler(parameter, true);
    if (!p) return 0;
    return p->type.base.base == BaseType::Texture ? effectiveParameter(p)->texture : samplerTexture(*p);
}

CG_API void cgGLSetupSampler(CGparameter parameter, unsigned int texture)
{
    guardedVoid([&] {
        ParameterObject* p = lookupSampler(parameter);
        if (!p) return;
        // Stored before OpenGL is looked up, so the texture is remembered even when the setup
        // below is skipped.
        p->texture = texture;
        const GLFunctions* gl = currentGL();
        if (!gl || !texture) return;
        setupSampler(*gl, *p, texture);
    });
}

CG_API void cgGLEnableTextureParameter(CGparameter parameter) { bindToUnit(parameter, true); }

CG_API void cgGLDisableTextureParameter(CGparameter parameter) { bindToUnit(parameter, false); }

CG_API void cgGLSetManageTextureParameters(CGcontext context, CGbool flag)
{
    // Any nonzero flag counts as true.
    if (Context* c = lookupContext(context)) c->manageTextures = flag != CG_FALSE;
}

CG_API CGbool cgGLGetManageTextureParameters(CGcontext context)
{
    Context* c = lookupContext(context);
    return c && c->manageTextures ? CG_TRUE : CG_FALSE;
}

CG_API CGbool cgGLIsProfileSupported(CGprofile profile)
{
    const ProfileInfo* info = findProfileInfo(profile);
    if (!info || !info->openGL) return CG_FALSE;
    // Support takes a current OpenGL context as well: the same profile can give false before one
    // is made current and true afterwards.
    return currentGLQuietly() ? CG_TRUE : CG_FALSE;
}

CG_API CGprofile cgGLGetLatestProfile(CGGLenum profileClass)
{
    // The answer is fixed for each class; the driver is not asked.
    switch (profileClass) {
    case CG_GL_VERTEX: return CG_PROFILE_GLSLV;
    case CG_GL_FRAGMENT: return CG_PROFILE_GLSLF;
    case CG_GL_GEOMETRY: return CG_PROFILE_GLSLG;
    default: raiseError(CG_INVALID_ENUMERANT_ERROR); return CG_PROFILE_UNKNOWN;
    }
}

CG_API unsigned int cgGLGetPassProgramObject(CGpass pass)
{
    PassObject* p = lookupPass(pass);
    // 0 stands both for a failed lookup and for a pass that has no program object.
    return p ? p->glProgram : 0;
}

CG_API int cgGLGetPassPatchVertices(CGpass pass)
{
    PassObject* p = lookupPass(pass);
    if (!p || !p->glProgram) return 0;
    // The control program takes the patch as drawn; without one, the
    // evaluation program reads it.
    int vertices = 0;
    // The order of the programs does not matter: with an evaluation program of 3 vertices and a
    // control program of 4, the result is 4 either way, since control returns at once and
    // evaluation is only remembered.
    for (const ProgramObject* program : p->active) {
        if (program->program.stage == ShaderStage::TessControl) return program->program.patchVertices;
        if (program->program.stage == ShaderStage::TessEvaluation) vertices = program->program.patchVertices;
    }
    return vertices;
}

}  // extern "C"
