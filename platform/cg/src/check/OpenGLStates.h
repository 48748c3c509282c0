#pragma once

#include <string_view>

#include "check/StateRegistry.h"

namespace cgfx {

// The OpenGL layer's catalogue, looked up without regard to letter case.
const StateRegistry::State* findOpenGLPassState(std::string_view name);
const StateRegistry::State* findOpenGLSamplerState(std::string_view name);
bool isOpenGLEnumerant(std::string_view name);

}  // namespace cgfx
