#pragma once

#include <cstddef>
#include <cstdint>

// The bytes of the file that the encoded rows of an image use: the union of
// [start, start + length) over its rows, each cut to the file's size and to
// the `widest` bytes a row can consume. Bytes that several rows share, or
// that overlapping rows both cover, count once.
//
// `starts` and `lengths` are the file's tables of big-endian 32-bit entries,
// `rowsPerChannel` x `channels` of them, row y of channel z at
// y + z * rowsPerChannel. Writers store each
// channel's rows in order through the file (channel after channel, or the
// channels of each row together), which is measured in one pass; other
// orders are sorted first. False when memory for that cannot be had.
bool coveredRowBytes(const unsigned char* starts, const unsigned char* lengths, std::size_t rowsPerChannel,
                     unsigned channels, std::uint64_t fileSize, std::size_t widest, std::uint64_t& covered);
