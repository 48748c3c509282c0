// Contexts, compile settings, listings and the state catalogue.
#include "api/ApiSupport.h"

using namespace cgfx;

namespace {

// Takes the context apart while its objects still exist: effects first, then created parameters,
// then handles. The delete comes last, because the handles refer to objects that the context owns
// and the loops read its lists.
void destroyContext(Context* c)
{
    for (auto& e : c->effects) destroyEffectObjects(*e);
    for (auto& p : c->parameters) {
        // Connections are dropped before the handles, while the whole parameter tree is still
        // registered.
        disconnectTree(*p);
        unregisterParameterTree(*p);
    }
    // These handles point at entries inside the context's registry, so they must be removed before
    // the context is deleted or they would outlive their targets.
    for (std::uintptr_t h : c->stateHandles) Handles::remove(h);
    Handles::remove(c->handle);
    delete c;
}

// Common body of the three state creators. `elements` is 0 for a state that is not an array, and
// `sampler` picks the catalogue that is added to and searched.
CGstate createState(CGcontext context, const char* name, int elements, bool sampler)
{
    return guarded<CGstate>(nullptr, [&]() -> CGstate {
        Context* c = lookupContext(context);
        if (!c) return nullptr;
        if (!name || !*name) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return nullptr;
        }
        if (sampler)
            c->states.addSamplerState(name, elements);
        else
            c->states.addPassState(name, elements);
        c->states.enable();
        const StateRegistry::State* s = sampler ? c->states.findSamplerState(name) : c->states.findPassState(name);
        // The state lives as long as the context: its handle is its address
        // in the registry, registered once.
        auto* object = const_cast<StateRegistry::State*>(s);
        // An entry that already has a handle keeps it, so it is not registered again and is listed
        // once in `stateHandles` for removal.
        if (!object->handle) {
            object->handle = Handles::add(HandleKind::State, object);
            c->stateHandles.push_back(object->handle);
        }
        return reinterpret_cast<CGstate>(object->handle);
    });
}

}  // namespace

extern "C" {

CG_API CGcontext cgCreateContext(void)
{
    return guarded<CGcontext>(nullptr, []() -> CGcontext {
        auto* c = new Context();
        c->handle = Handles::add(HandleKind::Context, c);
        // The handle returned is the number that Handles gave out; it has to go through a lookup
        // to become a Context again.
        return reinterpret_cast<CGcontext>(c->handle);
    });
}

CG_API void cgDestroyContext(CGcontext context)
{
    Context* c = lookupContext(context);
    if (c) destroyContext(c);
}

CG_API CGbool cgIsContext(CGcontext context)
{
    // Queries Handles directly instead of through lookupContext, so testing a dead or null handle
    // answers false without raising an error.
    return Handles::get<Context>(context, HandleKind::Context) ? CG_TRUE : CG_FALSE;
}

CG_API void cgSetAutoCompile(CGcontext context, CGenum mode)
{
    Context* c = lookupContext(context);
    if (!c) return;
    // A rejected mode leaves the previous setting in place.
    if (mode != CG_COMPILE_MANUAL && mode != CG_COMPILE_IMMEDIATE && mode != CG_COMPILE_LAZY) {
        raiseError(CG_INVALID_ENUMERANT_ERROR);
        return;
    }
    c->autoCompile = mode;
}

CG_API CGenum cgGetAutoCompile(CGcontext context)
{
    Context* c = lookupContext(context);
    return c ? c->autoCompile : CG_UNKNOWN;
}

CG_API const char* cgGetLastListing(CGcontext context)
{
    Context* c = lookupContext(context);
    if (!c || !c->hasListing) return nullptr;
    // The text belongs to the context, and the next effect compile in it replaces the string, so
    // callers who need it longer must copy it.
    return c->listing.c_str();
}

CG_API void cgGLRegisterStates(CGcontext context)
{
    guardedVoid([&] {
        Context* c = lookupContext(context);
        if (c) c->states.registerOpenGL();
    });
}

// The type argument is accepted but not used; the state is recorded by name and element count
// only.
CG_API CGstate cgCreateState(CGcontext context, const char* name, CGtype)
{
    return createState(context, name, 0, false);
}

CG_API CGstate cgCreateArrayState(CGcontext context, const char* name, CGtype, int elements)
{
    // Checked before the context is looked up, so a bad count raises this error even when the
    // context handle is bad too.
    if (elements < 1) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return nullptr;
    }
    return createState(context, name, elements, false);
}

CG_API CGstate cgCreateSamplerState(CGcontext context, const char* name, CGtype)
{
    return createState(context, name, 0, true);
}

CG_API const char* cgGetStateName(CGstate state)
{
    auto* s = lookup<StateRegistry::State>(state, HandleKind::State, CG_INVALID_STATE_HANDLE_ERROR);
    return s ? s->name.data() : nullptr;
}

}  // extern "C"
