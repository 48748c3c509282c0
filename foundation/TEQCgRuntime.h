#pragma once

/// @file
/// The library's view of the Cg runtime and its OpenGL layer.
#include <Cg/cg.h>
#include <Cg/cgGL.h>
