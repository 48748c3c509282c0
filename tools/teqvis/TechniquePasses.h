#pragma once

#include <Cg/cg.h>

#include <ostream>
#include <vector>

#include "MeshBuffers.h"

// The passes of a technique, in order.
std::vector<CGpass> passHandles(CGtechnique technique);

// The translated programs of every pass, each after a comment line naming
// the pass, the stage, the entry function and the profile.
void printPrograms(std::ostream& out, CGtechnique technique);

// What a pass draws: patches when it has tessellation programs, the input
// primitive its geometry program declares, else triangles.
Primitive primitiveOf(CGpass pass);
