#include "MeshBuffers.h"

#include "GLCalls.h"

namespace attribute {
constexpr unsigned int position = 0, normal = 2, colour0 = 3, texcoord0 = 8, texcoord1 = 9, tangent = 14,
                       binormal = 15;
}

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
    gl.glVertexAttrib4f(attribute::colour0, 1.0f, 1.0f, 1.0f, 1.0f);

    unsigned int& indices = _buffers[_bufferCount++];
    gl.glGenBuffers(1, &indices);
    gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices);
    gl.glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(unsigned int)),
                    mesh.indices.data(), GL_STATIC_DRAW);
    _indexCount = static_cast<int>(mesh.indices.size());
    gl.glBindVertexArray(0);
}

MeshBuffers::~MeshBuffers()
{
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
    gl.glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl.glEnableVertexAttribArray(location);
}

void MeshBuffers::draw(bool patches) const
{
    gl.glBindVertexArray(_vertexArray);
    if (patches) gl.glPatchParameteri(GL_PATCH_VERTICES, 3);
    gl.glDrawElements(patches ? GL_PATCHES : GL_TRIANGLES, _indexCount, GL_UNSIGNED_INT, nullptr);
    gl.glBindVertexArray(0);
}
