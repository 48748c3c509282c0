#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace cgfx {

// The states a context knows, looked up without regard to letter case: pass
// states and sampler states, each with its element count (0 for a state that
// takes no index), plus the enumerant names their values may use.
class StateRegistry {
public:
    struct State {
        std::string name;  // as registered
        int elements = 0;
        std::uintptr_t handle = 0;  // given by the C API when asked for
    };

    bool enabled() const { return _enabled; }
    void enable() { _enabled = true; }

    void addPassState(std::string_view name, int elements = 0);
    void addSamplerState(std::string_view name, int elements = 0);
    void addEnumerant(std::string_view name);

    const State* findPassState(std::string_view name) const;
    const State* findSamplerState(std::string_view name) const;
    bool isEnumerant(std::string_view name) const;

    // Adds the catalogue of the OpenGL layer (shared, built on first use).
    // States added by the application come first in lookups.
    void registerOpenGL();

private:
    static std::string lower(std::string_view s);
    void fillOpenGL();
    bool _enabled = false;
    const StateRegistry* _openGL = nullptr;  // the shared OpenGL catalogue, once registered
    std::unordered_map<std::string, State> _pass;
    std::unordered_map<std::string, State> _sampler;
    std::unordered_set<std::string> _enumerants;
};

}  // namespace cgfx
