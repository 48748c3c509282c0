#pragma once

#include <array>

// A 4 x 4 matrix as mathematics writes it, stored row by row: it maps column
// vectors (M * v), which is what the effects' mul(M, v) computes once the
// matrix is set with cgSetMatrixParameterfr.
struct Matrix4 {
    std::array<float, 16> m{};  // m[4 * row + column]

    float& at(int row, int column) { return m[4 * row + column]; }
    float at(int row, int column) const { return m[4 * row + column]; }

    static Matrix4 identity();
    static Matrix4 translation(float x, float y, float z);
    // A right-handed camera at `eye` looking at `target`; y up.
    static Matrix4 lookAt(const std::array<float, 3>& eye, const std::array<float, 3>& target,
                          const std::array<float, 3>& up);
    // OpenGL's perspective projection (clip depth -w..w).
    static Matrix4 perspective(float fovYRadians, float aspect, float nearPlane, float farPlane);

    Matrix4 operator*(const Matrix4& other) const;
    Matrix4 transposed() const;
    // The inverse; the identity for a singular matrix.
    Matrix4 inverted() const;
    // M * (x, y, z, w).
    std::array<float, 4> apply(const std::array<float, 4>& v) const;
};
