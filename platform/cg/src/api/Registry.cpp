// Handles for the objects of effects and created parameters, sibling links,
// connections and teardown.
#include <algorithm>

#include "api/Context.h"
#include "api/Handles.h"
#include "gl/PassLinker.h"
#include "reflect/ParameterTree.h"

namespace cgfx {
namespace {

// Asks for every cache line of a parameter object; changes nothing.
void prefetchObject(const ParameterObject* p)
{
    const char* bytes = reinterpret_cast<const char*>(p);
    for (std::size_t offset = 0; offset < sizeof(ParameterObject); offset += 64) __builtin_prefetch(bytes + offset);
}

// Handles of an effect's objects go to the effect's list as they are given
// (`record` null: objects of no effect).
std::uintptr_t add(HandleKind kind, void* object, std::vector<std::uintptr_t>* record)
{
    const std::uintptr_t handle = Handles::add(kind, object);
    if (record) record->push_back(handle);
    return handle;
}

void registerAnnotations(std::vector<std::unique_ptr<AnnotationObject>>& list, std::vector<std::uintptr_t>* record)
{
    AnnotationObject* previous = nullptr;
    for (auto& a : list) {
        a->handle = add(HandleKind::Annotation, a.get(), record);
        if (previous) previous->next = a.get();
        previous = a.get();
    }
}

void registerStates(std::vector<std::unique_ptr<StateAssignmentObject>>& list, std::vector<std::uintptr_t>* record)
{
    for (auto& s : list) s->handle = add(HandleKind::StateAssignment, s.get(), record);
}

std::size_t unregisterOne(ParameterObject& q)
{
    Handles::remove(q.handle);
    q.handle = 0;
    for (auto& a : q.annotations) Handles::remove(a->handle);
    for (auto& s : q.samplerStates) Handles::remove(s->handle);
    return 1 + q.annotations.size() + q.samplerStates.size();
}

void disconnectOne(ParameterObject& q)
{
    if (q.source) {
        auto& list = q.source->destinations;
        list.erase(std::remove(list.begin(), list.end(), &q), list.end());
        q.source = nullptr;
    }
    for (ParameterObject* d : q.destinations) d->source = nullptr;
    q.destinations.clear();
}

void registerOne(ParameterObject& p)
{
    std::vector<std::uintptr_t>* record = p.effect ? &p.effect->objectHandles : nullptr;
    p.handle = add(HandleKind::Parameter, &p, record);
    registerAnnotations(p.annotations, record);
    registerStates(p.samplerStates, record);
}

// The parameters of a large effect go in order, each asked for from memory
// in steps ahead of its destruction (the parameter, then its list of
// annotations and its values, then its annotations), so that destroying
// them does not wait on one miss after another.
void releaseParameters(std::vector<std::unique_ptr<ParameterObject>>& parameters)
{
    constexpr std::size_t kAhead = 8;
    const std::size_t count = parameters.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 3 * kAhead < count) prefetchObject(parameters[i + 3 * kAhead].get());
        if (i + 2 * kAhead < count) {
            const ParameterObject& p = *parameters[i + 2 * kAhead];
            if (!p.annotations.empty()) __builtin_prefetch(p.annotations.data());
            if (!p.values.empty()) __builtin_prefetch(p.values.data());
        }
        if (i + kAhead < count)
            for (const auto& a : parameters[i + kAhead]->annotations) __builtin_prefetch(a.get());
        parameters[i].reset();
    }
    parameters.clear();
}

}  // namespace

void onParameterMade(ParameterObject& p, void*) { registerOne(p); }

void registerParameterTree(ParameterObject& p)
{
    ParameterTree::forEach(p, [](ParameterObject& q) { registerOne(q); });
}

std::size_t unregisterParameterTree(ParameterObject& p)
{
    std::size_t count = 0;
    ParameterTree::forEach(p, [&count](ParameterObject& q) { count += unregisterOne(q); });
    return count;
}

