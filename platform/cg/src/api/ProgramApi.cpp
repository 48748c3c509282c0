// Programs and profiles: the `compile` expressions of passes, translated
// to GLSL on demand (no OpenGL needed), and the profile table.
#include "api/ApiSupport.h"
#include "api/ProgramSelection.h"
#include "api/ProgramTranslator.h"
#include "api/Profiles.h"
#include "api/Specialiser.h"
#include "reflect/TypeNumbers.h"

using namespace cgfx;

namespace {

// Answers queries about programs and profiles. Program text is translated on request for the
// current parameter values and then read from the program object, so the GLSL and the uniform and
// attribute tables describe the same translation. Explicit compilation also publishes the listing
// and raises an error on failure, while the string queries do not. Profile queries go straight to
// the static table.
void setListing(Context* context, const std::string& listing)
{
    if (!context) return;
    context->listing = listing;
    context->hasListing = !listing.empty();
}

// Translates for the parameters as they are now; false on failure.
bool translateNow(ProgramObject& program)
{
    // The specialisation is computed anew at each call, so a parameter changed since the last
    // request is taken into account.
    return ProgramTranslator::translate(program, currentSpecialisation(*program.effect));
}

// One line for a uniform, with tabs between GLSL name, parameter, Cg type, array size and sampler
// unit. The text is kept in the program so that the pointer given to the caller outlives the call;
// it is built while empty, so it must be emptied whenever the uniforms change.
const std::string& uniformLines(ProgramObject& program)
{
    if (program.uniformLines.empty())
        for (const UniformSlot& u : program.program.uniforms) {
            CGtype type = typeNumber(u.type);
            program.uniformLines += u.glslName + "\t" + u.parameter + "\t" + cgGetTypeString(type) + "\t" +
                                    std::to_string(u.arraySize) + "\t" + std::to_string(u.samplerUnit) + "\n";
        }
    return program.uniformLines;
}

// Built and kept like the uniform lines, with the columns GLSL name, semantic and location.
const std::string& attributeLines(ProgramObject& program)
{
    if (program.attributeLines.empty())
        for (const AttributeSlot& a : program.program.attributes)
            program.attributeLines += a.glslName + "\t" + a.semantic + "\t" + std::to_string(a.location) + "\n";
    return program.attributeLines;
}

}  // namespace

extern "C" {

CG_API CGprogram cgGetPassProgram(CGpass pass, CGdomain domain)
{
    PassObject* p = lookupPass(pass);
    if (!p) return nullptr;
    // The range test relies on the domain numbers running without a gap from vertex to
    // tessellation evaluation.
    if (domain < CG_VERTEX_DOMAIN || domain > CG_TESSELLATION_EVALUATION_DOMAIN) {
        raiseError(CG_INVALID_ENUMERANT_ERROR);
        return nullptr;
    }
    // A program array gives the element its index selects now.
    ProgramObject* program = selectedProgram(*p, domain);
    return program ? handleOf<CGprogram>(program) : nullptr;
}

CG_API void cgCompileProgram(CGprogram program)
{
    guardedVoid([&] {
        ProgramObject* p = lookupProgram(program);
        if (!p) return;
        const bool ok = translateNow(*p);
        // Stored before the error is raised, so the text is already there when the error is
        // noticed; on success an empty listing clears the old one.
        setListing(p->effect->context, p->program.listing);
        if (!ok) raiseError(CG_COMPILER_ERROR);
    });
}

// Reports the last translation without starting a new one, so it can be true for parameter values
// that have changed since.
CG_API CGbool cgIsProgramCompiled(CGprogram program)
{
    ProgramObject* p = lookupProgram(program);
    return p && p->translated && p->program.ok ? CG_TRUE : CG_FALSE;
}

CG_API CGbool cgIsProgram(CGprogram program)
{
    return Handles::get<ProgramObject>(program, HandleKind::Program) ? CG_TRUE : CG_FALSE;
}

// Source, entry, profile and GLSL are returned as pointers into strings held by the effect or the
// program: copy the text before translating again or destroying them.
CG_API const char* cgGetProgramString(CGprogram program, CGenum which)
{
    return guarded<const char*>(nullptr, [&]() -> const char* {
        ProgramObject* p = lookupProgram(program);
        if (!p) return nullptr;
        switch (which) {
        case CG_PROGRAM_SOURCE: return p->effect->source.c_str();
        case CG_PROGRAM_ENTRY: return p->entry.c_str();
        case CG_PROGRAM_PROFILE: return p->profileName.c_str();
        case CG_COMPILED_PROGRAM:
            // A failure raises no error here and leaves the context's listing alone;
            // cgCompileProgram is the call that reports it.
            translateNow(*p);
            return p->program.glsl.c_str();
        case CG_COMPILED_PROGRAM_ES:
            translateNow(*p);
            return ProgramTranslator::translateES(*p).glsl.c_str();
        case CG_PROGRAM_UNIFORMS:
            // Must come first, because the uniforms are a result of the translation.
            translateNow(*p);
            return uniformLines(*p).c_str();
        case CG_PROGRAM_ATTRIBUTES:
            translateNow(*p);
            return attributeLines(*p).c_str();
        default: raiseError(CG_INVALID_ENUMERANT_ERROR); return nullptr;
        }
    });
}

CG_API CGprofile cgGetProgramProfile(CGprogram program)
{
    ProgramObject* p = lookupProgram(program);
    return p ? p->profile : CG_PROFILE_UNKNOWN;
}

CG_API CGdomain cgGetProgramDomain(CGprogram program)
{
    ProgramObject* p = lookupProgram(program);
    return p ? p->domain : CG_UNKNOWN_DOMAIN;
}

CG_API const char* cgGetProfileString(CGprofile profile)
{
    const ProfileInfo* info = findProfileInfo(profile);
    // The view's data can serve as a C string because the table's names are whole string literals,
    // which end in a null character.
    return info ? info->name.data() : "";
}

CG_API CGprofile cgGetProfile(const char* name)
{
    // A string_view must not be built from a null pointer, so null is answered here like an
    // unknown name.
    if (!name) return CG_PROFILE_UNKNOWN;
    const ProfileInfo* info = findProfileInfo(std::string_view(name));
    return info ? info->profile : CG_PROFILE_UNKNOWN;
}

CG_API CGdomain cgGetProfileDomain(CGprofile profile)
{
    const ProfileInfo* info = findProfileInfo(profile);
    // The unknown domain is also the answer for `generic`, which is in the table, so it does not
    // prove that a profile is missing.
    return info ? info->domain : CG_UNKNOWN_DOMAIN;
}

}  // extern "C"
