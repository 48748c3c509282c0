// Effects, techniques, passes, state assignments and user types.
#include <cstring>
#include <string>
#include <utility>

#include "api/ApiSupport.h"
#include "api/Compiler.h"
#include "api/PassPrograms.h"
#include "front/FileText.h"
#include "preprocess/Preprocessor.h"
#include "reflect/ParameterTree.h"
#include "reflect/TypeNumbers.h"

using namespace cgfx;

namespace {

// `source` is the text that the effect keeps for the back end: the compile
// reads it in place and it is moved into the effect, so a compile holds one
// copy of the text, never two.
CGeffect createEffect(CGcontext context, std::string source, const std::string& path, const char** args)
{
    // Looked up before compiling, since both the state catalogue and the place for the listing
    // come from the context.
    Context* c = lookupContext(context);
    if (!c) return nullptr;
    std::string listing;
    std::unique_ptr<Effect> effect = compileEffect(*c, source, path, args, listing);
    // Stored before the result is tested, so the errors of a failed compile can be read with
    // cgGetLastListing. A compile with an empty listing clears the one left by an earlier compile.
    c->listing = std::move(listing);
    c->hasListing = !c->listing.empty();
    if (!effect) {
        raiseCompileError();
        return nullptr;
    }
    // Reached only after a successful compile, so an effect that failed adds nothing to the
    // context's shared types and names here.
    effect->shareUserTypes(c->userTypes);
    c->typeNames.takeOver(effect->typeNames);
    // What the back end needs to read the effect again.
    effect->source = std::move(source);
    effect->path = path;
    // Taken from the same arguments as the compile used, so a later reading searches the same
    // directories without keeping the caller's `args` array.
    effect->includeDirectories = includeDirectoriesOf(args);
    makePrograms(*effect);
    registerEffect(*effect);
    // The raw pointer is taken before the move, because `effect` is null once the context's list
    // owns the object.
    Effect* raw = effect.get();
    c->effects.push_back(std::move(effect));
    return reinterpret_cast<CGeffect>(raw->handle);
}

// Finds a type by number within one effect. It returns null without raising an error, which leaves
// each caller to decide whether an unknown number is a fault.
const UserType* findUserType(const Effect* e, CGtype type)
{
    return e->userTypeByNumber(type);
}

}  // namespace

extern "C" {

CG_API CGeffect cgCreateEffect(CGcontext context, const char* source, const char** args)
{
    return guarded<CGeffect>(nullptr, [&]() -> CGeffect {
        if (!source) {
            // The context is checked even though there is nothing to compile: a bad context raises
            // its own error, and the parameter error is raised only for a good one.
            if (lookupContext(context)) raiseError(CG_INVALID_PARAMETER_ERROR);
            return nullptr;
        }
        // The C string is copied into a std::string here, so the caller may free its buffer after
        // the call. The path is empty because the text came from no file.
        return createEffect(context, source, "", args);
    });
}

CG_API CGeffect cgCreateEffectFromFile(CGcontext context, const char* path, const char** args)
{
    return guarded<CGeffect>(nullptr, [&]() -> CGeffect {
        // Tested before the file is touched, so a bad context costs no reading and is reported
        // ahead of a bad path. createEffect looks the handle up once more.
        if (!lookupContext(context)) return nullptr;
        if (!path) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return nullptr;
        }
        std::string text;
        // An unreadable file raises the same error as a null path. No compile has run, so the
        // context's last listing stays as it was.
        if (!readFileText(path, text)) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return nullptr;
        }
        return createEffect(context, std::move(text), path, args);
    });
}

CG_API void cgDestroyEffect(CGeffect effect)
{
    Effect* e = lookupEffect(effect);
    if (!e) return;
    // The context is needed to find the owning list entry after the effect's objects have been
    // torn down.
    Context* c = e->context;
    destroyEffectObjects(*e);
    for (auto it = c->effects.begin(); it != c->effects.end(); ++it) {
        // Erasing the entry frees the effect, so `e` is dangling afterwards; the loop must stop
        // here, also because the erase invalidates the iterator.
        if (it->get() == e) {
            c->effects.erase(it);
            break;
        }
    }
}

