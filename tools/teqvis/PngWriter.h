#pragma once

#include <string>

// Writes width x height 32-bit RGBA pixels (bytes in memory order red,
// green, blue, alpha) whose rows run bottom to top, as SGI images and
// readTexture have them, to a PNG file, which runs top to bottom. The file
// is replaced all at once (see replaceFile). Throws UserError naming the
// file when it cannot be written.
void writePng(const std::string& path, int width, int height, const unsigned int* pixels);

// The same PNG as bytes in memory; throws UserError when it cannot be made.
std::string encodePng(int width, int height, const unsigned int* pixels);
