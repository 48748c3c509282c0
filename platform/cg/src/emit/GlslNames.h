#pragma once

#include <string>
#include <string_view>

namespace cgfx {

// A Cg identifier as a GLSL one: names that GLSL reserves or predefines
// (`input`, `texture`, `mix`, `main`, `gl_...`, names with "__") get a
// trailing underscore. Names the writer makes itself start with '_', which
// Cg code does not use in practice.
std::string glslIdentifier(std::string_view cgName);

}  // namespace cgfx
