// cgreflect [--no-states] file.cgfx...
// Compiles each effect with the runtime (OpenGL states registered unless
// --no-states) and prints its parameters, user types and techniques, or the
// compile listing. Exit status 1 when an effect does not compile.
#include <cstdio>
#include <cstring>
#include <string>

#include <Cg/cg.h>
#include <Cg/cgGL.h>

namespace {

// Prints what the Cg runtime finds in effect files. main takes the arguments in order, and reflect
// gives each file its own context, compiles it and walks its parameters, user types and
// techniques, printing annotations and state assignments beneath their owners. Struct members are
// reached by recursion, with the depth setting the indent. An array's type is written as its
// element type and size, with empty brackets when the size is 0. Compile errors go to standard
// output with the rest; only the usage text goes to standard error.
std::string typeText(CGparameter p)
{
    const CGtype type = cgGetParameterType(p);
    if (type == CG_ARRAY) {
        const int size = cgGetArraySize(p, 0);
        const CGtype element = cgGetArrayType(p);
        return std::string(cgGetTypeString(element)) + "[" + (size ? std::to_string(size) : "") + "]";
    }
    return cgGetTypeString(cgGetParameterNamedType(p));
}

void printAnnotations(CGannotation a, const char* indent)
{
    for (; a; a = cgGetNextAnnotation(a)) {
        std::printf("%s<%s %s", indent, cgGetTypeString(cgGetAnnotationType(a)), cgGetAnnotationName(a));
        // A null string means the annotation is of another type, so its values are then read as
        // floats.
        if (const char* s = cgGetStringAnnotationValue(a)) {
            std::printf(" = \"%s\"", s);
        } else {
            int n = 0;
            const float* v = cgGetFloatAnnotationValues(a, &n);
            // The first value follows " = " and later ones a comma, so 1 and 0.5 print as " = 1,
            // 0.5". With no values, the equals sign is left out too.
            for (int i = 0; i < n; ++i) std::printf("%s%g", i ? ", " : " = ", v[i]);
        }
        std::printf(">\n");
    }
}

void printValue(CGparameter p)
{
    const CGtype type = cgGetParameterType(p);
    if (type == CG_STRING) {
        if (const char* s = cgGetStringParameterValue(p)) std::printf(" = \"%s\"", s);
        return;
    }
    const int rows = cgGetParameterRows(p);
    // Arrays and structs get no value on their own line; printParameter lists a struct's members
    // below it.
    if (rows == 0 || type == CG_ARRAY || type == CG_STRUCT) return;
    // Sixteen floats are enough for the largest Cg matrix, 4x4, and the call is given the same
    // limit.
    float values[16];
    const int n = cgGetParameterValuefr(p, 16, values);
    for (int i = 0; i < n; ++i) std::printf("%s%g", i ? ", " : " = ", values[i]);
}

void printParameter(CGparameter p, int depth)
{
    // The width pads an empty string, giving 2 spaces at depth 0 and 4 at depth 1. Annotations and
    // sampler states go 4 columns further in.
    std::printf("%*s%s %s", depth * 2 + 2, "", typeText(p).c_str(), cgGetParameterName(p));
    const char* semantic = cgGetParameterSemantic(p);
    if (semantic && *semantic) std::printf(" : %s", semantic);
    printValue(p);
    std::printf("\n");
    printAnnotations(cgGetFirstParameterAnnotation(p), std::string(static_cast<std::size_t>(depth * 2 + 6), ' ').c_str());
    for (CGstateassignment s = cgGetFirstSamplerStateAssignment(p); s; s = cgGetNextStateAssignment(s))
        std::printf("%*s%s = %s\n", depth * 2 + 6, "", cgGetStateAssignmentStateName(s),
                    cgGetStateAssignmentValueString(s));
    if (cgGetParameterType(p) == CG_STRUCT)
        for (CGparameter m = cgGetFirstStructParameter(p); m; m = cgGetNextParameter(m)) printParameter(m, depth + 1);
}

// Returns whether the effect compiled. Both paths destroy the context, which also frees the
// effect, so no handle obtained here may be used afterwards.
bool reflect(const char* path, bool registerStates)
{
    CGcontext context = cgCreateContext();
    // States must be registered before the effect is created, because its state assignments are
    // matched against them then.
    if (registerStates) cgGLRegisterStates(context);
    cgSetAutoCompile(context, CG_COMPILE_MANUAL);
    CGeffect effect = cgCreateEffectFromFile(context, path, nullptr);
    std::printf("== %s\n", path);
    if (!effect) {
        const char* listing = cgGetLastListing(context);
        std::printf("%s\n%s", cgGetErrorString(cgGetError()), listing ? listing : "(no listing)\n");
        cgDestroyContext(context);
        return false;
    }
    std::printf("parameters:\n");
    for (CGparameter p = cgGetFirstEffectParameter(effect); p; p = cgGetNextParameter(p)) printParameter(p, 0);
    std::printf("user types:");
    for (int i = 0; i < cgGetNumUserTypes(effect); ++i) std::printf(" %s", cgGetTypeString(cgGetUserType(effect, i)));
    std::printf("\ntechniques:\n");
    for (CGtechnique t = cgGetFirstTechnique(effect); t; t = cgGetNextTechnique(t)) {
        std::printf("  %s\n", cgGetTechniqueName(t));
        printAnnotations(cgGetFirstTechniqueAnnotation(t), "      ");
        for (CGpass pass = cgGetFirstPass(t); pass; pass = cgGetNextPass(pass)) {
            std::printf("    pass %s\n", cgGetPassName(pass));
            for (CGstateassignment s = cgGetFirstStateAssignment(pass); s; s = cgGetNextStateAssignment(s))
                std::printf("      %s = %s\n", cgGetStateAssignmentStateName(s), cgGetStateAssignmentValueString(s));
        }
    }
    cgDestroyContext(context);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    bool registerStates = true;
    bool ok = true;
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-states") == 0) {
            // The option affects only the files after it: with "a.cgfx --no-states b.cgfx", a.cgfx
            // is still read with states registered.
            registerStates = false;
            continue;
        }
        ++files;
        // reflect stands on the left so that it runs even after an earlier file has failed; the
        // other order would skip the remaining files.
        ok = reflect(argv[i], registerStates) && ok;
    }
    if (files == 0) {
        std::fprintf(stderr, "usage: cgreflect [--no-states] file.cgfx...\n");
        return 2;
    }
    return ok ? 0 : 1;
}
