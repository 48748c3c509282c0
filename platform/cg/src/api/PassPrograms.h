#pragma once

#include <string>
#include <string_view>

#include <Cg/cg.h>

#include "reflect/EffectModel.h"

namespace cgfx {

// The domain of a program state (VertexProgram, PixelShader, ...), or
// CG_UNKNOWN_DOMAIN for any other state.
CGdomain programStateDomain(std::string_view state);

// `compile PROFILE ["options"] ENTRY ( ... )` as the reflection keeps a
// state's value (tokens joined by spaces). False for anything else (NULL,
// the name of a program variable).
struct CompileExpression {
    std::string profile;
    std::string entry;
};
bool parseCompileExpression(std::string_view value, CompileExpression& out);

// Makes the program objects of every pass of an effect (not registered).
void makePrograms(Effect& effect);

}  // namespace cgfx
