// Handles for the objects of effects and created parameters, sibling links,
// connections and teardown.
#include <algorithm>

#include "api/Context.h"
#include "api/Handles.h"
#include "gl/PassLinker.h"
#include "reflect/ParameterTree.h"

namespace cgfx {
namespace {

void registerAnnotations(std::vector<std::unique_ptr<AnnotationObject>>& list)
{
    AnnotationObject* previous = nullptr;
    for (auto& a : list) {
        a->handle = Handles::add(HandleKind::Annotation, a.get());
        if (previous) previous->next = a.get();
        previous = a.get();
    }
}

void unregisterAnnotations(std::vector<std::unique_ptr<AnnotationObject>>& list)
{
    for (auto& a : list) Handles::remove(a->handle);
}

void registerStates(std::vector<std::unique_ptr<StateAssignmentObject>>& list)
{
    for (auto& s : list) s->handle = Handles::add(HandleKind::StateAssignment, s.get());
}

void unregisterStates(std::vector<std::unique_ptr<StateAssignmentObject>>& list)
{
    for (auto& s : list) Handles::remove(s->handle);
}

void unregisterOne(ParameterObject& q)
{
    Handles::remove(q.handle);
    q.handle = 0;
    unregisterAnnotations(q.annotations);
    unregisterStates(q.samplerStates);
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
    p.handle = Handles::add(HandleKind::Parameter, &p);
    registerAnnotations(p.annotations);
    registerStates(p.samplerStates);
}

}  // namespace

void onParameterMade(ParameterObject& p, void*) { registerOne(p); }

void registerParameterTree(ParameterObject& p)
{
    ParameterTree::forEach(p, [](ParameterObject& q) { registerOne(q); });
}

void unregisterParameterTree(ParameterObject& p)
{
    ParameterTree::forEach(p, [](ParameterObject& q) { unregisterOne(q); });
}

void registerEffect(Effect& effect)
{
    effect.handle = Handles::add(HandleKind::Effect, &effect);
    // Sized once: rehashing as it fills would walk every entry again each
    // time, and those of a large effect are long out of the cache.
    effect.parametersByName.reset(effect.parameters.size());
    for (std::size_t i = 0; i < effect.parameters.size(); ++i) {
        effect.parameters[i]->index = static_cast<int>(i);
        effect.parametersByName.add(effect.parameters, i);
        // An array declared without a size (and given none by an initializer).
        effect.parameters[i]->resizable = effect.parameters[i]->type.isArray() && effect.parameters[i]->type.dims.front() == 0;
        registerParameterTree(*effect.parameters[i]);
    }
    TechniqueObject* previous = nullptr;
    for (auto& t : effect.techniques) {
        t->handle = Handles::add(HandleKind::Technique, t.get());
        t->effect = &effect;
        t->index = static_cast<int>(previous ? previous->index + 1 : 0);
        if (previous) previous->next = t.get();
        previous = t.get();
        registerAnnotations(t->annotations);
        PassObject* previousPass = nullptr;
        for (auto& p : t->passes) {
            p->handle = Handles::add(HandleKind::Pass, p.get());
            p->technique = t.get();
            p->index = previousPass ? previousPass->index + 1 : 0;
            for (auto& program : p->programs) program->handle = Handles::add(HandleKind::Program, program.get());
            if (previousPass) previousPass->next = p.get();
            previousPass = p.get();
            registerAnnotations(p->annotations);
            registerStates(p->states);
        }
    }
}

void disconnectTree(ParameterObject& p)
{
    ParameterTree::forEach(p, [](ParameterObject& q) { disconnectOne(q); });
}

void destroyEffectObjects(Effect& effect)
{
    // One walk per tree: each object of a large effect is read once here.
    // (Freeing each tree right after its walk was measured slower: the
    // effect frees them afterwards in one go.)
    for (auto& p : effect.parameters) {
        ParameterTree::forEach(*p, [](ParameterObject& q) {
            disconnectOne(q);
            unregisterOne(q);
        });
    }
    for (auto& t : effect.techniques) {
        Handles::remove(t->handle);
        unregisterAnnotations(t->annotations);
        for (auto& p : t->passes) {
            Handles::remove(p->handle);
            unregisterAnnotations(p->annotations);
            unregisterStates(p->states);
            for (auto& program : p->programs) Handles::remove(program->handle);
            releasePassProgram(*p);
        }
    }
    Handles::remove(effect.handle);
}

ParameterObject* effectiveParameter(ParameterObject* p)
{
    while (p && p->source) p = p->source;
    return p;
}

}  // namespace cgfx
