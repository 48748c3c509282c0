#pragma once

#include <cstddef>
#include <string>

#include "front/FrontExport.h"

namespace cgfx {

// Reads the whole file at `path` into `text`, replacing what it held.
// A regular file is read with one system call into a buffer of its size;
// other files (pipes, devices) are read until their end. False when the
// file cannot be opened or read, is a directory, or holds more than
// `limit` bytes; `text` is then unspecified.
//
// Plain system calls rather than a file stream: the first stream of a
// process sets up its locale and conversion facets, which costs more than
// reading a small effect.
CGFX_FRONT_API bool readFileText(const char* path, std::string& text,
                                 std::size_t limit = static_cast<std::size_t>(-1));

}  // namespace cgfx
