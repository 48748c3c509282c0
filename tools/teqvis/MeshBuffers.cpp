// A mesh in OpenGL buffers, drawn as the primitives a pass's programs take.
#include "MeshBuffers.h"

#include "GLCalls.h"
#include "MeshTopology.h"

namespace attribute {
// Uploads a mesh to OpenGL once and draws it as whichever primitive is asked for. The constructor
// records the vertex streams in one vertex array and makes the index buffers; draw then binds that
// array and the index buffer that suits the primitive. Patch sizes other than 3 go to drawPatches,
// which builds a grid or an index list on first use and keeps it in a mutable map. Construction,
// drawing and destruction all need the OpenGL context to be current.
constexpr unsigned int position = 0, normal = 2, colour0 = 3, texcoord0 = 8, texcoord1 = 9, tangent = 14,
                       binormal = 15;
}

// With tangents this makes six streams and four index lists, which fills the ten entries of
// _buffers exactly; a further stream or list needs a larger array. The mesh's computeTangents must
// have run if tangents is true.
MeshBuffers::MeshBuffers(const Mesh& mesh, bool tangents)
{
    gl.glGenVertexArrays(1, &_vertexArray);
    gl.glBindVertexArray(_vertexArray);
    addStream(attribute::position, mesh.positions, 3);
    addStream(attribute::normal, mesh.normals, 3);
    addStream(attribute::texcoord0, mesh.uvs, 2);
    addStream(attribute::texcoord1, mesh.uvs, 2);
    if (tangents) {
        addStream(attribute::tangent, mesh.tangents, 3);
        addStream(attribute::binormal, mesh.binormals, 3);
    }
    // No array is enabled at this location, so each vertex reads the current attribute value. That
    // value belongs to the context, not to the vertex array.
    gl.glVertexAttrib4f(attribute::colour0, 1.0f, 1.0f, 1.0f, 1.0f);

    _triangles = addIndices(mesh.indices);
    _triangleIndices = mesh.indices;
    _adjacency = addIndices(triangleAdjacencyIndices(mesh));
    _edges = addIndices(edgeIndices(mesh));
    _lineAdjacency = addIndices(lineAdjacencyIndices(mesh));
    gl.glBindVertexArray(0);
}

MeshBuffers::~MeshBuffers()
{
    // These buffers are recorded only in the map; the grids are released by their unique_ptr after
    // this body.
    for (auto& [vertices, list] : _repeatedCorners) gl.glDeleteBuffers(1, &list.buffer);
    gl.glDeleteBuffers(_bufferCount, _buffers);
    gl.glDeleteVertexArrays(1, &_vertexArray);
}

void MeshBuffers::addStream(unsigned int location, const std::vector<float>& data, int size)
{
    unsigned int& buffer = _buffers[_bufferCount++];
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                    GL_STATIC_DRAW);
    // Captures the buffer bound to GL_ARRAY_BUFFER at this moment into the bound vertex array, so
    // both binds must come first.
    gl.glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(location);
}

MeshBuffers::IndexList MeshBuffers::addIndices(const std::vector<unsigned int>& indices)
{
    IndexList list;
    gl.glGenBuffers(1, &list.buffer);
    _buffers[_bufferCount++] = list.buffer;
    // The vertex array remembers just one element buffer, and each call replaces it, which is why
    // draw binds its list again.
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list.buffer);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned int)),
                    indices.data(), GL_STATIC_DRAW);
    list.count = static_cast<int>(indices.size());
    return list;
}

void MeshBuffers::drawPatches(int vertices) const
{
    // Finds the smallest side whose square reaches the count: 16 stops at 4 and uses a grid, while
    // 5 stops at 3 and falls through to repeated corners.
    int side = 2;
    while (side * side < vertices) ++side;
    if (side * side == vertices) {
        auto& grid = _grids[vertices];
        if (!grid) grid = std::make_unique<PatchGrid>(side);
        grid->draw();
        return;
    }
    auto found = _repeatedCorners.find(vertices);
    if (found == _repeatedCorners.end()) {
        std::vector<unsigned int> corners;
        // For 5 vertices a triangle a, b, c becomes the patch a, b, c, a, b.
        for (std::size_t t = 0; t + 2 < _triangleIndices.size(); t += 3)
            for (int k = 0; k < vertices; ++k) corners.push_back(_triangleIndices[t + static_cast<std::size_t>(k % 3)]);
        // not among _buffers: the destructor deletes these itself
        IndexList list;
        gl.glGenBuffers(1, &list.buffer);
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list.buffer);
        gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(unsigned int)),
                        corners.data(), GL_STATIC_DRAW);
        list.count = static_cast<int>(corners.size());
        found = _repeatedCorners.emplace(vertices, list).first;
    }
    gl.glPatchParameteri(GL_PATCH_VERTICES, vertices);
    gl.glBindVertexArray(_vertexArray);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, found->second.buffer);
    gl.glDrawElements(GL_PATCHES, found->second.count, GL_UNSIGNED_INT, nullptr);
    gl.glBindVertexArray(0);
}

void MeshBuffers::draw(Primitive primitive, int patchVertices) const
{
    // A count of zero or less is not sent on; the switch below then draws patches of 3.
    if (primitive == Primitive::Patches && patchVertices > 0 && patchVertices != 3) return drawPatches(patchVertices);
    GLenum mode = GL_TRIANGLES;
    const IndexList* list = &_triangles;
    switch (primitive) {
    case Primitive::Triangles: break;
    // Points reuse the triangle list, so a vertex is drawn once for each triangle corner that
    // names it.
    case Primitive::Points: mode = GL_POINTS; break;
    case Primitive::Patches:
        mode = GL_PATCHES;
        // The patch size is context state, and drawPatches may have left another value there.
        gl.glPatchParameteri(GL_PATCH_VERTICES, 3);
        break;
    case Primitive::TrianglesAdjacency:
        mode = GL_TRIANGLES_ADJACENCY;
        list = &_adjacency;
        break;
    case Primitive::Lines:
        mode = GL_LINES;
        list = &_edges;
        break;
    case Primitive::LinesAdjacency:
        mode = GL_LINES_ADJACENCY;
        list = &_lineAdjacency;
        break;
    }
    gl.glBindVertexArray(_vertexArray);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list->buffer);
    gl.glDrawElements(mode, list->count, GL_UNSIGNED_INT, nullptr);
    gl.glBindVertexArray(0);
}
