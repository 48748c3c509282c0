#pragma once

#include <string>

#include "Mesh.h"

// Reads the triangles of every shape of a Wavefront OBJ file (polygons are
// triangulated), scaled and centred into the unit sphere like the built-in
// meshes. Missing normals are the faces' normals, missing texture
// coordinates (0, 0). Throws UserError when the file cannot be read or has
// no triangles.
Mesh loadObjMesh(const std::string& path);
