// Techniques and passes on OpenGL: validation (translate, compile, link),
// setting a pass (program, uniforms, textures, states) and resetting it.
#include <strings.h>

#include <algorithm>

#include "api/ApiSupport.h"
#include "api/PassPrograms.h"
#include "api/ProgramSelection.h"
#include "api/ProgramTranslator.h"
#include "api/Profiles.h"
#include "api/Specialiser.h"
#include "gl/PassLinker.h"
#include "gl/PassStates.h"
#include "gl/SamplerStates.h"
#include "gl/StateValue.h"
#include "gl/UniformUpload.h"

using namespace cgfx;

namespace {

// Validates techniques and sets or resets passes on the current OpenGL context. Validation
// translates the programs of the passes first and links the selected ones afterwards, so
// translation errors are reported even without a context. Setting a pass validates its technique
// if needed, refreshes programs that no longer fit the parameters, then binds the program, uploads
// uniforms and applies states. What was changed is recorded in the pass's restore record, which
// resetting replays and empties. Failure text goes to the context's listing, where a new text
// replaces the old one.
void setListing(Context& context, const std::string& listing)
{
    context.listing = listing;
    // An empty text counts as no listing, so a successful validation or refresh also clears the
    // message of an earlier failure.
    context.hasListing = !listing.empty();
}

std::string techniqueName(const TechniqueObject& t) { return t.name.empty() ? "(unnamed)" : "'" + t.name + "'"; }

// A technique whose programs all have Direct3D profiles cannot run here.
bool onlyDirect3D(const TechniqueObject& technique, std::string& profiles)
{
    // Stays false for a technique without programs, so one that only sets states is not refused
    // here.
    bool any = false;
    for (const auto& pass : technique.passes)
        for (const auto& program : pass->programs) {
            // A profile missing from the table gives null and counts as not OpenGL, so its name
            // joins the ones in the message.
            const ProfileInfo* info = findProfileInfo(program->profile);
            if (info && info->openGL) return false;
            any = true;
            // Names already in the text are skipped: programs with vs_3_0, vs_3_0 and ps_3_0 give
            // "vs_3_0, ps_3_0".
            if (profiles.find(program->profileName) == std::string::npos)
                profiles += (profiles.empty() ? "" : ", ") + program->profileName;
        }
    return any;
}

bool runsOnOpenGL(const ProgramObject& program)
{
    const ProfileInfo* info = findProfileInfo(program.profile);
    return info && info->openGL;
}

// Translates every program of the pass for `specialisation`; the listings
// of those that fail are added to `listing`. An element of a program array
// with a Direct3D profile is left out: it is refused when an index selects
// it.
bool translatePass(PassObject& pass, const Specialisation& specialisation, std::string& listing)
{
    // A failure does not stop the loop, so the listing gathers the errors of the other programs of
    // the pass too.
    bool ok = true;
    for (const auto& program : pass.programs)
        if (program->site.element >= 0 && !runsOnOpenGL(*program)) {
            continue;
        } else if (!ProgramTranslator::translate(*program, specialisation)) {
            listing += program->program.listing;
            ok = false;
        }
    return ok;
}

// Links the programs `selection` picks; an index out of range is a
// listing line and no program.
bool linkSelected(const GLFunctions& gl, PassObject& pass, const ProgramSelection& selection, std::string& listing)
{
    // An index out of range drops the pass's linked program, so the previous selection does not
    // stay in place under the new index.
    if (!selection.ok) {
        releasePassProgram(pass);
        listing += selection.error;
        return false;
    }
    // Must be set before linkPass, which is given the pass but not the selection.
    pass.active = selectedPrograms(pass, selection.elements);
    // Array elements that translatePass left out for their Direct3D profile arrive here
    // untranslated, and this is where choosing one fails.
    for (ProgramObject* program : pass.active)
        if (!program->translated || !program->program.ok) {
            releasePassProgram(pass);
            // Run for its listing, which tells why the program cannot be used; the selection is
            // refused whatever the call returns.
            ProgramTranslator::translate(*program, currentSpecialisation(*pass.technique->effect));
            listing += program->program.listing;
            return false;
        }
    if (!linkPass(gl, pass, listing)) return false;
    // Recorded after a successful link, because refresh compares it with the current selection to
    // decide whether to link again.
    pass.linkedSelection = selection.elements;
    return true;
}

bool validate(TechniqueObject& technique)
{
    Context& context = *technique.effect->context;
    // Cleared first, so that each early return below leaves the technique unvalidated.
    technique.validated = false;
    std::string listing;
    std::string profiles;
    // Tested before translation, so that such a technique gets one clear message instead of an
    // error for each program.
    if (onlyDirect3D(technique, profiles)) {
        setListing(context, "error: technique " + techniqueName(technique) + " uses only Direct3D profiles (" +
                                profiles + "): it does not run on OpenGL\n");
        return false;
    }
    bool ok = true;
    // Reports the program states that makePrograms could not resolve; translation still follows,
    // so one listing holds both kinds of error.
    for (const auto& pass : technique.passes)
        for (const std::string& state : pass->unreadPrograms) {
            listing += "error: pass '" + pass->name + "' of technique " + techniqueName(technique) + ": '" + state +
                       "' does not name a program; `compile`, NULL, a program variable and an element of a program "
                       "array are run\n";
            ok = false;
        }
    const Specialisation specialisation = currentSpecialisation(*technique.effect);
    // The call stands left of `&& ok` so that it runs even after an earlier pass failed; the other
    // order would hide the errors of later passes.
    for (const auto& pass : technique.passes) ok = translatePass(*pass, specialisation, listing) && ok;
    if (!ok) {
        // Passes linked by an earlier validation lose their programs too, so a failed technique
        // keeps none of its old ones.
        for (const auto& pass : technique.passes) releasePassProgram(*pass);
        setListing(context, listing);
        return false;
    }
    // A context is needed from here on, for linking.
    const GLFunctions* gl = currentGL();
    if (!gl) {
        setListing(context, "error: no OpenGL context is current\n");
        return false;
    }
    for (const auto& pass : technique.passes) {
        // A pass that only sets states has nothing to link and does not make the validation fail.
        if (pass->programs.empty()) {
            releasePassProgram(*pass);
            continue;
        }
        ok = linkSelected(*gl, *pass, currentSelection(*pass), listing) && ok;
    }
    setListing(context, listing);
    technique.validated = ok;
    return ok;
}

// Retranslates and relinks a pass whose programs were made for other
// shapes than the parameters have now, links it again for another OpenGL
// context than the one it was linked in, and links the elements of its
// program arrays that the indices select now.
bool refresh(const GLFunctions& gl, PassObject& pass, const ProgramSelection& selection)
{
    // Taken from the parameters as they are now; a program translated for another specialisation
    // is stale.
    const Specialisation specialisation = currentSpecialisation(*pass.technique->effect);
    // Another context or another selected element is enough to relink: when an index parameter
    // moves from 0 to 1, the recorded selection differs from the current one although no program
    // changed.
    bool current = pass.glProgram != 0 && pass.glContext == currentGLContext() && pass.linkedSelection == selection.elements;
    // Array elements with a Direct3D profile are not counted. translatePass leaves them out, so
    // counting them could make the pass look stale at each set.
    for (const auto& program : pass.programs)
        if (program->site.element < 0 || runsOnOpenGL(*program))
            current = current && program->translated && program->specialisation == specialisation;
    if (current) return true;
    std::string listing;
    // Linking is skipped when translation fails, since it would work on programs that are not
    // usable.
    const bool ok = translatePass(pass, specialisation, listing) && linkSelected(gl, pass, selection, listing);
    setListing(*pass.technique->effect->context, listing);
    // The error is raised here, so cgSetPassState just returns when this function gives false.
    if (!ok) raiseError(CG_PROGRAM_LOAD_ERROR);
    return ok;
}

// Cuts the index off a state name: "Texture2D[3]" has its bracket at 9 and gives "Texture2D". The
// result points into `state`, which must outlive it.
std::string_view baseName(const std::string& state)
{
    const std::size_t bracket = state.find('[');
    return std::string_view(state).substr(0, bracket == std::string::npos ? state.size() : bracket);
}

// Ignores case. Lengths are compared first, because strncasecmp over the name's length alone would
// accept a mere beginning such as "Text".
bool isTextureUnitState(std::string_view name)
{
    for (const char* s : {"Texture1D", "Texture2D", "Texture3D", "TextureRectangle", "TextureCubeMap"})
        if (name.size() == std::char_traits<char>::length(s) && strncasecmp(name.data(), s, name.size()) == 0)
            return true;
    return false;
}

// Keeps a pair of applier and index once, so setting a pass repeatedly before a reset does not
// make this list grow.
void remember(PassRestore& restore, int applier, int index)
{
    const std::pair<int, int> entry(applier, index);
    if (std::find(restore.states.begin(), restore.states.end(), entry) == restore.states.end())
        restore.states.push_back(entry);
}

// Applies the states in the order the pass holds them and evaluates their values anew at each
// call, so parameter changes since the last set take effect.
void applyStates(const GLFunctions& gl, PassObject& pass)
{
    Effect* effect = pass.technique->effect;
    for (const auto& state : pass.states) {
        const std::string_view name = baseName(state->state);
        // Program states were dealt with by translation and linking.
        if (programStateDomain(name) != CG_UNKNOWN_DOMAIN) continue;
        // A state written without an index has a negative one here and acts on index 0.
        const int index = state->index < 0 ? 0 : state->index;
        if (isTextureUnitState(name)) {
            const StateValue value = evaluateState(state->value, effect, EnumerantUse::General);
            // The value must lead to a sampler parameter; otherwise the unit is left as it is and
            // nothing is recorded for the reset.
            if (!value.sampler || !isSampler(value.sampler->type.base.base)) continue;
            const GLenum target = textureTarget(value.sampler->type.base.base);
            bindSamplerTexture(gl, samplerTexture(*value.sampler), *value.sampler, index, target);
            pass.restore.textures.emplace_back(index, target);
            continue;
        }
        const int id = findPassStateApplier(name);
        if (id < 0) continue;  // no meaning in this context
        const PassStateApplier& applier = passStateApplier(id);
        const StateValue value = evaluateState(state->value, effect, applier.use);
        // A value that cannot be evaluated leaves the OpenGL state untouched, and the state is not
        // remembered either.
        if (!value.ok || value.values.empty()) continue;
        applier.apply(gl, value.values.data(), static_cast<int>(value.values.size()), index);
        remember(pass.restore, id, index);
    }
}

}  // namespace

