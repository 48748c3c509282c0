// libFuzzer harness on cgCreateEffect: the input bytes are an effect source.
// Every input goes through the whole front end (preprocessor, parser, checks,
// reflection) with the OpenGL states registered, then a short walk of the
// reflection, then everything is destroyed. Every program of an accepted
// input is then translated to GLSL in both dialects.
//
// Run, seeded with the corpus effects (copied to a scratch directory):
//   fuzz_cg_effect -dict=fuzz/fuzz_cg_effect.dict -max_total_time=600 /tmp/cgseeds
#include <Cg/cg.h>
#include <Cg/cgGL.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "emit/ProgramTranslation.h"

namespace {

void translateEveryProgram(const std::string& source)
{
    cgfx::TranslationRequest request;
    request.source = source.c_str();  // up to the first NUL, as the runtime read it
    request.geometryPrograms = true;
    for (const cgfx::ProgramListing& p : cgfx::listPrograms(request)) {
        request.site = p.site;
        for (const cgfx::GlslDialect dialect : {cgfx::GlslDialect{450, false}, cgfx::GlslDialect{300, true}}) {
            request.dialect = dialect;
            const cgfx::TranslatedProgram t = cgfx::translateProgram(request);
            (void)t;
        }
    }
}

void walkReflection(CGeffect effect)
{
    for (CGparameter p = cgGetFirstEffectParameter(effect); p; p = cgGetNextParameter(p)) {
        (void)cgGetParameterName(p);
        (void)cgGetParameterSemantic(p);
        (void)cgGetTypeString(cgGetParameterType(p));
        float values[4] = {0, 0, 0, 0};
        cgGLGetParameter4f(p, values);
        for (CGannotation a = cgGetFirstParameterAnnotation(p); a; a = cgGetNextAnnotation(a)) {
            int count = 0;
            (void)cgGetStringAnnotationValue(a);
            (void)cgGetFloatAnnotationValues(a, &count);
        }
    }
    for (CGtechnique t = cgGetFirstTechnique(effect); t; t = cgGetNextTechnique(t)) {
        (void)cgGetTechniqueName(t);
        for (CGpass pass = cgGetFirstPass(t); pass; pass = cgGetNextPass(pass)) {
            for (CGstateassignment s = cgGetFirstStateAssignment(pass); s; s = cgGetNextStateAssignment(s)) {
                (void)cgGetStateAssignmentStateName(s);
                (void)cgGetStateAssignmentValueString(s);
            }
        }
    }
    for (int i = 0, n = cgGetNumUserTypes(effect); i < n && i < 64; ++i) (void)cgGetTypeString(cgGetUserType(effect, i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The source reaches the runtime as a C string: it ends at the first NUL.
    const std::string source(reinterpret_cast<const char*>(data), size);
    CGcontext context = cgCreateContext();
    if (!context) return 0;
    cgGLRegisterStates(context);
    cgSetAutoCompile(context, CG_COMPILE_MANUAL);
    CGeffect effect = cgCreateEffect(context, source.c_str(), nullptr);
    (void)cgGetLastListing(context);
    if (effect) {
        walkReflection(effect);
        cgDestroyEffect(effect);
        translateEveryProgram(source);
    }
    cgDestroyContext(context);
    cgGetError();
    return 0;
}
