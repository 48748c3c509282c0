#pragma once

#include <array>
#include <string>

#include "Matrix4.h"

// The orbit camera of teqvis render: it circles the origin, where the mesh
// sits, at `distance`, turned by `yaw` about the y axis and raised by
// `pitch` (degrees).
struct Camera {
    float yaw = 30.0f;
    float pitch = 20.0f;
    float distance = 3.5f;
    float fovY = 40.0f;  // degrees

    // "yaw,pitch,distance"; a missing field keeps its default. Throws
    // UserError for a text that is not two or three numbers, or a distance
    // that is not positive.
    static Camera parse(const std::string& text);

    std::array<float, 3> eye() const;
    Matrix4 view() const;
    Matrix4 projection(float aspect) const;
};
