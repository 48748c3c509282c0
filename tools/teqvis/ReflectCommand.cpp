// teqvis reflect: the Cg runtime's own reflection of an effect, without the
// library: every effect parameter (untweakable ones, structures and their
// members included) with its type, semantic, value, annotations and sampler
// states, the user types, and every technique with its annotations and its
// passes' state assignments. For those who write effects or work on the
// runtime; "inspect" shows what the library makes of the same effect.
#include <TEQVisShader.h>

#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "Commands.h"
#include "StandardStreams.h"
#include "ToolFailure.h"

namespace {

// An array shows its element type and first dimension, as in "float4[3]", or "float4[]" while its
// size is still open. For other parameters the named type is used because it gives a structure's
// own name, where the plain type would only say that it is a structure.
std::string typeText(CGparameter p)
{
    if (cgGetParameterType(p) == CG_ARRAY) {
        const int size = cgGetArraySize(p, 0);
        return std::string(cgGetTypeString(cgGetArrayType(p))) + "[" + (size ? std::to_string(size) : "") + "]";
    }
    return cgGetTypeString(cgGetParameterNamedType(p));
}

void printAnnotations(std::ostream& out, CGannotation a, const std::string& indent)
{
    for (; a; a = cgGetNextAnnotation(a)) {
        out << indent << '<' << cgGetTypeString(cgGetAnnotationType(a)) << ' ' << cgGetAnnotationName(a);
        // A null string means that the annotation is not a text, and its floats are tried instead.
        // As n starts at 0, an annotation that yields no floats prints its type and name alone.
        if (const char* s = cgGetStringAnnotationValue(a)) {
            out << " = \"" << s << '"';
        } else {
            int n = 0;
            const float* v = cgGetFloatAnnotationValues(a, &n);
            for (int i = 0; i < n; ++i) out << (i ? ", " : " = ") << v[i];
        }
        out << ">\n";
    }
}

// Appends " = " and the value to the line printParameter has begun, or nothing when there is no
// single value to show. A float3 comes out as " = 1, 0.5, 0".
void printValue(std::ostream& out, CGparameter p)
{
    const CGtype type = cgGetParameterType(p);
    if (type == CG_STRING) {
        if (const char* s = cgGetStringParameterValue(p)) out << " = \"" << s << '"';
        return;
    }
    if (cgGetParameterRows(p) == 0 || type == CG_ARRAY || type == CG_STRUCT) return;
    // Sixteen floats hold a 4 x 4 matrix, the largest numeric type that is not an array; arrays
    // have already returned above. The same 16 is passed on as the limit for writing.
    float values[16];
    const int n = cgGetParameterValuefr(p, 16, values);
    for (int i = 0; i < n; ++i) out << (i ? ", " : " = ") << values[i];
}

// Prints a parameter on one line, its annotations and sampler states indented below it, then the
// members of a structure by calling itself one level deeper. Depth 0 indents by 2 and its details
// by 6, depth 1 by 4 and 8.
void printParameter(std::ostream& out, CGparameter p, int depth)
{
    const std::string indent(static_cast<std::size_t>(depth * 2 + 2), ' ');
    const std::string inner(static_cast<std::size_t>(depth * 2 + 6), ' ');
    out << indent << typeText(p) << ' ' << cgGetParameterName(p);
    const char* semantic = cgGetParameterSemantic(p);
    if (semantic && *semantic) out << " : " << semantic;
    printValue(out, p);
    out << '\n';
    printAnnotations(out, cgGetFirstParameterAnnotation(p), inner);
    for (CGstateassignment s = cgGetFirstSamplerStateAssignment(p); s; s = cgGetNextStateAssignment(s))
        out << inner << cgGetStateAssignmentStateName(s) << " = " << cgGetStateAssignmentValueString(s) << '\n';
    // cgGetNextParameter only moves between parameters of the same level, so members are reached
    // through the structure's first one.
    if (cgGetParameterType(p) == CG_STRUCT)
        for (CGparameter m = cgGetFirstStructParameter(p); m; m = cgGetNextParameter(m)) printParameter(out, m, depth + 1);
}

void printReflection(std::ostream& out, const std::string& name, CGeffect effect)
{
    out << "effect " << name << "\nparameters:\n";
    for (CGparameter p = cgGetFirstEffectParameter(effect); p; p = cgGetNextParameter(p)) printParameter(out, p, 0);
    out << "user types:";
    for (int i = 0; i < cgGetNumUserTypes(effect); ++i) out << ' ' << cgGetTypeString(cgGetUserType(effect, i));
    out << "\ntechniques:\n";
    for (CGtechnique t = cgGetFirstTechnique(effect); t; t = cgGetNextTechnique(t)) {
        out << "  " << cgGetTechniqueName(t) << '\n';
        printAnnotations(out, cgGetFirstTechniqueAnnotation(t), "      ");
        for (CGpass pass = cgGetFirstPass(t); pass; pass = cgGetNextPass(pass)) {
            out << "    pass " << cgGetPassName(pass) << '\n';
            for (CGstateassignment s = cgGetFirstStateAssignment(pass); s; s = cgGetNextStateAssignment(s))
                out << "      " << cgGetStateAssignmentStateName(s) << " = " << cgGetStateAssignmentValueString(s)
                    << '\n';
        }
    }
}

// Listing lines of the main source start with "(line)": name the file.
std::string listingWithName(const char* listing, const std::string& name)
{
    std::istringstream lines(listing ? listing : "");
    std::string result;
    // Searching backwards from position 0 can only match the line's first character. "(12) :
    // error" in a.cgfx becomes "a.cgfx(12) : error"; other lines stay as they are.
    for (std::string line; std::getline(lines, line);) result += (line.rfind('(', 0) == 0 ? name : "") + line + '\n';
    return result;
}

// The effect's context, destroyed with everything in it.
class Context {
public:
    explicit Context(bool registerStates) : _context(cgCreateContext())
    {
        // The states have to be registered before an effect is created in this context, since the
        // runtime resolves the names of state assignments as it reads the effect.
        if (registerStates) cgGLRegisterStates(_context);
        // Reflection needs no compiled programs, so the runtime is told not to compile them by
        // itself.
        cgSetAutoCompile(_context, CG_COMPILE_MANUAL);
    }
    ~Context() { cgDestroyContext(_context); }
    // A copy would destroy the same context a second time.
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    CGcontext get() const { return _context; }

private:
    CGcontext _context;
};

// Returns null when the runtime rejects the effect, leaving the listing in the context; a path
// that is no regular file throws UserError instead.
CGeffect createEffect(CGcontext context, const std::string& input)
{
    if (isStandardStream(input)) return cgCreateEffect(context, readStandardInput().c_str(), nullptr);
    // With an error code the file checks return false instead of throwing, so a path that cannot
    // be examined ends in the "no such effect file" message. Directories are tested first to get a
    // message of their own.
    std::error_code error;
    if (std::filesystem::is_directory(input, error)) throw UserError(input + ": is a directory, not an effect file");
    if (!std::filesystem::is_regular_file(input, error)) throw UserError(input + ": no such effect file");
    return cgCreateEffectFromFile(context, input.c_str(), nullptr);
}

}  // namespace

int runReflect(const Options& options)
{
    const std::string name = isStandardStream(options.input) ? standardInputName : options.input;
    // The effect belongs to this context, which therefore has to live until the reflection is
    // printed or the listing has been read.
    Context context(!options.noStates);
    CGeffect effect = createEffect(context.get(), options.input);
    if (!effect) {
        // Compile errors go to the error stream with their own exit code, so standard output
        // carries nothing but a complete reflection.
        std::cerr << "teqvis: " << name << ": the effect does not compile\n"
                  << listingWithName(cgGetLastListing(context.get()), name);
        return ExitCompileFailure;
    }
    printReflection(std::cout, name, effect);
    return ExitSuccess;
}
