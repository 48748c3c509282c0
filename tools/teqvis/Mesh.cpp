// The meshes of teqvis render: positions, normals, texture coordinates,
// tangents and binormals.
#include "Mesh.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

#include "ObjMesh.h"
#include "ToolFailure.h"

namespace {

using Vector3 = std::array<float, 3>;

// Builds indexed triangle meshes with a tangent frame at each vertex. The built-in shapes append
// vertices and triangles, then call computeTangents, which needs complete positions, normals, uvs
// and indices because it derives the tangents and binormals from all four. The small vector
// helpers serve that last pass. meshNamed chooses a builder by name, hands a .obj path to
// loadObjMesh, or throws UserError.
Vector3 at3(const std::vector<float>& data, unsigned int i) { return {data[3 * i], data[3 * i + 1], data[3 * i + 2]}; }

Vector3 subtract(const Vector3& a, const Vector3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

float dot(const Vector3& a, const Vector3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Vector3 cross(const Vector3& a, const Vector3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// v made orthogonal to the unit normal n and unit length; `fallback` when
// nothing is left of it.
Vector3 orthonormal(const Vector3& v, const Vector3& n, const Vector3& fallback)
{
    // Subtracting the part along n is exact only for a unit n. For v = (1, 0, 1) and n = (0, 0,
    // 1), along is 1 and w is (1, 0, 0).
    float along = dot(v, n);
    Vector3 w = {v[0] - along * n[0], v[1] - along * n[1], v[2] - along * n[2]};
    float length = std::sqrt(dot(w, w));
    // v was zero or parallel to n; dividing by such a length would give infinities or NaN.
    if (length < 1e-8f) return fallback;
    return {w[0] / length, w[1] / length, w[2] / length};
}

// Some unit vector orthogonal to the unit vector n.
Vector3 anyOrthogonal(const Vector3& n)
{
    // The x axis serves unless n lies close to it, which would leave almost nothing after the
    // projection. n = (1, 0, 0) takes the y axis and gives (0, 1, 0).
    Vector3 axis = std::fabs(n[0]) < 0.9f ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    return orthonormal(axis, n, {1, 0, 0});
}

void addTo(std::vector<float>& data, unsigned int i, const Vector3& v, float scale)
{
    for (int k = 0; k < 3; ++k) data[3 * i + k] += scale * v[k];
}

}  // namespace

void Mesh::addVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    positions.insert(positions.end(), {x, y, z});
    normals.insert(normals.end(), {nx, ny, nz});
    uvs.insert(uvs.end(), {u, v});
}

void Mesh::addTriangle(unsigned int a, unsigned int b, unsigned int c) { indices.insert(indices.end(), {a, b, c}); }

// Can be called again after the mesh changes: both arrays restart from zero, so earlier sums do
// not leak in.
void Mesh::computeTangents()
{
    tangents.assign(positions.size(), 0.0f);
    binormals.assign(positions.size(), 0.0f);
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        unsigned int i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
        Vector3 e1 = subtract(at3(positions, i1), at3(positions, i0));
        Vector3 e2 = subtract(at3(positions, i2), at3(positions, i0));
        float du1 = uvs[2 * i1] - uvs[2 * i0], dv1 = uvs[2 * i1 + 1] - uvs[2 * i0 + 1];
        float du2 = uvs[2 * i2] - uvs[2 * i0], dv2 = uvs[2 * i2 + 1] - uvs[2 * i0 + 1];
        // Solves e1 = du1 * T + dv1 * B and e2 = du2 * T + dv2 * B for T and B. In the plane's
        // first triangle e1 = (2, 0, 0), e2 = (2, 2, 0) and the determinant is 1, so T = (2, 0, 0)
        // and B = (0, 2, 0). A mirrored texture makes the determinant negative.
        float determinant = du1 * dv2 - du2 * dv1;
        if (std::fabs(determinant) < 1e-12f) continue;  // no texture mapping here
        float r = 1.0f / determinant;
        Vector3 tangent = {(e1[0] * dv2 - e2[0] * dv1) * r, (e1[1] * dv2 - e2[1] * dv1) * r,
                           (e1[2] * dv2 - e2[2] * dv1) * r};
        Vector3 binormal = {(e2[0] * du1 - e1[0] * du2) * r, (e2[1] * du1 - e1[1] * du2) * r,
                            (e2[2] * du1 - e1[2] * du2) * r};
        // The sums stay unnormalised, so triangles with longer vectors weigh more at a shared
        // vertex.
        for (unsigned int i : {i0, i1, i2}) {
            addTo(tangents, i, tangent, 1.0f);
            addTo(binormals, i, binormal, 1.0f);
        }
    }
    for (unsigned int i = 0; i < vertexCount(); ++i) {
        Vector3 n = at3(normals, i);
        // A vertex whose triangles were all skipped still has a zero sum and gets an arbitrary
        // tangent orthogonal to its normal.
        Vector3 tangent = orthonormal(at3(tangents, i), n, anyOrthogonal(n));
        Vector3 fallback = cross(n, tangent);
        // Keep the binormal on the side the texture's v runs to.
        Vector3 binormal = orthonormal(at3(binormals, i), n, fallback);
        // Removing the tangent's part keeps the binormal orthogonal to n, since both already are.
        // Its sign survives, so mirrored textures get a left-handed frame.
        binormal = orthonormal(binormal, tangent, fallback);
        for (int k = 0; k < 3; ++k) {
            tangents[3 * i + k] = tangent[k];
            binormals[3 * i + k] = binormal[k];
        }
    }
}

Mesh sphereMesh(int slices, int stacks)
{
    Mesh mesh;
    const float pi = std::numbers::pi_v<float>;
    for (int stack = 0; stack <= stacks; ++stack) {
        float v = static_cast<float>(stack) / static_cast<float>(stacks);
        float theta = v * pi;  // from the south pole up
        // The last column repeats the first one's positions with u = 1 instead of 0; sharing them
        // would run the whole texture backwards across the final slice.
        for (int slice = 0; slice <= slices; ++slice) {
            float u = static_cast<float>(slice) / static_cast<float>(slices);
            float phi = u * 2.0f * pi;
            float x = std::sin(theta) * std::sin(phi);
            float y = -std::cos(theta);
            float z = std::sin(theta) * std::cos(phi);
            mesh.addVertex(x, y, z, x, y, z, u, v);
        }
    }
    const unsigned int row = static_cast<unsigned int>(slices) + 1;
    for (unsigned int stack = 0; stack < static_cast<unsigned int>(stacks); ++stack)
        for (unsigned int slice = 0; slice < static_cast<unsigned int>(slices); ++slice) {
            // With 64 slices a row has 65 vertices, so stack 1, slice 0 gives a = 65, b = 66, c =
            // 130, d = 131. Both triangles run counter-clockwise seen from outside.
            unsigned int a = stack * row + slice, b = a + 1, c = a + row, d = c + 1;
            mesh.addTriangle(a, b, d);
            mesh.addTriangle(a, d, c);
        }
    mesh.computeTangents();
    return mesh;
}

Mesh planeMesh()
{
    Mesh mesh;
    mesh.addVertex(-1, -1, 0, 0, 0, 1, 0, 0);
    mesh.addVertex(1, -1, 0, 0, 0, 1, 1, 0);
    mesh.addVertex(1, 1, 0, 0, 0, 1, 1, 1);
    mesh.addVertex(-1, 1, 0, 0, 0, 1, 0, 1);
    mesh.addTriangle(0, 1, 2);
    mesh.addTriangle(0, 2, 3);
    mesh.computeTangents();
    return mesh;
}

Mesh cubeMesh()
{
    Mesh mesh;
    const float h = 0.6f;
    // Per face: the normal, and the directions of u and v on it.
    struct Face {
        // In each table row u cross v equals n, which keeps the corners below counter-clockwise
        // from outside.
        Vector3 n, u, v;
    };
    const Face faces[] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& face : faces) {
        // Faces share no vertices, because normals and texture coordinates differ between them at
        // a common corner.
        unsigned int first = static_cast<unsigned int>(mesh.vertexCount());
        for (auto [su, sv] : {std::pair{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}}) {
            Vector3 p;
            for (int k = 0; k < 3; ++k) p[k] = h * (face.n[k] + su * face.u[k] + sv * face.v[k]);
            mesh.addVertex(p[0], p[1], p[2], face.n[0], face.n[1], face.n[2], (su + 1) / 2, (sv + 1) / 2);
        }
        mesh.addTriangle(first, first + 1, first + 2);
        mesh.addTriangle(first, first + 2, first + 3);
    }
    mesh.computeTangents();
    return mesh;
}

Mesh meshNamed(const std::string& name)
{
    if (name == "sphere") return sphereMesh();
    if (name == "plane") return planeMesh();
    if (name == "cube") return cubeMesh();
    // Only the last dot counts, and only the two spellings below; "a.Obj" is refused.
    auto dot = name.rfind('.');
    if (dot != std::string::npos && (name.substr(dot) == ".obj" || name.substr(dot) == ".OBJ"))
        return loadObjMesh(name);
    throw UserError("--mesh: '" + name + "' is none of sphere, plane, cube or a .obj file");
}
