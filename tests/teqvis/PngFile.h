#pragma once

#include <filesystem>
#include <vector>

// A PNG file's pixels as RGBA bytes in memory order, top row first; empty
// when the file cannot be read (or this build of the tests has no libpng).
struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;  // 4 per pixel

    bool empty() const { return rgba.empty(); }
};

PngImage readPngFile(const std::filesystem::path& path);
