#pragma once

#include <array>

// Where teqvis render puts light i of a given kind (1 point, 2 spot, 3
// directional), in world space around the mesh at the origin: the lights
// come in turn from the upper front right, the upper left, the right, the
// lower back... so that several lights of a preview are told apart, each
// with its own colour. Spots aim at the origin with a cone that holds the
// whole mesh.
struct SceneLight {
    int kind = 1;
    std::array<float, 3> position{};   // point and spot lights
    std::array<float, 3> direction{};  // unit; where the light travels (towards the mesh)
    std::array<float, 3> up{};         // unit, orthogonal to direction
    std::array<float, 3> right{};      // unit: direction x up
    std::array<float, 3> colour{};
    float innerCone = 0.0f;  // half angles, radians
    float outerCone = 0.0f;
    float falloffExponent = 2.0f;
};

SceneLight sceneLight(int index, int kind);
