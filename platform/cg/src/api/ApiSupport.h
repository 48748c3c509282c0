#pragma once

#include <new>

#include <Cg/cg.h>
#include <Cg/cgGL.h>

#include "api/Context.h"
#include "api/Errors.h"
#include "api/Handles.h"

namespace cgfx {

// Looks an object up by its handle; raises `error` when the handle is not a
// live object of that kind.
template <typename T>
T* lookup(const void* handle, HandleKind kind, CGerror error)
{
    T* object = Handles::get<T>(handle, kind);
    if (!object) raiseError(error);
    return object;
}

inline Context* lookupContext(CGcontext c)
{
    return lookup<Context>(c, HandleKind::Context, CG_INVALID_CONTEXT_HANDLE_ERROR);
}
inline Effect* lookupEffect(CGeffect e) { return lookup<Effect>(e, HandleKind::Effect, CG_INVALID_EFFECT_HANDLE_ERROR); }
inline TechniqueObject* lookupTechnique(CGtechnique t)
{
    return lookup<TechniqueObject>(t, HandleKind::Technique, CG_INVALID_TECHNIQUE_HANDLE_ERROR);
}
inline PassObject* lookupPass(CGpass p) { return lookup<PassObject>(p, HandleKind::Pass, CG_INVALID_PASS_HANDLE_ERROR); }
inline ParameterObject* lookupParameter(CGparameter p)
{
    return lookup<ParameterObject>(p, HandleKind::Parameter, CG_INVALID_PARAM_HANDLE_ERROR);
}
inline AnnotationObject* lookupAnnotation(CGannotation a)
{
    return lookup<AnnotationObject>(a, HandleKind::Annotation, CG_INVALID_ANNOTATION_HANDLE_ERROR);
}
inline StateAssignmentObject* lookupStateAssignment(CGstateassignment s)
{
    return lookup<StateAssignmentObject>(s, HandleKind::StateAssignment, CG_INVALID_STATE_ASSIGNMENT_HANDLE_ERROR);
}

inline ProgramObject* lookupProgram(CGprogram p)
{
    return lookup<ProgramObject>(p, HandleKind::Program, CG_INVALID_PROGRAM_HANDLE_ERROR);
}

template <typename H, typename T>
H handleOf(const T* object)
{
    return object ? reinterpret_cast<H>(object->handle) : nullptr;
}

// Reports the exception being handled as the error it stands for: running
// out of memory is CG_MEMORY_ALLOC_ERROR, anything else is a fault of ours,
// CG_INTERNAL_ERROR. Called only from a catch block.
inline void raiseEscapedError()
{
    try {
        throw;
    } catch (const std::bad_alloc&) {
        raiseError(CG_MEMORY_ALLOC_ERROR);
    } catch (...) {
        raiseError(CG_INTERNAL_ERROR);
    }
}

// Runs an API body; an escaping exception becomes its error (see
// raiseEscapedError) and the fallback result, instead of crossing the C
// boundary.
template <typename R, typename F>
R guarded(R fallback, F&& body)
{
    try {
        return body();
    } catch (...) {
        raiseEscapedError();
    }
    return fallback;
}

template <typename F>
void guardedVoid(F&& body)
{
    try {
        body();
    } catch (...) {
        raiseEscapedError();
    }
}

}  // namespace cgfx
