#pragma once

#include "emit/ProgramTranslation.h"
#include "front/FrontExport.h"
#include "reflect/EffectModel.h"

namespace cgfx {

// Translates the programs of effects for the C API: the request for a
// program object (its effect's text, path, include directories, the
// context's states, its site and the specialisation), with the profile
// checked first: a Direct3D profile or `generic` never reaches the back end.
class ProgramTranslator {
public:
    using Translate = TranslatedProgram (*)(const TranslationRequest&);

    // Translates `program` for `specialisation` unless it already was;
    // true when the translation succeeded.
    static bool translate(ProgramObject& program, const Specialisation& specialisation);
    // The GLSL ES form, made once for the last specialisation.
    static const TranslatedProgram& translateES(ProgramObject& program);
    // The programs of the effect as the back end finds them (it reads the
    // effect again): what a program variable or a program array holds.
    static std::vector<ProgramListing> list(const Effect& effect);

    // Replaces the back end (tests of the GL layer give hand-written GLSL);
    // null puts the back end back.
    CGFX_FRONT_API static void replaceBackEnd(Translate translate);

private:
    static TranslationRequest requestFor(const Effect& effect);
    static TranslatedProgram run(ProgramObject& program, const Specialisation& specialisation, GlslDialect dialect);
    static Translate& backEnd();
};

}  // namespace cgfx
