#pragma once

#include <string>
#include <string_view>

#include "type/TypedProgram.h"

namespace cgfx {

// The OpenGL state that `glstate` reads. A path names its members with
// "[]" for each index ("matrix.inverse.modelview[]", "light[].spot.direction").
// Base None: not a member that holds a value (a prefix of one, or unknown).
Ty glstateMemberType(std::string_view path);

}  // namespace cgfx
