#pragma once

#include <Cg/cgGL.h>

#include "gl/GLFunctions.h"

namespace cgfx {

// One of OpenGL's current matrices (modelview, projection, texture, or
// projection times modelview) as a Cg float4x4, row by row, transformed by
// identity, transpose, inverse or inverse transpose. False for an unknown
// enumerant. A singular matrix inverts to zeros.
bool stateMatrix(const GLFunctions& gl, CGGLenum matrix, CGGLenum transform, double out[16]);

// The inverse of a row-major 4x4 matrix; false (and zeros) when singular.
bool invert4x4(const double m[16], double out[16]);

}  // namespace cgfx
