// Reading the triangles of a Wavefront OBJ file into a mesh.
#include "ObjMesh.h"

#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "ToolFailure.h"

namespace {

// The face normal of the last three vertices added.
void setFaceNormal(Mesh& mesh, std::size_t first)
{
    // The three corners must already be in the mesh, one after another from first.
    const float* p = &mesh.positions[3 * first];
    float e1[3] = {p[3] - p[0], p[4] - p[1], p[5] - p[2]};
    float e2[3] = {p[6] - p[0], p[7] - p[1], p[8] - p[2]};
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
    float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // A triangle without area keeps a zero normal instead of dividing by zero.
    if (length > 0) for (float& c : n) c /= length;
    // Overwrites the normals of all three corners, including those the file did supply.
    for (std::size_t v = first; v < first + 3; ++v)
        for (int k = 0; k < 3; ++k) mesh.normals[3 * v + k] = n[k];
}

// OBJ indexes positions, normals and texture coordinates separately, while Mesh has one index for
// all; each corner therefore becomes a vertex of its own.
void addCorner(Mesh& mesh, const tinyobj::attrib_t& attrib, const tinyobj::index_t& index)
{
    auto value = [](const std::vector<tinyobj::real_t>& data, int i, int k, int width) {
        std::size_t at = static_cast<std::size_t>(i) * static_cast<std::size_t>(width) + static_cast<std::size_t>(k);
        // An absent index is negative and reads as 0, as does one past the end. The sign test
        // comes first, so the offset computed from a negative index is never used.
        return i >= 0 && at < data.size() ? static_cast<float>(data[at]) : 0.0f;
    };
    int v = index.vertex_index, n = index.normal_index, t = index.texcoord_index;
    mesh.addVertex(value(attrib.vertices, v, 0, 3), value(attrib.vertices, v, 1, 3), value(attrib.vertices, v, 2, 3),
                   value(attrib.normals, n, 0, 3), value(attrib.normals, n, 1, 3), value(attrib.normals, n, 2, 3),
                   value(attrib.texcoords, t, 0, 2), value(attrib.texcoords, t, 1, 2));
}

// Centres the bounding box on the origin and scales it into the unit sphere.
void fitIntoUnitSphere(Mesh& mesh)
{
    // Starting from the infinities lets the first vertex set both bounds. The mesh must not be
    // empty, or the centre would be NaN.
    float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        low[i % 3] = std::min(low[i % 3], mesh.positions[i]);
        high[i % 3] = std::max(high[i % 3], mesh.positions[i]);
    }
    float centre[3], radius = 0;
    for (int k = 0; k < 3; ++k) centre[k] = (low[k] + high[k]) / 2;
    // The radius is the distance from the box's centre to the farthest vertex. A cube of side 2
    // has radius 1.732, so it is scaled by 0.577 and its corners touch the unit sphere.
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        float d = 0;
        for (int k = 0; k < 3; ++k) d += (mesh.positions[3 * v + k] - centre[k]) * (mesh.positions[3 * v + k] - centre[k]);
        radius = std::max(radius, std::sqrt(d));
    }
    // When all vertices coincide the mesh is only moved, not scaled.
    float scale = radius > 0 ? 1.0f / radius : 1.0f;
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
        mesh.positions[i] = (mesh.positions[i] - centre[i % 3]) * scale;
}

// OBJ files may carry normals of any length.
void normaliseNormals(Mesh& mesh)
{
    // Zero normals stay zero.
    for (std::size_t v = 0; v < mesh.vertexCount(); ++v) {
        float* n = &mesh.normals[3 * v];
        float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length > 0) for (int k = 0; k < 3; ++k) n[k] /= length;
    }
}

}  // namespace

// Copies the file's triangles corner by corner, then fits, normalises and computes tangents. The
// normals must be unit length before computeTangents, whose projections rely on it.
Mesh loadObjMesh(const std::string& path)
{
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so it ends in
    // the same UserError; a directory is refused as well.
    if (!std::filesystem::is_regular_file(path, error)) throw UserError("--mesh: " + path + ": no such OBJ file");
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromFile(path, config)) {
        std::string reason = reader.Error();
        while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
        throw UserError("--mesh: " + path + ": cannot read the OBJ file (" + reason + ")");
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    Mesh mesh;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        // Runs through the shape's flat index list, so it must also advance past faces that are
        // skipped, or later triangles would read the wrong corners.
        std::size_t corner = 0;
        for (unsigned char count : shape.mesh.num_face_vertices) {
            if (count != 3) {  // a point or a line: no triangle
                corner += count;
                continue;
            }
            std::size_t first = mesh.vertexCount();
            // One corner without a normal gives the whole triangle its face normal.
            bool hasNormals = true;
            for (int k = 0; k < 3; ++k) {
                const tinyobj::index_t& index = shape.mesh.indices[corner + static_cast<std::size_t>(k)];
                if (index.vertex_index < 0) hasNormals = false;
                if (index.normal_index < 0) hasNormals = false;
                addCorner(mesh, attrib, index);
            }
            corner += 3;
            if (!hasNormals) setFaceNormal(mesh, first);
            auto at = static_cast<unsigned int>(first);
            mesh.addTriangle(at, at + 1, at + 2);
        }
    }
    // Also keeps an empty mesh from reaching fitIntoUnitSphere.
    if (mesh.indices.empty()) throw UserError("--mesh: " + path + ": the OBJ file has no triangles");
    fitIntoUnitSphere(mesh);
    normaliseNormals(mesh);
    mesh.computeTangents();
    return mesh;
}