// Bypasses lookupEffect so that a dead handle answers false and raises nothing.
CG_API CGbool cgIsEffect(CGeffect effect) { return Handles::get<Effect>(effect, HandleKind::Effect) ? CG_TRUE : CG_FALSE; }

CG_API CGcontext cgGetEffectContext(CGeffect effect)
{
    Effect* e = lookupEffect(effect);
    return e ? reinterpret_cast<CGcontext>(e->context->handle) : nullptr;
}

// ------------------------------------------------------------- techniques

CG_API CGtechnique cgGetFirstTechnique(CGeffect effect)
{
    Effect* e = lookupEffect(effect);
    // An effect without techniques gives null with no error, the same result that ends a walk with
    // cgGetNextTechnique.
    if (!e || e->techniques.empty()) return nullptr;
    return handleOf<CGtechnique>(e->techniques.front().get());
}

CG_API CGtechnique cgGetNextTechnique(CGtechnique technique)
{
    TechniqueObject* t = lookupTechnique(technique);
    return t ? handleOf<CGtechnique>(t->next) : nullptr;
}

CG_API CGtechnique cgGetNamedTechnique(CGeffect effect, const char* name)
{
    Effect* e = lookupEffect(effect);
    if (!e) return nullptr;
    if (!name) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return nullptr;
    }
    // Unnamed techniques are skipped, so searching for "" finds nothing instead of the first
    // unnamed one. They can still be reached by walking the list. Names match exactly, and the
    // first match wins.
    for (const auto& t : e->techniques)
        if (!t->name.empty() && t->name == name) return handleOf<CGtechnique>(t.get());
    return nullptr;
}

CG_API const char* cgGetTechniqueName(CGtechnique technique)
{
    TechniqueObject* t = lookupTechnique(technique);
    // An unnamed technique returns "", not null; null means that the handle was bad. The text
    // belongs to the technique and lasts no longer than it does.
    return t ? t->name.c_str() : nullptr;
}

CG_API CGpass cgGetFirstPass(CGtechnique technique)
{
    TechniqueObject* t = lookupTechnique(technique);
    if (!t || t->passes.empty()) return nullptr;
    return handleOf<CGpass>(t->passes.front().get());
}

CG_API CGpass cgGetNextPass(CGpass pass)
{
    PassObject* p = lookupPass(pass);
    return p ? handleOf<CGpass>(p->next) : nullptr;
}

CG_API CGpass cgGetNamedPass(CGtechnique technique, const char* name)
{
    TechniqueObject* t = lookupTechnique(technique);
    if (!t) return nullptr;
    if (!name) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return nullptr;
    }
    // Follows the rule for techniques: unnamed passes never match, case matters, and the search
    // stays within this one technique.
    for (const auto& p : t->passes)
        if (!p->name.empty() && p->name == name) return handleOf<CGpass>(p.get());
    return nullptr;
}

CG_API const char* cgGetPassName(CGpass pass)
{
    PassObject* p = lookupPass(pass);
    return p ? p->name.c_str() : nullptr;
}

CG_API CGstateassignment cgGetFirstStateAssignment(CGpass pass)
{
    PassObject* p = lookupPass(pass);
    if (!p || p->states.empty()) return nullptr;
    return handleOf<CGstateassignment>(p->states.front().get());
}

CG_API CGstateassignment cgGetNextStateAssignment(CGstateassignment assignment)
{
    StateAssignmentObject* s = lookupStateAssignment(assignment);
    // Serves both kinds of list, since the assignments of passes and of samplers share one object
    // type and handle kind. The last one gives null.
    return s ? handleOf<CGstateassignment>(s->next) : nullptr;
}

CG_API const char* cgGetStateAssignmentStateName(CGstateassignment assignment)
{
    StateAssignmentObject* s = lookupStateAssignment(assignment);
    return s ? s->state.c_str() : nullptr;
}

