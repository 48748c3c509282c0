#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace cgfx {

// The states a context knows, looked up without regard to letter case: pass
// states and sampler states, each with its element count (0 for a state that
// takes no index), plus the enumerant names their values may use (those of
// the OpenGL catalogue).
class StateRegistry {
public:
    struct State {
        std::string_view name;  // as registered; NUL-terminated
        int elements = 0;
        std::uintptr_t handle = 0;  // given by the C API when asked for
    };

    StateRegistry() = default;
    StateRegistry(const StateRegistry&) = delete;
    StateRegistry& operator=(const StateRegistry&) = delete;

    bool enabled() const { return _enabled; }
    void enable() { _enabled = true; }

    void addPassState(std::string_view name, int elements = 0);
    void addSamplerState(std::string_view name, int elements = 0);

    const State* findPassState(std::string_view name) const;
    const State* findSamplerState(std::string_view name) const;
    bool isEnumerant(std::string_view name) const;

    // Adds the catalogue of the OpenGL layer (constant tables shared by every
    // context). States added by the application come first in lookups.
    void registerOpenGL();

private:
    // A state the application added: its name is kept here, and the State's
    // view points into it (map nodes never move).
    struct OwnedState {
        std::string name;
        State state;
    };
    using StateMap = std::unordered_map<std::string, OwnedState>;
    static std::string lower(std::string_view s);
    static void add(StateMap& map, std::string_view name, int elements);
    static const State* find(const StateMap& map, std::string_view name);

    bool _enabled = false;
    bool _openGL = false;
    StateMap _pass;
    StateMap _sampler;
};

}  // namespace cgfx
