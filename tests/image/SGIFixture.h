#pragma once

#include "TEQReadTexture.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

// Small SGI files made in the tests, and what readTexture makes of a file.

constexpr std::size_t kHeaderSize = 512;

// A 512-byte header; `bytesPerChannel` goes in the storage field's low byte.
Bytes sgiHeader(bool runLength, unsigned xsize, unsigned ysize, unsigned zsize, unsigned bytesPerChannel = 1);

// Header followed by the channel planes, plane z row y at (y + z*ysize)*xsize.
// With 16-bit samples (bytesPerChannel 2), `planes` holds their bytes.
Bytes verbatimFile(unsigned xsize, unsigned ysize, unsigned zsize, const Bytes& planes, unsigned bytesPerChannel = 1);

// Header, start and length tables, then the encoded rows, channel after
// channel (Planar), the channels of each row together (Interleaved), or
// from the last table entry to the first (Reversed);
// rows[y + z*ysize] is row y of channel z, its length entry its size.
enum class RowOrder { Planar, Interleaved, Reversed };
Bytes runLengthFile(unsigned xsize, unsigned ysize, unsigned zsize, const std::vector<Bytes>& rows,
                    RowOrder order = RowOrder::Planar);

// Replaces table entry `entry` of a run-length encoded file with `entries`
// entries per table.
void setRowStart(Bytes& file, std::size_t entry, std::uint32_t start);
void setRowLength(Bytes& file, std::size_t entries, std::size_t entry, std::uint32_t length);
std::uint32_t rowStart(const Bytes& file, std::size_t entry);

// Run-length encoding of one row of samples, with its 0 terminator.
Bytes encodeRunLength(const Bytes& samples);

// The RGBA pixels of channel planes (layout as verbatimFile) under the
// reader's channel mapping.
Bytes rgbaFromPlanes(unsigned xsize, unsigned ysize, unsigned zsize, const Bytes& planes);

// Deterministic pseudo-random samples; `runs` > 0 makes runs of that mean
// length between stretches of noise.
Bytes testSamples(std::size_t count, std::uint32_t seed, unsigned runs = 0);

// Writes a file under this program's scratch directory and returns its path.
std::string writeScratchFile(const std::string& name, const Bytes& bytes);
std::filesystem::path scratchDir();

struct DecodedImage {
    std::unique_ptr<unsigned int, decltype(&std::free)> pixels{nullptr, &std::free};
    int dimension = -1;
    int width = -1;
    int height = -1;
    int channels = -1;
    TEQTextureReadStatus status = TEQ_TEXTURE_READ_OK; // readTextureStatus() after the call

    Bytes rgba() const;
};

DecodedImage decodeFile(const std::string& path);
