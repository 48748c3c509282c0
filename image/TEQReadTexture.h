#pragma once

#include "TEQExport.h"

// Reads an SGI image file into width x height 32-bit RGBA pixels (bytes in
// memory order red, green, blue, alpha), rows in file order (bottom row
// first). The result is released with free(); null on failure.
TEQVIS_API unsigned int* readTexture(const char* name, int* dimension, int* width, int* height,
                                     int* channels);
