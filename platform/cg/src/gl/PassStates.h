#pragma once

#include <string_view>

#include "gl/Enumerants.h"
#include "gl/GLFunctions.h"

namespace cgfx {

// How one pass state is applied to OpenGL. `apply` takes the evaluated
// values (n of them) and the state's index (light, clip plane or texture
// unit); n == 0 puts OpenGL's default back, which is what a pass reset
// does.
struct PassStateApplier {
    const char* name;
    EnumerantUse use;
    void (*apply)(const GLFunctions& gl, const double* v, int n, int index);
};

// The applier of a pass state (letter case ignored), by its number in the
// table; -1 for a state that has no meaning in a 4.5 compatibility context
// (those are accepted and ignored) and for program states.
int findPassStateApplier(std::string_view name);
const PassStateApplier& passStateApplier(int id);

}  // namespace cgfx
