// OpenGL's current matrices as Cg float4x4 values, for the state-matrix
// parameters.
#include "gl/StateMatrix.h"

#include <cmath>

namespace cgfx {
namespace {

// glGetFloatv gives matrices column by column.
void read(const GLFunctions& gl, GLenum which, double out[16])
{
    // The zeros matter when glGetFloatv raises an error, since it then writes nothing and the
    // caller reads a zero matrix.
    GLfloat m[16] = {};
    gl.GetFloatv(which, m);
    // Index c * 4 + r in GL's list is row r, column c, so the translation GL keeps at m[12] to
    // m[14] lands in out[3], out[7] and out[11].
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r * 4 + c] = m[c * 4 + r];
}

// Computes a times b, all row-major. `out` must be a different array from both inputs, because
// entries are stored while later ones still read a and b.
void multiply(const double a[16], const double b[16], double out[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[r * 4 + k] * b[k * 4 + c];
            out[r * 4 + c] = s;
        }
}

// Works in place by visiting only the entries above the diagonal; walking all sixteen would swap
// each pair twice and undo the result.
void transpose(double m[16])
{
    for (int r = 0; r < 4; ++r)
        for (int c = r + 1; c < 4; ++c) {
            const double t = m[r * 4 + c];
            m[r * 4 + c] = m[c * 4 + r];
            m[c * 4 + r] = t;
        }
}

}  // namespace

// Divides the adjugate by the determinant. The cofactors are collected in a local array and `out`
// is written last, so `m` and `out` may be the same array; stateMatrix() depends on that.
bool invert4x4(const double m[16], double out[16])
{
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    // Expands along the first row, reusing the first column of the adjugate. For diag(2, 2, 2, 1),
    // inv[0] is 4, det is 2 * 4 = 8 and out[0] becomes 4 / 8 = 0.5.
    const double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero, an infinity or a NaN counts as singular. A nearly singular matrix passes
    // and may give very large entries.
    if (det == 0 || !std::isfinite(det)) {
        for (int k = 0; k < 16; ++k) out[k] = 0;
        return false;
    }
    for (int k = 0; k < 16; ++k) out[k] = inv[k] / det;
    return true;
}

// Works in two steps, picking the matrix and then transforming the local copy. `out` is written
// only after both enumerants were accepted, so it is untouched when the result is false.
bool stateMatrix(const GLFunctions& gl, CGGLenum matrix, CGGLenum transform, double out[16])
{
    double m[16];
    switch (matrix) {
    case CG_GL_MODELVIEW_MATRIX: read(gl, GL_MODELVIEW_MATRIX, m); break;
    case CG_GL_PROJECTION_MATRIX: read(gl, GL_PROJECTION_MATRIX, m); break;
    case CG_GL_TEXTURE_MATRIX: read(gl, GL_TEXTURE_MATRIX, m); break;
    case CG_GL_MODELVIEW_PROJECTION_MATRIX: {
        double modelview[16], projection[16];
        read(gl, GL_MODELVIEW_MATRIX, modelview);
        read(gl, GL_PROJECTION_MATRIX, projection);
        // Projection stands on the left because vectors are columns here: modelview applies first,
        // then projection.
        multiply(projection, modelview, m);
        break;
    }
    default: return false;
    }
    switch (transform) {
    case CG_GL_MATRIX_IDENTITY: break;
    case CG_GL_MATRIX_TRANSPOSE: transpose(m); break;
    // The result is deliberately not passed on as a failure: a singular matrix leaves zeros in m,
    // and stateMatrix() still returns true.
    case CG_GL_MATRIX_INVERSE: invert4x4(m, m); break;
    case CG_GL_MATRIX_INVERSE_TRANSPOSE:
        invert4x4(m, m);
        // Transposing the zeros of a singular matrix changes nothing, so this case needs no check
        // of its own.
        transpose(m);
        break;
    default: return false;
    }
    for (int k = 0; k < 16; ++k) out[k] = m[k];
    return true;
}

}  // namespace cgfx
