// A 4 x 4 matrix stored row by row, for the render's camera and lights.
#include "Matrix4.h"

#include <cmath>

namespace {

using Vector3 = std::array<float, 3>;

Vector3 subtract(const Vector3& a, const Vector3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// Right-handed: x cross y gives z. lookAt depends on this operand order for the signs of its axes.
Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

float dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector3 normalized(const Vector3& v)
{
    float length = std::sqrt(dot(v, v));
    // A zero vector is returned as it is, since dividing by its length would fill the result with
    // NaN.
    if (length == 0.0f) return v;
    return {v[0] / length, v[1] / length, v[2] / length};
}

}  // namespace

// Only the diagonal is written, so the zeros elsewhere must come from Matrix4's default
// construction; perspective relies on that too.
Matrix4 Matrix4::identity()
{
    Matrix4 result;
    for (int i = 0; i < 4; ++i) result.at(i, i) = 1.0f;
    return result;
}

// The offsets sit in the last column, so apply adds them to a vector with w = 1 and leaves one
// with w = 0 unmoved.
Matrix4 Matrix4::translation(float x, float y, float z)
{
    Matrix4 result = identity();
    result.at(0, 3) = x;
    result.at(1, 3) = y;
    result.at(2, 3) = z;
    return result;
}

// Builds the world-to-view matrix, with the view looking down negative z. Eye (0,0,5), target the
// origin and up (0,1,0) give side (1,0,0) and a z offset of -5, so the origin lands at z = -5. The
// eye must differ from the target and up must not be parallel to the view direction, or side
// becomes zero and the matrix singular.
Matrix4 Matrix4::lookAt(const Vector3& eye, const Vector3& target, const Vector3& up)
{
    Vector3 forward = normalized(subtract(target, eye));
    Vector3 side = normalized(cross(forward, up));
    // Side and forward are already perpendicular unit vectors, so this product needs no
    // normalizing.
    Vector3 trueUp = cross(side, forward);
    Matrix4 result = identity();
    for (int column = 0; column < 3; ++column) {
        result.at(0, column) = side[column];
        result.at(1, column) = trueUp[column];
        result.at(2, column) = -forward[column];
    }
    result.at(0, 3) = -dot(side, eye);
    result.at(1, 3) = -dot(trueUp, eye);
    result.at(2, 3) = dot(forward, eye);
    return result;
}

// Maps the near plane to depth -1 and the far plane to +1 after division by w, which is -z. With
// planes 1 and 3 the terms are -2 and -3: z = -1 gives -1 / 1, and z = -3 gives 3 / 3. The planes
// must differ and aspect must not be zero.
Matrix4 Matrix4::perspective(float fovYRadians, float aspect, float nearPlane, float farPlane)
{
    float f = 1.0f / std::tan(fovYRadians / 2.0f);
    Matrix4 result;
    result.at(0, 0) = f / aspect;
    result.at(1, 1) = f;
    result.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
    result.at(2, 3) = 2.0f * farPlane * nearPlane / (nearPlane - farPlane);
    result.at(3, 2) = -1.0f;
    return result;
}

// With apply, the right-hand operand acts on the vector first.
Matrix4 Matrix4::operator*(const Matrix4& other) const
{
    Matrix4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += at(row, k) * other.at(k, column);
            result.at(row, column) = sum;
        }
    return result;
}

Matrix4 Matrix4::transposed() const
{
    Matrix4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) result.at(column, row) = at(row, column);
    return result;
}

Matrix4 Matrix4::inverted() const
{
    // Gauss-Jordan elimination with partial pivoting, in double precision.
    double a[4][8];
    // The left half holds this matrix and the right half the identity. The row operations that
    // turn the left into the identity turn the right into the inverse.
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            a[row][column] = column < 4 ? at(row, column) : (column - 4 == row ? 1.0 : 0.0);
    for (int column = 0; column < 4; ++column) {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column])) pivot = row;
        // A matrix counted as singular yields the identity, with no other signal to the caller.
        // The threshold is absolute, so very small entries also count as zero.
        if (std::fabs(a[pivot][column]) < 1e-12) return identity();
        if (pivot != column)
            for (int k = 0; k < 8; ++k) std::swap(a[pivot][k], a[column][k]);
        double scale = 1.0 / a[column][column];
        for (int k = 0; k < 8; ++k) a[column][k] *= scale;
        for (int row = 0; row < 4; ++row) {
            if (row == column) continue;
            // Copied before the loop, which overwrites a[row][column] with zero partway through
            // the row.
            double factor = a[row][column];
            for (int k = 0; k < 8; ++k) a[row][k] -= factor * a[column][k];
        }
    }
    Matrix4 result;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) result.at(row, column) = static_cast<float>(a[row][column + 4]);
    return result;
}

// The result is not divided by w; after a perspective matrix that step is left to the caller.
std::array<float, 4> Matrix4::apply(const std::array<float, 4>& v) const
{
    std::array<float, 4> result{};
    for (int row = 0; row < 4; ++row)
        for (int k = 0; k < 4; ++k) result[row] += at(row, k) * v[k];
    return result;
}
