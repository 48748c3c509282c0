// Small SGI files made in the tests, and what readTexture makes of them.
#include "SGIFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <unistd.h>

namespace {

// Stores the high byte first, so 474 (0x01DA) goes in as 01 DA. Bits above the low 16 are dropped,
// and the buffer must already reach at + 2.
void putBigEndian16(Bytes& bytes, std::size_t at, unsigned value)
{
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}

// The shift runs 24, 16, 8, 0, so 255 is stored as 00 00 00 FF. Like the 16-bit version it
// overwrites and never grows the buffer.
void putBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

} // namespace

Bytes sgiHeader(bool runLength, unsigned xsize, unsigned ysize, unsigned zsize, unsigned bytesPerChannel)
{
    // Starting from zeros means that the fields not written below read as 0.
    Bytes header(kHeaderSize, 0);
    putBigEndian16(header, 0, 474);
    // The flag and the sample size share one 16-bit field: run-length with one byte gives 0x0101,
    // verbatim with two bytes gives 0x0002.
    putBigEndian16(header, 2, (runLength ? 0x0100u : 0u) | bytesPerChannel);
    // More than one channel gives dimension 3 whatever the height; a single channel gives 1 for
    // one row and 2 otherwise.
    putBigEndian16(header, 4, ysize == 1 ? (zsize > 1 ? 3 : 1) : (zsize > 1 ? 3 : 2));
    putBigEndian16(header, 6, xsize);
    putBigEndian16(header, 8, ysize);
    putBigEndian16(header, 10, zsize);
    putBigEndian32(header, 16, 255); // pixmax
    return header;
}

Bytes verbatimFile(unsigned xsize, unsigned ysize, unsigned zsize, const Bytes& planes, unsigned bytesPerChannel)
{
    Bytes file = sgiHeader(false, xsize, ysize, zsize, bytesPerChannel);
    // The planes go in unchecked, so a block shorter than the header's sizes makes a truncated
    // file.
    file.insert(file.end(), planes.begin(), planes.end());
    return file;
}

Bytes runLengthFile(unsigned xsize, unsigned ysize, unsigned zsize, const std::vector<Bytes>& rows,
                    RowOrder order)
{
    Bytes file = sgiHeader(true, xsize, ysize, zsize);
    const std::size_t entries = rows.size();
    // Both tables are reserved before any row is appended, so that file.size() below is already
    // the next row's final offset. With two rows the first starts at 512 + 16 = 528.
    file.resize(kHeaderSize + 8 * entries, 0);
    for (std::size_t k = 0; k < entries; ++k) {
        // k counts rows in file order; i is the table entry.
        std::size_t i = k;
        // With ysize 4 and zsize 3, k = 4 gives 1 + 1 * 4 = 5, row 1 of channel 1. This visits
        // each entry once only if there are exactly ysize * zsize rows. The zero checks prevent a
        // division by zero.
        if (order == RowOrder::Interleaved && zsize > 0 && ysize > 0) i = k / zsize + (k % zsize) * ysize;
        if (order == RowOrder::Reversed) i = entries - 1 - k;
        // The start must be taken before the insert below, while the file's end is still where
        // this row begins.
        putBigEndian32(file, kHeaderSize + 4 * i, static_cast<std::uint32_t>(file.size()));
        putBigEndian32(file, kHeaderSize + 4 * (entries + i), static_cast<std::uint32_t>(rows[i].size()));
        file.insert(file.end(), rows[i].begin(), rows[i].end());
    }
    return file;
}

void setRowStart(Bytes& file, std::size_t entry, std::uint32_t start)
{
    putBigEndian32(file, kHeaderSize + 4 * entry, start);
}

// The length table follows the whole start table, so its position depends on the number of
// entries.
void setRowLength(Bytes& file, std::size_t entries, std::size_t entry, std::uint32_t length)
{
    putBigEndian32(file, kHeaderSize + 4 * (entries + entry), length);
}

