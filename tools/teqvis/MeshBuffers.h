#pragma once

#include "Mesh.h"

// A mesh in GL buffers behind one vertex array, its streams on the generic
// attributes of the Cg vertex semantics: POSITION 0, NORMAL 2, TEXCOORD0 8
// (and TEXCOORD1 9, the same coordinates), TANGENT 14 and BINORMAL 15 when
// the effect asks for them; COLOR0 (3) is constant white. Generic locations
// are given explicitly: on llvmpipe attribute 8 is not the fixed-function
// texture coordinate 0.
class MeshBuffers {
public:
    MeshBuffers(const Mesh& mesh, bool tangents);
    ~MeshBuffers();
    MeshBuffers(const MeshBuffers&) = delete;
    MeshBuffers& operator=(const MeshBuffers&) = delete;

    // Triangles, or patches of three vertices for a pass with tessellation
    // programs.
    void draw(bool patches = false) const;

private:
    void addStream(unsigned int location, const std::vector<float>& data, int size);

    unsigned int _vertexArray = 0;
    unsigned int _buffers[7] = {};
    int _bufferCount = 0;
    int _indexCount = 0;
};