// Once most of the list is stale it is filtered, so that an effect whose
// arrays are resized again and again keeps a list in proportion to its live
// objects.
void noteDroppedHandles(Effect& effect, std::size_t count)
{
    auto& handles = effect.objectHandles;
    effect.droppedHandles += count;
    if (effect.droppedHandles <= handles.size() / 2) return;
    handles.erase(std::remove_if(handles.begin(), handles.end(), [](std::uintptr_t h) { return !Handles::isLive(h); }),
                  handles.end());
    effect.droppedHandles = 0;
}

void registerEffect(Effect& effect)
{
    effect.handle = Handles::add(HandleKind::Effect, &effect);
    // Sized once: rehashing as it fills would walk every entry again each
    // time, and those of a large effect are long out of the cache.
    effect.parametersByName.reset(effect.parameters.size());
    std::vector<std::uintptr_t>* record = &effect.objectHandles;
    record->reserve(2 * effect.parameters.size());
    // The parameters of a large effect were made long before, and the
    // index's slots are spread over a large table: both are asked for some
    // steps ahead of their use (a parameter before its slot, whose place
    // depends on the parameter's name).
    // The annotations are two steps away from the parameter (its list of
    // them, then each one): each step is asked for once the one before it
    // has arrived.
    constexpr std::size_t kAhead = 8;
    const std::size_t count = effect.parameters.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 3 * kAhead < count) prefetchObject(effect.parameters[i + 3 * kAhead].get());
        if (i + 2 * kAhead < count) {
            const ParameterObject& p = *effect.parameters[i + 2 * kAhead];
            if (!p.annotations.empty()) __builtin_prefetch(p.annotations.data());
        }
        if (i + kAhead < count) {
            effect.parametersByName.prefetch(effect.parameters, i + kAhead);
            for (const auto& a : effect.parameters[i + kAhead]->annotations) __builtin_prefetch(a.get());
        }
        effect.parameters[i]->index = static_cast<int>(i);
        effect.parametersByName.add(effect.parameters, i);
        // An array declared without a size (and given none by an initializer).
        effect.parameters[i]->resizable = effect.parameters[i]->type.isArray() && effect.parameters[i]->type.dims.front() == 0;
        registerParameterTree(*effect.parameters[i]);
    }
    TechniqueObject* previous = nullptr;
    for (auto& t : effect.techniques) {
        t->handle = add(HandleKind::Technique, t.get(), record);
        t->effect = &effect;
        t->index = static_cast<int>(previous ? previous->index + 1 : 0);
        if (previous) previous->next = t.get();
        previous = t.get();
        registerAnnotations(t->annotations, record);
        PassObject* previousPass = nullptr;
        for (auto& p : t->passes) {
            p->handle = add(HandleKind::Pass, p.get(), record);
            p->technique = t.get();
            p->index = previousPass ? previousPass->index + 1 : 0;
            for (auto& program : p->programs) program->handle = add(HandleKind::Program, program.get(), record);
            if (previousPass) previousPass->next = p.get();
            previousPass = p.get();
            registerAnnotations(p->annotations, record);
            registerStates(p->states, record);
        }
    }
}

void disconnectTree(ParameterObject& p)
{
    ParameterTree::forEach(p, [](ParameterObject& q) { disconnectOne(q); });
}

// The handles go by the effect's list, without a walk over its objects,
// which in a large effect are long out of the cache (a handle of a dropped
// sub-parameter is stale and frees nothing). Only an effect that was ever
// connected has its parameters walked, for the connections to undo.
void destroyEffectObjects(Effect& effect)
{
    if (effect.connected)
        for (auto& p : effect.parameters) disconnectTree(*p);
    for (std::uintptr_t h : effect.objectHandles) Handles::remove(h);
    effect.objectHandles.clear();
    releaseParameters(effect.parameters);
    for (auto& t : effect.techniques)
        for (auto& p : t->passes) releasePassProgram(*p);
    Handles::remove(effect.handle);
}

ParameterObject* effectiveParameter(ParameterObject* p)
{
    while (p && p->source) p = p->source;
    return p;
}

}  // namespace cgfx
