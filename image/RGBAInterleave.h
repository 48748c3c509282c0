#pragma once

#include <cstddef>

// Writes `count` pixels of four bytes each, in memory order red, green, blue,
// alpha, taking sample i of each channel row. The rows may be the same
// buffer (luminance).
void interleaveRGBA(const unsigned char* red, const unsigned char* green, const unsigned char* blue,
                    const unsigned char* alpha, std::size_t count, unsigned char* pixels);
