// A grid of control points drawn as one patch.
#include "PatchGrid.h"

#include "GLCalls.h"

namespace {
constexpr unsigned int position = 0, normal = 2, colour0 = 3, texcoord0 = 8, texcoord1 = 9, tangent = 14,
                       binormal = 15;
}

// Needs a current OpenGL context and a side of at least 2, since the coordinates are divided by
// side - 1. With side 4, column 1 gives u = 1/3 and x = 2/3 - 1 = -1/3.
PatchGrid::PatchGrid(int side) : _side(side)
{
    std::vector<float> positions, normals, uvs, tangents, binormals;
    for (int row = 0; row < side; ++row)
        for (int column = 0; column < side; ++column) {
            const float u = static_cast<float>(column) / static_cast<float>(side - 1);
            const float v = static_cast<float>(row) / static_cast<float>(side - 1);
            positions.insert(positions.end(), {2 * u - 1, 2 * v - 1, 0});
            normals.insert(normals.end(), {0, 0, 1});
            uvs.insert(uvs.end(), {u, v});
            tangents.insert(tangents.end(), {1, 0, 0});
            binormals.insert(binormals.end(), {0, 1, 0});
        }
    gl.glGenVertexArrays(1, &_vertexArray);
    // While bound, the vertex array records the attribute pointers set by addStream and the index
    // buffer, so draw has only to bind it again.
    gl.glBindVertexArray(_vertexArray);
    addStream(position, positions, 3);
    addStream(normal, normals, 3);
    addStream(texcoord0, uvs, 2);
    addStream(texcoord1, uvs, 2);
    addStream(tangent, tangents, 3);
    addStream(binormal, binormals, 3);
    // No array is enabled for the colour, so the vertices read this constant white. It is context
    // state, which the vertex array does not hold, and draw does not set it again.
    gl.glVertexAttrib4f(colour0, 1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<unsigned int> order(static_cast<std::size_t>(vertices()));
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<unsigned int>(i);
    unsigned int indices = 0;
    gl.glGenBuffers(1, &indices);
    _buffers.push_back(indices);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(order.size() * sizeof(unsigned int)), order.data(),
                    GL_STATIC_DRAW);
    // The index buffer is still bound here on purpose: unbinding it before the vertex array would
    // remove it from that array.
    gl.glBindVertexArray(0);
}

PatchGrid::~PatchGrid()
{
    gl.glDeleteBuffers(static_cast<GLsizei>(_buffers.size()), _buffers.data());
    gl.glDeleteVertexArrays(1, &_vertexArray);
}

void PatchGrid::addStream(unsigned int location, const std::vector<float>& data, int size)
{
    unsigned int buffer = 0;
    gl.glGenBuffers(1, &buffer);
    _buffers.push_back(buffer);
    // glVertexAttribPointer takes whichever buffer is bound when it is called, so the binding has
    // to come first.
    gl.glBindBuffer(GL_ARRAY_BUFFER, buffer);
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    gl.glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(location);
}

void PatchGrid::draw() const
{
    // The patch size equals the vertex count, so one draw call makes one patch: side 4 gives 16.
    // OpenGL guarantees only 32 vertices per patch, which side 5 (25) keeps to and side 6 (36)
    // exceeds.
    gl.glPatchParameteri(GL_PATCH_VERTICES, vertices());
    gl.glBindVertexArray(_vertexArray);
    gl.glDrawElements(GL_PATCHES, vertices(), GL_UNSIGNED_INT, nullptr);
    gl.glBindVertexArray(0);
}
