// Translating the programs of effects for the C API, each request once.
#include "api/ProgramTranslator.h"

#include "api/Context.h"
#include "api/Profiles.h"

namespace cgfx {

// Builds a translation request from an effect and a program object, hands it to a replaceable back
// end and keeps the result on the program object. translate stores the main form together with its
// specialisation; translateES reads that stored specialisation, so translate has to run first when
// the parameters' shapes have changed. Both go through run, which turns away unsuitable profiles
// and reports that as an ordinary result with a listing. The back end pointer is a single static,
// shared by all program objects.
ProgramTranslator::Translate& ProgramTranslator::backEnd()
{
    static Translate instance = &translateProgram;
    return instance;
}

// Results already held by program objects stay; the new function serves only the translations made
// after this call.
void ProgramTranslator::replaceBackEnd(Translate translate) { backEnd() = translate ? translate : &translateProgram; }

// Fills in what depends on the effect alone; run adds the site, specialisation and dialect. The
// states are passed as a pointer into the context, so the context must outlive the request's use.
TranslationRequest ProgramTranslator::requestFor(const Effect& effect)
{
    TranslationRequest request;
    request.source = effect.source;
    request.path = effect.path;
    request.includeDirectories = effect.includeDirectories;
    request.states = effect.context ? &effect.context->states : nullptr;
    return request;
}

std::vector<ProgramListing> ProgramTranslator::list(const Effect& effect) { return listPrograms(requestFor(effect)); }

TranslatedProgram ProgramTranslator::run(ProgramObject& program, const Specialisation& specialisation,
                                         GlslDialect dialect)
{
    const ProfileInfo* profile = findProfileInfo(program.profile);
    // Entry, stage and profile name are filled in even for a refusal, so the caller can still tell
    // which program it concerns.
    if (!profile || !profile->openGL) {
        TranslatedProgram refused;
        refused.stage = stageOf(program.domain);
        refused.entry = program.entry;
        refused.profile = program.profileName;
        refused.listing = "error: profile '" + program.profileName + "' of program '" + program.entry +
                          (profile ? "' is not an OpenGL profile: the program does not run on OpenGL\n"
                                   : "' is unknown\n");
        return refused;
    }
    TranslationRequest request = requestFor(*program.effect);
    request.site = program.site;
    request.specialisation = specialisation;
    request.dialect = dialect;
    // The caller draws with the primitive the geometry program declares in
    // its `layout(...) in;` (cgGetProgramString(CG_COMPILED_PROGRAM)).
    request.geometryPrograms = true;
    TranslatedProgram out = backEnd()(request);
    // What the back end reports takes precedence; the program object only fills gaps, and a
    // failure without a message gets one.
    if (out.entry.empty()) out.entry = program.entry;
    if (out.profile.empty()) out.profile = program.profileName;
    if (!out.ok && out.listing.empty()) out.listing = "error: program '" + program.entry + "' could not be translated\n";
    return out;
}

bool ProgramTranslator::translate(ProgramObject& program, const Specialisation& specialisation)
{
    // A failed translation is remembered too: asking again with an equal specialisation returns
    // the stored failure without running the back end.
    if (!program.translated || !(program.specialisation == specialisation)) {
        program.program = run(program, specialisation, GlslDialect{});
        program.specialisation = specialisation;
        program.translated = true;
        // The ES form and the cached lines belong to the translation just replaced, so they are
        // dropped with it.
        program.esTranslated = false;
        program.uniformLines.clear();
        program.attributeLines.clear();
    }
    return program.program.ok;
}

const TranslatedProgram& ProgramTranslator::translateES(ProgramObject& program)
{
    if (!program.esTranslated) {
        program.esProgram = run(program, program.specialisation, GlslDialect{300, true});
        program.esTranslated = true;
    }
    return program.esProgram;
}

}  // namespace cgfx
