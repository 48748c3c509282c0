#pragma once

#include <string_view>
#include <vector>

#include "gl/Enumerants.h"
#include "reflect/EffectModel.h"

namespace cgfx {

// The value of a state assignment, evaluated when the pass is set: the
// reflection keeps the value as its source text (tokens joined by spaces).
// Accepted: literals, true/false, enumerants, names of effect parameters
// (their current values), constructors and casts (`int2(SrcAlpha, One)`),
// brace lists, unary - ~ !, and + - * / | & over numbers; `<S>`, `(S)`,
// `sampler2D(S)` and `S` name a sampler or texture parameter.
struct StateValue {
    bool ok = false;
    std::vector<double> values;
    ParameterObject* sampler = nullptr;  // a sampler or texture parameter named by the value
};

StateValue evaluateState(std::string_view text, Effect* effect, EnumerantUse use);

}  // namespace cgfx
