#pragma once

#include <cstddef>

// A block for a decoded image, released with free(). Large blocks are
// marked for transparent huge pages where the system has them: the block is
// written once from start to end, and a fresh 64 MB block otherwise costs
// tens of milliseconds in 4 KiB page faults. Null when memory cannot be had.
void* allocatePixelBuffer(std::size_t bytes);
