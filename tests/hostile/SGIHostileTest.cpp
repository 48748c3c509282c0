// Hostile SGI files: headers and row tables made to exhaust time or memory.
#include "HostileRunner.h"
#include "ScratchDir.h"

#include "TEQReadTexture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// SGI files made to cost gigabytes or minutes from a few hundred kilobytes.
// Each is read in a child process within 2 s and 256 MB above its start,
// and must end with the reason expected: at the default size limit they are
// too large, and with the limit raised out of the way their rows cannot
// encode what they declare. A real image of a legitimate size decodes.

namespace {

using Bytes = std::vector<unsigned char>;

void put(Bytes& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * (size - 1 - i)));
}

// Header and empty tables of an encoded image.
Bytes encodedHeader(unsigned xsize, unsigned ysize, unsigned zsize)
{
    Bytes file(512 + std::size_t{8} * ysize * zsize, 0);
    put(file, 0, 474, 2);
    put(file, 2, 0x0101, 2);
    put(file, 4, 3, 2);
    put(file, 6, xsize, 2);
    put(file, 8, ysize, 2);
    put(file, 10, zsize, 2);
    return file;
}

void setRow(Bytes& file, std::size_t entries, std::size_t entry, std::size_t start, std::size_t length)
{
    put(file, 512 + 4 * entry, static_cast<std::uint32_t>(start), 4);
    put(file, 512 + 4 * (entries + entry), static_cast<std::uint32_t>(length), 4);
}

// A row of `width` samples of `value` in repeat packets, plus noise so that
// rows differ: `literal` samples as one literal packet first.
Bytes encodedRow(unsigned width, unsigned char value, unsigned literal = 0)
{
    Bytes row;
    if (literal) {
        row.push_back(static_cast<unsigned char>(0x80 | literal));
        for (unsigned i = 0; i < literal; ++i) row.push_back(static_cast<unsigned char>(value * 7 + i));
    }
    for (unsigned left = width - literal; left > 0;) {
        const unsigned count = left < 127 ? left : 127;
        row.push_back(static_cast<unsigned char>(count));
        row.push_back(value);
        left -= count;
    }
    row.push_back(0);
    return row;
}

// 65535 x 32768, one channel: every row points at one encoded row.
Bytes everyRowSharesOneRow()
{
    constexpr unsigned kX = 65535, kY = 32768;
    Bytes file = encodedHeader(kX, kY, 1);
    const std::size_t start = file.size();
    const Bytes row = encodedRow(kX, 9);
    file.insert(file.end(), row.begin(), row.end());
    for (std::size_t y = 0; y < kY; ++y) setRow(file, kY, y, start, row.size());
    return file;
}

// 65535 x 65535 x 4: the tables and nothing else, every length 0.
Bytes tablesOnlyEveryLengthZero()
{
    constexpr unsigned kSide = 65535;
    Bytes file = encodedHeader(kSide, kSide, 4);
    const std::size_t entries = std::size_t{kSide} * 4;
    for (std::size_t entry = 0; entry < entries; ++entry) setRow(file, entries, entry, 512, 0);
    return file;
}

// 16384 x 16384 x 4 in about 530 KB: the tables, and 64 encoded rows that
// all table entries share.
Bytes sixtyFourRowsForAGigabyte()
{
    constexpr unsigned kSide = 16384, kRows = 64;
    Bytes file = encodedHeader(kSide, kSide, 4);
    const std::size_t entries = std::size_t{kSide} * 4;
    std::vector<std::pair<std::size_t, std::size_t>> rows;
    for (unsigned r = 0; r < kRows; ++r) {
        const Bytes row = encodedRow(kSide, static_cast<unsigned char>(r), 20);
        rows.emplace_back(file.size(), row.size());
        file.insert(file.end(), row.begin(), row.end());
    }
    for (std::size_t entry = 0; entry < entries; ++entry)
        setRow(file, entries, entry, rows[entry % kRows].first, rows[entry % kRows].second);
    return file;
}

// 2048 x 2048 x 4 of distinct rows, channels of each row together, as a
// writer stores them: a 16 MB image that must decode.
Bytes legitimateImage()
{
    constexpr unsigned kSide = 2048;
    Bytes file = encodedHeader(kSide, kSide, 4);
    const std::size_t entries = std::size_t{kSide} * 4;
    for (unsigned y = 0; y < kSide; ++y)
        for (unsigned z = 0; z < 4; ++z) {
            const Bytes row = encodedRow(kSide, static_cast<unsigned char>(y + z), 1 + (y * 4 + z) % 120);
            setRow(file, entries, y + std::size_t{z} * kSide, file.size(), row.size());
            file.insert(file.end(), row.begin(), row.end());
        }
    return file;
}

std::string decodeReport(const std::string& path, unsigned long long maxPixels)
{
    setTextureMaxPixels(maxPixels);
    int dimension = 0, width = 0, height = 0, channels = 0;
    unsigned int* pixels = readTexture(path.c_str(), &dimension, &width, &height, &channels);
    if (!pixels) return std::string("null: ") + textureReadStatusText(readTextureStatus());
    std::free(pixels);
    return "image " + std::to_string(width) + "x" + std::to_string(height);
}

struct Case {
    const char* name;
    Bytes (*file)();
    unsigned long long maxPixels; // 0: the default
    TEQTextureReadStatus expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

constexpr unsigned long long kNoLimit = 65535ull * 65535ull;

const Case kCases[] = {
    {"EveryRowSharesOneRow", everyRowSharesOneRow, 0, TEQ_TEXTURE_OVER_SIZE_LIMIT},
    {"EveryRowSharesOneRowWithoutLimit", everyRowSharesOneRow, kNoLimit, TEQ_TEXTURE_FILE_TOO_SMALL},
    {"TablesOnlyEveryLengthZero", tablesOnlyEveryLengthZero, 0, TEQ_TEXTURE_OVER_SIZE_LIMIT},
    {"TablesOnlyEveryLengthZeroWithoutLimit", tablesOnlyEveryLengthZero, kNoLimit, TEQ_TEXTURE_FILE_TOO_SMALL},
    {"SixtyFourRowsForAGigabyte", sixtyFourRowsForAGigabyte, 0, TEQ_TEXTURE_OVER_SIZE_LIMIT},
    {"SixtyFourRowsForAGigabyteWithoutLimit", sixtyFourRowsForAGigabyte, kNoLimit, TEQ_TEXTURE_FILE_TOO_SMALL},
    {"LegitimateImage", legitimateImage, 0, TEQ_TEXTURE_READ_OK},
};

class HostileSGI : public ::testing::TestWithParam<Case> {};

TEST_P(HostileSGI, EndsWithinLimitsWithTheExpectedReason)
{
    const Case& c = GetParam();
    ScratchDir dir;
    const Bytes bytes = c.file();
    const std::string path = dir.write("hostile.sgi", std::string(bytes.begin(), bytes.end())).string();
    const HostileOutcome outcome = runHostile([&] { return decodeReport(path, c.maxPixels); });
    EXPECT_TRUE(endedWithinLimits(outcome)) << bytes.size() / 1024 << " KB file";
    const std::string expected = c.expected == TEQ_TEXTURE_READ_OK
                                     ? "image 2048x2048"
                                     : std::string("null: ") + textureReadStatusText(c.expected);
    EXPECT_EQ(outcome.report, expected);
}

INSTANTIATE_TEST_SUITE_P(Files, HostileSGI, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
