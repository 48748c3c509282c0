#pragma once

#include <cstddef>
#include <string>

// Lower-case hex SHA-256 of a byte block.
std::string sha256Hex(const void* data, std::size_t size);
