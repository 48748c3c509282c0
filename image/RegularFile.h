#pragma once

#include <cstdint>

// Opens `name` read-only when it is a regular file, and tells its size.
// Anything else (a directory, a FIFO, a device) is refused without waiting
// for a writer or reading endless bytes. -1 when refused or not openable;
// the descriptor is closed with closeRegularFile().
int openRegularFile(const char* name, std::uint64_t& size);
void closeRegularFile(int fd);