std::uint32_t rowStart(const Bytes& file, std::size_t entry)
{
    const std::uint8_t* p = file.data() + kHeaderSize + 4 * entry;
    // Each of the upper bytes is widened before its shift, since a byte of 0x80 or more shifted by
    // 24 would overflow a signed int.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Runs of three or more become a count and a value, the rest literals: 5 5 5 7 8 gives 03 05 82 07
// 08 00. An empty row gives the terminator alone.
Bytes encodeRunLength(const Bytes& samples)
{
    Bytes encoded;
    std::size_t i = 0;
    while (i < samples.size()) {
        std::size_t run = 1;
        while (i + run < samples.size() && run < 127 && samples[i + run] == samples[i]) ++run;
        if (run >= 3) {
            encoded.push_back(static_cast<std::uint8_t>(run));
            encoded.push_back(samples[i]);
            i += run;
            continue;
        }
        // A literal up to the next run of three.
        std::size_t end = i;
        // This takes at least one sample, because a run of three at i was handled above, so the
        // outer loop advances. The cap of 127 keeps the count within the low seven bits.
        while (end < samples.size() && end - i < 127) {
            if (end + 2 < samples.size() && samples[end] == samples[end + 1] && samples[end] == samples[end + 2])
                break;
            ++end;
        }
        encoded.push_back(static_cast<std::uint8_t>(0x80 | (end - i)));
        encoded.insert(encoded.end(), samples.begin() + i, samples.begin() + end);
        i = end;
    }
    encoded.push_back(0);
    return encoded;
}

Bytes rgbaFromPlanes(unsigned xsize, unsigned ysize, unsigned zsize, const Bytes& planes)
{
    const std::size_t plane = std::size_t{xsize} * ysize;
    auto sample = [&](unsigned z, std::size_t pixel) { return planes[z * plane + pixel]; };
    Bytes rgba(plane * 4);
    for (std::size_t p = 0; p < plane; ++p) {
        std::uint8_t* out = &rgba[4 * p];
        // Channels past the fourth are ignored.
        if (zsize >= 4) {
            out[0] = sample(0, p), out[1] = sample(1, p), out[2] = sample(2, p), out[3] = sample(3, p);
        } else if (zsize == 3) {
            out[0] = sample(0, p), out[1] = sample(1, p), out[2] = sample(2, p), out[3] = 255;
        } else if (zsize == 2) {
            out[0] = out[1] = out[2] = sample(0, p), out[3] = sample(1, p);
        } else {
            out[0] = out[1] = out[2] = sample(0, p), out[3] = 255;
        }
    }
    return rgba;
}

Bytes testSamples(std::size_t count, std::uint32_t seed, unsigned runs)
{
    // Seed 0 starts from state 1; from a zero state the shifts below would yield only zeros.
    std::uint32_t state = seed * 2654435761u + 1;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    Bytes samples(count);
    std::size_t i = 0;
    while (i < count) {
        // With runs 4 a stretch is 1 to 8 samples long; with runs 0 a single stretch of noise
        // covers everything.
        std::size_t stretch = runs ? 1 + next() % (2 * runs) : count;
        // The number and order of the next() calls are part of the result: one call more or less
        // changes the samples that follow for the same seed.
        bool flat = runs && (next() & 1);
        std::uint8_t value = static_cast<std::uint8_t>(next());
        for (std::size_t k = 0; k < stretch && i < count; ++k, ++i)
            samples[i] = flat ? value : static_cast<std::uint8_t>(next());
    }
    return samples;
}

std::filesystem::path scratchDir()
{
    // Made on the first call and kept for the life of the process; the process id keeps test
    // programs running side by side apart.
    static const std::filesystem::path dir = [] {
        auto path = std::filesystem::temp_directory_path() / ("teq_test_image_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return dir;
}

std::string writeScratchFile(const std::string& name, const Bytes& bytes)
{
    std::string path = (scratchDir() / name).string();
    // The stream is closed when the function returns, so the caller can read the file at once. An
    // earlier file of the same name is replaced.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

Bytes DecodedImage::rgba() const
{
    if (!pixels || width <= 0 || height <= 0) return {};
    const std::uint8_t* bytes = reinterpret_cast<const std::uint8_t*>(pixels.get());
    // The sizes are widened before multiplying, so the product is not computed in int.
    return Bytes(bytes, bytes + std::size_t(width) * std::size_t(height) * 4);
}

DecodedImage decodeFile(const std::string& path)
{
    DecodedImage image;
    image.pixels.reset(readTexture(path.c_str(), &image.dimension, &image.width, &image.height, &image.channels));
    // Read straight after the load, before another readTexture call can come between.
    image.status = readTextureStatus();
    return image;
}

namespace {

// Removes the scratch directory once every test has run.
class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        std::error_code ignored;
        // If no test used the directory, scratchDir() creates it here just before it is removed.
        // The error code keeps a failed removal from throwing.
        std::filesystem::remove_all(scratchDir(), ignored);
    }
};

// Registration happens during static initialisation, before the tests run; GoogleTest takes
// ownership of the object.
[[maybe_unused]] ::testing::Environment* const scratchCleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

} // namespace