extern "C" {

CG_API CGeffect cgGetTechniqueEffect(CGtechnique technique)
{
    TechniqueObject* t = lookupTechnique(technique);
    return t ? handleOf<CGeffect>(t->effect) : nullptr;
}

CG_API CGtechnique cgGetPassTechnique(CGpass pass)
{
    PassObject* p = lookupPass(pass);
    return p ? handleOf<CGtechnique>(p->technique) : nullptr;
}

CG_API CGbool cgValidateTechnique(CGtechnique technique)
{
    return guarded<CGbool>(CG_FALSE, [&]() -> CGbool {
        TechniqueObject* t = lookupTechnique(technique);
        if (!t) return CG_FALSE;
        return validate(*t) ? CG_TRUE : CG_FALSE;
    });
}

// Gives the result of the last validation without repeating it; a later refresh of a pass does not
// change the flag.
CG_API CGbool cgIsTechniqueValidated(CGtechnique technique)
{
    TechniqueObject* t = lookupTechnique(technique);
    return t && t->validated ? CG_TRUE : CG_FALSE;
}

CG_API void cgSetPassState(CGpass pass)
{
    guardedVoid([&] {
        PassObject* p = lookupPass(pass);
        if (!p) return;
        const GLFunctions* gl = currentGL();
        if (!gl) return;
        // Unread program states count as well: a pass whose sole program state could not be
        // resolved must fail validation rather than set its other states without a program.
        if (!p->programs.empty() || !p->unreadPrograms.empty()) {
            // An index out of its program array sets nothing.
            const ProgramSelection selection = currentSelection(*p);
            // Checked before validation, which would fail on the same index and yield the more
            // general load error.
            if (!selection.ok) {
                setListing(*p->technique->effect->context, selection.error);
                raiseError(CG_OUT_OF_ARRAY_BOUNDS_ERROR);
                return;
            }
            // Validation covers the whole technique, so an error in another pass also keeps this
            // one from being set.
            if (!p->technique->validated && !validate(*p->technique)) {
                raiseError(CG_PROGRAM_LOAD_ERROR);
                return;
            }
            if (!refresh(*gl, *p, selection)) return;
        }
        // Comes before the uploads, as glUniform calls write to the program in use.
        gl->UseProgram(p->glProgram);
        uploadUniforms(*gl, *p, p->technique->effect->context->manageTextures, p->restore);
        applyStates(*gl, *p);
    });
}

CG_API void cgResetPassState(CGpass pass)
{
    guardedVoid([&] {
        PassObject* p = lookupPass(pass);
        if (!p) return;
        const GLFunctions* gl = currentGL();
        if (!gl) return;
        gl->UseProgram(0);
        // A call with null and a count of 0 carries no values and is the reset form of an applier.
        for (const auto& [id, index] : p->restore.states) passStateApplier(id).apply(*gl, nullptr, 0, index);
        // The loop below moves the active texture unit, so the caller's unit is read here and put
        // back afterwards.
        GLint active = 0;
        gl->GetIntegerv(GL_ACTIVE_TEXTURE, &active);
        for (const auto& [unit, target] : p->restore.textures) {
            gl->ActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
            gl->BindTexture(target, 0);
        }
        gl->ActiveTexture(static_cast<GLenum>(active));
        // Emptied so that a second reset does not unbind textures or reset states that were set by
        // others in between.
        p->restore = PassRestore{};
    });
}

}  // extern "C"
