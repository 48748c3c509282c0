#pragma once

#include <cstddef>

#include "front/FrontExport.h"

namespace cgfx {

// Asks the system to back a large, freshly reserved and not yet written
// buffer with huge pages where it can: a 10 MB effect makes tens of megabytes
// of tokens and of syntax tree, and faulting them in 4 KB pages is a large
// part of its compile.
// Only a hint; small buffers and systems without the feature are left alone.
CGFX_FRONT_API void adviseLargeBuffer(void* data, std::size_t bytes);

}  // namespace cgfx
