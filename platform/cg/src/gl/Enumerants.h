#pragma once

#include <optional>
#include <string_view>

namespace cgfx {

// What a state's enumerant stands for. Most names mean one OpenGL constant
// whatever the state; a few depend on the kind of state they are given to.
enum class EnumerantUse : unsigned char {
    General,
    Filter,       // MinFilter, MagFilter, MipFilter: Point is GL_NEAREST, None is no mip level
    FillMode,     // FillMode, PolygonMode: Solid and Wireframe
    TextureEnv,   // TextureEnvMode: Add is GL_ADD
};

// The OpenGL value of an enumerant name (letter case ignored), or nothing.
std::optional<double> enumerantValue(std::string_view name, EnumerantUse use);

}  // namespace cgfx
