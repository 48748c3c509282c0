#pragma once

#include <vector>

#include "Mesh.h"

// Index lists for the primitives that geometry programs take, made from a
// mesh's triangles. Vertices at the same position count as one, so
// neighbours are found across texture seams.

// Six per triangle (a, opposite of ab, b, opposite of bc, c, opposite of
// ca), GL's triangles-with-adjacency order; an edge with no neighbour gets
// the triangle's own third vertex.
std::vector<unsigned int> triangleAdjacencyIndices(const Mesh& mesh);

// Two per triangle edge: the wireframe, as lines.
std::vector<unsigned int> edgeIndices(const Mesh& mesh);

// Four per triangle (a, b, c, a): the segment bc with a on either side, as
// lines with adjacency.
std::vector<unsigned int> lineAdjacencyIndices(const Mesh& mesh);
