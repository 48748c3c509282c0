#pragma once

#include <map>
#include <memory>

#include "Mesh.h"
#include "PatchGrid.h"

// What a pass draws: triangles, unless its programs take other primitives.
enum class Primitive { Triangles, Patches, TrianglesAdjacency, Lines, LinesAdjacency, Points };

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

    // Patches of `patchVertices`: 3 are the mesh's triangles; k * k (4, 9,
    // 16, 25) are one PatchGrid over the plane's square, whatever the mesh;
    // any other count repeats each triangle's corners in turn.
    void draw(Primitive primitive = Primitive::Triangles, int patchVertices = 3) const;

private:
    struct IndexList {
        unsigned int buffer = 0;
        int count = 0;
    };

    void addStream(unsigned int location, const std::vector<float>& data, int size);
    IndexList addIndices(const std::vector<unsigned int>& indices);
    void drawPatches(int vertices) const;

    unsigned int _vertexArray = 0;
    unsigned int _buffers[10] = {};
    int _bufferCount = 0;
    IndexList _triangles, _adjacency, _edges, _lineAdjacency;
    std::vector<unsigned int> _triangleIndices;
    // Made when a pass first asks for them, by patch size.
    mutable std::map<int, std::unique_ptr<PatchGrid>> _grids;
    mutable std::map<int, IndexList> _repeatedCorners;
};
