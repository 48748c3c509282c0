// The pass and sampler states a context knows, looked up without regard to
// letter case.
#include "check/StateRegistry.h"

#include "check/OpenGLStates.h"

namespace cgfx {

// Keeps the application's states in two maps keyed by the lower-cased name, so add() and find()
// must both go through lower(). A lookup tries the map first and turns to the constant OpenGL
// tables only after registerOpenGL(). Only A to Z are folded; other bytes stay as they are.
std::string StateRegistry::lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

void StateRegistry::add(StateMap& map, std::string_view name, int elements)
{
    OwnedState& s = map[lower(name)];
    s.name = std::string(name);
    // The view is taken from the string in the map node, not from the argument, which may not
    // outlive the call. Adding the name again reuses the node and keeps its handle.
    s.state.name = s.name;
    s.state.elements = elements;
}

const StateRegistry::State* StateRegistry::find(const StateMap& map, std::string_view name)
{
    if (map.empty()) return nullptr;
    auto it = map.find(lower(name));
    return it != map.end() ? &it->second.state : nullptr;
}

void StateRegistry::addPassState(std::string_view name, int elements) { add(_pass, name, elements); }

void StateRegistry::addSamplerState(std::string_view name, int elements) { add(_sampler, name, elements); }

const StateRegistry::State* StateRegistry::findPassState(std::string_view name) const
{
    if (const State* s = find(_pass, name)) return s;
    return _openGL ? findOpenGLPassState(name) : nullptr;
}

const StateRegistry::State* StateRegistry::findSamplerState(std::string_view name) const
{
    if (const State* s = find(_sampler, name)) return s;
    return _openGL ? findOpenGLSamplerState(name) : nullptr;
}

bool StateRegistry::isEnumerant(std::string_view name) const { return _openGL && isOpenGLEnumerant(name); }

void StateRegistry::registerOpenGL()
{
    _enabled = true;
    _openGL = true;
}

}  // namespace cgfx
