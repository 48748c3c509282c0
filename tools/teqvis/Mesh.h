#pragma once

#include <string>
#include <vector>

// Triangles for teqvis render: per-vertex positions, normals and texture
// coordinates, with tangents and binormals (along +u and +v of the texture)
// computed from them.
struct Mesh {
    std::vector<float> positions;  // 3 per vertex
    std::vector<float> normals;    // 3 per vertex, unit length
    std::vector<float> uvs;        // 2 per vertex
    std::vector<float> tangents;   // 3 per vertex, after computeTangents
    std::vector<float> binormals;  // 3 per vertex, after computeTangents
    std::vector<unsigned int> indices;  // 3 per triangle

    std::size_t vertexCount() const { return positions.size() / 3; }
    void addVertex(float x, float y, float z, float nx, float ny, float nz, float u, float v);
    void addTriangle(unsigned int a, unsigned int b, unsigned int c);
    // Fills tangents and binormals: per triangle from the texture
    // coordinates, summed per vertex, made orthogonal to the normal.
    void computeTangents();
};

// The built-in meshes, centred on the origin within the unit sphere: a UV
// sphere of radius 1, a square plane of side 2 facing +z, and a cube of
// side 1.2 with one texture square per face.
Mesh sphereMesh(int slices = 64, int stacks = 32);
Mesh planeMesh();
Mesh cubeMesh();

// "sphere", "plane" or "cube", else a Wavefront OBJ file; throws UserError
// for a name that is none of these.
Mesh meshNamed(const std::string& name);