CG_API const char* cgGetStateAssignmentValueString(CGstateassignment assignment)
{
    StateAssignmentObject* s = lookupStateAssignment(assignment);
    return s ? s->value.c_str() : nullptr;
}

CG_API int cgGetStateAssignmentIndex(CGstateassignment assignment)
{
    StateAssignmentObject* s = lookupStateAssignment(assignment);
    // A negative stored index is reported as 0: -1 gives 0, while 3 gives 3. A bad handle also
    // gives 0, so only the raised error tells these cases apart.
    return s && s->index >= 0 ? s->index : 0;
}

CG_API CGstateassignment cgGetFirstSamplerStateAssignment(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    // A parameter with no sampler states, whatever its type, gives null without an error.
    if (!p || p->samplerStates.empty()) return nullptr;
    return handleOf<CGstateassignment>(p->samplerStates.front().get());
}

CG_API CGstateassignment cgGetNamedSamplerStateAssignment(CGparameter parameter, const char* name)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p) return nullptr;
    if (!name) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return nullptr;
    }
    // State names are compared without regard to case, unlike technique and pass names:
    // "minfilter" finds an assignment written as "MinFilter". With several matches the earliest in
    // the list is returned.
    for (const auto& s : p->samplerStates)
        if (strcasecmp(s->state.c_str(), name) == 0) return handleOf<CGstateassignment>(s.get());
    return nullptr;
}

// ------------------------------------------------------------- user types

CG_API CGtype cgGetNamedUserType(CGeffect effect, const char* name)
{
    Effect* e = lookupEffect(effect);
    if (!e) return CG_UNKNOWN_TYPE;
    if (!name) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return CG_UNKNOWN_TYPE;
    }
    // Searches the listed types of this effect only; a name that is not among them gives
    // CG_UNKNOWN_TYPE without an error.
    const UserType* found = e->listedUserTypeByName(std::string_view(name));
    return found ? found->number : CG_UNKNOWN_TYPE;
}

CG_API int cgGetNumUserTypes(CGeffect effect)
{
    Effect* e = lookupEffect(effect);
    if (!e) return 0;
    // This count is the upper bound for cgGetUserType, as both read the same list of types.
    return static_cast<int>(e->listedUserTypes().size());
}

CG_API CGtype cgGetUserType(CGeffect effect, int index)
{
    Effect* e = lookupEffect(effect);
    if (!e) return CG_UNKNOWN_TYPE;
    // The sign is tested before the cast to an unsigned type. With three listed types, indices 0
    // to 2 return a number, while -1 and 3 fall through to the bounds error.
    if (index >= 0 && static_cast<std::size_t>(index) < e->listedUserTypes().size())
        return e->listedUserTypes()[static_cast<std::size_t>(index)];
    raiseError(CG_OUT_OF_ARRAY_BOUNDS_ERROR);
    return CG_UNKNOWN_TYPE;
}

CG_API CGtype cgGetUserTypeParent(CGeffect effect, CGtype type)
{
    Effect* e = lookupEffect(effect);
    if (!e) return CG_UNKNOWN_TYPE;
    const UserType* t = findUserType(e, type);
    // A number that is not a user type of this effect, a built-in type included, is an error here,
    // whereas cgIsInterfaceType answers false for it.
    if (!t) {
        raiseError(CG_INVALID_VALUE_TYPE_ERROR);
        return CG_UNKNOWN_TYPE;
    }
    return t->parentNumber;
}

CG_API CGbool cgIsInterfaceType(CGeffect effect, CGtype type)
{
    Effect* e = lookupEffect(effect);
    if (!e) return CG_FALSE;
    const UserType* t = findUserType(e, type);
    // An unknown number is simply not an interface, so no error is raised; only a bad effect
    // handle raises one.
    return t && t->kind == UserKind::Interface ? CG_TRUE : CG_FALSE;
}

}  // extern "C"
