#pragma once

#include <vector>

// One patch of k by k control points over the plane's square (-1 to 1 in x
// and y, z = 0, facing +z, texture coordinates 0 to 1), row by row from the
// bottom, on the generic attributes MeshBuffers uses: what a pass whose
// tessellation programs take patches of k * k vertices draws (a flat
// Bezier or B-spline patch comes out as the plane).
class PatchGrid {
public:
    explicit PatchGrid(int side);
    ~PatchGrid();
    PatchGrid(const PatchGrid&) = delete;
    PatchGrid& operator=(const PatchGrid&) = delete;

    int vertices() const { return _side * _side; }
    void draw() const;

private:
    void addStream(unsigned int location, const std::vector<float>& data, int size);

    int _side;
    unsigned int _vertexArray = 0;
    std::vector<unsigned int> _buffers;
};
