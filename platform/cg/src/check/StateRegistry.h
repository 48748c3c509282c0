#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace cgfx {

// ASCII comparison without regard to letter case, as state names are matched.
constexpr int compareIgnoringCase(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The states a context knows, looked up without regard to letter case: pass
// states and sampler states, each with its element count (0 for a state that
// takes no index), plus the enumerant names their values may use.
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
    void addEnumerant(std::string_view name);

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
    std::unordered_set<std::string> _enumerants;
};

}  // namespace cgfx
