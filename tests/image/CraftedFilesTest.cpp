// Small crafted SGI files: what decodes, and what is refused and why.
#include "SGIFixture.h"

#include <gtest/gtest.h>

#include <functional>

// Small files that each show one rule of the reader: the channel mapping,
// the run-length decoding, and what it does with files that lie about their
// contents. Every case gives the file and the result expected of it.

namespace {

struct Outcome {
    int dimension;
    int width;
    int height;
    int channels;
    Bytes rgba; // empty: the result is null
    TEQTextureReadStatus status = TEQ_TEXTURE_READ_OK;
};

struct Case {
    const char* name;
    std::function<Bytes()> file;
    std::function<Outcome()> expected;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

Outcome refusedAs(TEQTextureReadStatus status)
{
    return {0, 0, 0, 0, {}, status};
}

Outcome refused()
{
    return refusedAs(TEQ_TEXTURE_CORRUPT);
}

Outcome image(unsigned xsize, unsigned ysize, unsigned zsize, const Bytes& planes)
{
    return {ysize == 1 ? 1 : 2, int(xsize), int(ysize), int(zsize), rgbaFromPlanes(xsize, ysize, zsize, planes)};
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Big-endian 16-bit words.
Bytes words(std::initializer_list<std::uint16_t> values)
{
    Bytes bytes;
    for (std::uint16_t value : values) bytes.insert(bytes.end(), {std::uint8_t(value >> 8), std::uint8_t(value)});
    return bytes;
}

// A one-row, one-channel encoded file of 16-bit samples.
Bytes wideRunLengthFile(unsigned xsize, const Bytes& row)
{
    Bytes file = runLengthFile(xsize, 1, 1, {row});
    file[3] = 2; // bytes per channel
    return file;
}

// A 4x4 one-channel encoded image whose rows are 1..4 repeated; row r is
// the samples r+1.
constexpr unsigned kSide = 4;
std::vector<Bytes> plainRows()
{
    return {{4, 1, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}};
}
Bytes plainPlane(std::initializer_list<int> zeroRows = {})
{
    Bytes plane;
    for (unsigned y = 0; y < kSide; ++y) {
        bool zero = std::find(zeroRows.begin(), zeroRows.end(), int(y)) != zeroRows.end();
        plane.insert(plane.end(), kSide, zero ? 0 : std::uint8_t(y + 1));
    }
    return plane;
}

// A 1024 x 1024 one-channel image coded as densely as run-length coding
// goes: each row is nine repeat packets and a terminator (19 bytes), row y
// of the samples y % 251 + 1. Such rows can only just justify the samples
// that they declare.
constexpr unsigned kDense = 1024;
Bytes denseRow(std::uint8_t value)
{
    Bytes row;
    for (unsigned left = kDense; left > 0; left -= std::min(left, 127u))
        row.insert(row.end(), {std::uint8_t(std::min(left, 127u)), value});
    row.push_back(0);
    return row;
}
std::vector<Bytes> denseRows()
{
    std::vector<Bytes> rows;
    for (unsigned y = 0; y < kDense; ++y) rows.push_back(denseRow(std::uint8_t(y % 251 + 1)));
    return rows;
}
Outcome denseImage()
{
    Bytes plane;
    for (unsigned y = 0; y < kDense; ++y) plane.insert(plane.end(), kDense, std::uint8_t(y % 251 + 1));
    return image(kDense, kDense, 1, plane);
}
Outcome tooSmall()
{
    return refusedAs(TEQ_TEXTURE_FILE_TOO_SMALL);
}

const Case kCases[] = {
    // Channel mapping and header fields.
    {"Verbatim3ChannelsGetOpaqueAlpha",
     [] { return verbatimFile(2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); },
     [] { return image(2, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}); }},
    {"SingleRowHasDimension1", [] { return verbatimFile(3, 1, 1, {7, 8, 9}); },
     [] { return image(3, 1, 1, {7, 8, 9}); }},
    {"TwoChannelsAreLuminanceAndAlpha", [] { return verbatimFile(2, 1, 2, {10, 20, 30, 40}); },
     [] { return image(2, 1, 2, {10, 20, 30, 40}); }},
    {"FiveChannelsKeepTheFirstFour", [] { return verbatimFile(1, 2, 5, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}); },
     [] { return Outcome{2, 1, 2, 5, {1, 3, 5, 7, 2, 4, 6, 8}}; }},
    {"ZeroChannelsVerbatimReadsAsLuminance", [] { return verbatimFile(2, 2, 0, {1, 2, 3, 4}); },
     [] { return Outcome{2, 2, 2, 0, rgbaFromPlanes(2, 2, 1, {1, 2, 3, 4})}; }},
    {"BytesPerChannelZeroIsRefused", [] { return verbatimFile(2, 1, 1, {1, 2}, 0); },
     [] { return Outcome{1, 2, 1, 1, {}, TEQ_TEXTURE_UNSUPPORTED}; }},
    {"BytesPerChannelThreeIsRefused", [] { return verbatimFile(2, 1, 1, Bytes(6, 1), 3); },
     [] { return Outcome{1, 2, 1, 1, {}, TEQ_TEXTURE_UNSUPPORTED}; }},

    // 16-bit samples: big-endian words, the high byte kept.
    {"WideVerbatimKeepsHighBytes",
     [] { return verbatimFile(4, 1, 1, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, 2); },
     [] { return image(4, 1, 1, {0x12, 0x56, 0x9A, 0xDE}); }},
    {"WideVerbatimPlanesAreTwoBytesPerSample",
     [] { return verbatimFile(2, 2, 2, {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}, 2); },
     // The last sample is cut after its high byte: not a whole sample.
     [] { return image(2, 2, 2, {1, 2, 3, 4, 5, 6, 7, 0}); }},
    {"WideVerbatimFirstPlaneNeedsTwoBytesPerPixel", [] { return verbatimFile(4, 1, 1, {1, 2, 3, 4, 5, 6, 7}, 2); },
     refused},
    {"WideLiteralThenRepeat",
     [] { return wideRunLengthFile(5, words({0x0083, 0x0A01, 0x0B02, 0x0C03, 0x0002, 0x07FF, 0x0000})); },
     [] { return image(5, 1, 1, {0x0A, 0x0B, 0x0C, 0x07, 0x07}); }},
    {"WideRunsBeyondTheRowAreCut",
     [] { return wideRunLengthFile(4, words({0x0003, 0x0100, 0x0085, 0x0200, 0x0300, 0x0400, 0x0500, 0x0600, 0})); },
     [] { return image(4, 1, 1, {1, 1, 1, 2}); }},
    {"WideLiteralCutByEndOfFileKeepsWholeSamples",
     // The row's bytes end inside its third sample.
     [] { return wideRunLengthFile(4, concat({words({0x0084, 0x0A00, 0x0B00}), {0x0C}})); },
     [] { return image(4, 1, 1, {0x0A, 0x0B, 0, 0}); }},
    {"WideRepeatWithoutItsValueWritesNothing", [] { return wideRunLengthFile(4, words({0x0002, 0x0700, 0x0002})); },
     [] { return image(4, 1, 1, {7, 7, 0, 0}); }},
    {"WideRowsEndAtAZeroCount", [] { return wideRunLengthFile(3, words({0x0001, 0x0900, 0x0000, 0x0002, 0x0800})); },
     [] { return image(3, 1, 1, {9, 0, 0}); }},

    {"LiteralThenRepeat", [] { return runLengthFile(5, 1, 1, {{0x83, 0x0A, 0x0B, 0x0C, 0x02, 0x07, 0x00}}); },
     [] { return image(5, 1, 1, {0x0A, 0x0B, 0x0C, 0x07, 0x07}); }},
    {"EmptyImageIsNullWithHeaderOutputs", [] { return runLengthFile(0, 2, 1, {{0}, {0}}); },
     [] { return Outcome{2, 0, 2, 1, {}, TEQ_TEXTURE_EMPTY}; }},

    // Valid files that share rows and end rows without a terminator.
    {"RowsShareEncodedBytes",
     [] {
         Bytes file = runLengthFile(kSide, kSide, 1, plainRows());
         setRowStart(file, 3, rowStart(file, 0));
         return file;
     },
     [] { return image(kSide, kSide, 1, concat({Bytes(4, 1), Bytes(4, 2), Bytes(4, 3), Bytes(4, 1)})); }},
    {"TerminatorJustPastTheLengthEntry",
     [] {
         Bytes file = runLengthFile(kSide, kSide, 1, plainRows());
         for (std::size_t row = 0; row < kSide; ++row) setRowLength(file, kSide, row, 2);
         return file;
     },
     [] { return image(kSide, kSide, 1, plainPlane()); }},
    {"FullRowWithoutTerminatorAtEndOfFile",
     [] { return runLengthFile(3, 1, 1, {{0x83, 5, 6, 7}}); }, [] { return image(3, 1, 1, {5, 6, 7}); }},

    // Rows whose bytes are missing or lie: the samples not decoded are 0.
    {"RowEndingEarlyLeavesZeros", [] { return runLengthFile(6, 1, 1, {{0x02, 9, 0x00, 0x04, 8}}); },
     [] { return image(6, 1, 1, {9, 9, 0, 0, 0, 0}); }},
    {"RowStartAtOrPastEndOfFile",
     [] {
         Bytes file = runLengthFile(kSide, kSide, 1, plainRows());
         setRowStart(file, 1, std::uint32_t(file.size()));
         setRowStart(file, 2, 0xFFFFFF00u);
         return file;
     },
     [] { return image(kSide, kSide, 1, plainPlane({1, 2})); }},
    {"RowStartPlusLengthWrapsIn32Bits",
     [] {
         Bytes file = runLengthFile(kSide, kSide, 1, plainRows());
         setRowStart(file, 0, 0xFFFFFFF0u);
         setRowLength(file, kSide, 0, 0x20);
         return file;
     },
     [] { return image(kSide, kSide, 1, plainPlane({0})); }},
    {"LengthEntryPastEndOfFile",
     [] {
         Bytes file = runLengthFile(kSide, kSide, 1, plainRows());
         setRowLength(file, kSide, 0, 0xFFFFFFFFu);
         setRowLength(file, kSide, 3, 0x80000000u);
         return file;
     },
     [] { return image(kSide, kSide, 1, plainPlane()); }},
    {"RowLongerThanAnyRowNeeds",
     [] {
         Bytes row = {0x84, 1, 2, 3, 4, 0};
         row.resize(kSide * 256 + 100, 0xEE);
         return runLengthFile(kSide, 1, 1, {row});
     },
     [] { return image(kSide, 1, 1, {1, 2, 3, 4}); }},
    {"ZeroLengthEntryGivesAZeroRow",
     [] {
         Bytes file = runLengthFile(kSide, kSide, 1, plainRows());
         setRowLength(file, kSide, 2, 0);
         return file;
     },
     [] { return image(kSide, kSide, 1, plainPlane({2})); }},
    {"RunsBeyondTheRowAreCut",
     [] {
         return runLengthFile(8, 4, 1,
                              {{0x7F, 1, 0},
                               concat({{0xE4}, Bytes(100, 2), {0}}),
                               {0x05, 3, 0x05, 4, 0},
                               {0x88, 5, 5, 5, 5, 5, 5, 5, 5, 0x7F, 6, 0}});
     },
     [] {
         return image(8, 4, 1, concat({Bytes(8, 1), Bytes(8, 2), {3, 3, 3, 3, 3, 4, 4, 4}, Bytes(8, 5)}));
     }},
    {"LiteralCutByEndOfFileKeepsItsSamples", [] { return runLengthFile(8, 1, 1, {{0x86, 1, 2, 3}}); },
     [] { return image(8, 1, 1, {1, 2, 3, 0, 0, 0, 0, 0}); }},
    {"RepeatWithoutItsValueWritesNothing", [] { return runLengthFile(4, 1, 1, {{0x02, 7, 0x02}}); },
     [] { return image(4, 1, 1, {7, 7, 0, 0}); }},
    {"VerbatimLaterPlanesCutShort",
     [] {
         Bytes planes = {1, 2, 3, 4, 5, 6, 7, 8, /* green */ 11, 12, 13};
         return verbatimFile(4, 2, 3, planes);
     },
     [] {
         return image(4, 2, 3, {1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
     }},

    // Headers that claim more than the file holds: refused at once.
    {"ShorterThanTheHeaderFields", [] { return Bytes{0x01, 0xDA, 0x01, 0x01, 0x00, 0x03, 0x00}; }, refused},
    {"ShorterThanTheHeader",
     [] {
         Bytes file = sgiHeader(false, 4, 4, 1);
         file.resize(100);
         return file;
     },
     refused},
    {"EncodedTablesCutShort",
     [] {
         Bytes file = runLengthFile(kSide, kSide, 3, std::vector<Bytes>(kSide * 3, Bytes{0x84, 1, 2, 3, 4, 0}));
         file.resize(kHeaderSize + 20 * 4);
         return file;
     },
     refused},
    {"EncodedZeroChannels",
     [] {
         Bytes file = sgiHeader(true, 3, 64, 0);
         file.resize(712, 0x01);
         return file;
     },
     refused},
    {"VerbatimFirstPlaneIncomplete", [] { return verbatimFile(4, 4, 1, Bytes(15, 9)); }, refused},
    {"Encoded65535SquaredIn1KB",
     [] {
         Bytes file = sgiHeader(true, 65535, 65535, 4);
         file.resize(1024, 0);
         return file;
     },
     refused},

    // Files whose rows' bytes could not encode what the header declares:
    // shared and overlapping bytes count once, rows of length 0 not at all.
    {"DenselyCodedRowsDecode", [] { return runLengthFile(kDense, kDense, 1, denseRows()); }, denseImage},
    {"DenselyCodedRowsInReverseOrderDecode",
     [] { return runLengthFile(kDense, kDense, 1, denseRows(), RowOrder::Reversed); }, denseImage},
    {"RowsSharingOneRowsBytes",
     [] {
         // Every row's bytes are in the file, but all rows point at row 0's.
         Bytes file = runLengthFile(kDense, kDense, 1, denseRows());
         for (std::size_t y = 1; y < kDense; ++y) setRowStart(file, y, rowStart(file, 0));
         return file;
     },
     tooSmall},
    {"RowsOfLengthZero",
     [] {
         Bytes file = runLengthFile(kDense, kDense, 1, denseRows(), RowOrder::Reversed);
         for (std::size_t y = 0; y < kDense; ++y) setRowLength(file, kDense, y, 0);
         return file;
     },
     tooSmall},
    {"RowsOverlappingEachOther",
     [] {
         // Row y starts 2y bytes into one long stretch of repeat packets.
         Bytes file = runLengthFile(kDense, kDense, 1, std::vector<Bytes>(kDense));
         const std::size_t stretch = file.size();
         for (std::size_t y = 0; y < kDense; ++y) {
             setRowStart(file, y, std::uint32_t(stretch + 2 * y));
             setRowLength(file, kDense, y, 18);
         }
         for (std::size_t i = 0; i < kDense + 9; ++i) file.insert(file.end(), {0x7F, 5});
         return file;
     },
     tooSmall},
    {"Verbatim65535SquaredIn1KB",
     [] {
         Bytes file = sgiHeader(false, 65535, 65535, 4);
         file.resize(1024, 0x80);
         return file;
     },
     refused},
};

class CraftedFile : public ::testing::TestWithParam<Case> {};

TEST_P(CraftedFile, DecodesAsExpected)
{
    const Case& c = GetParam();
    const Outcome expected = c.expected();
    DecodedImage decoded = decodeFile(writeScratchFile(std::string(c.name) + ".sgi", c.file()));
    EXPECT_EQ(decoded.dimension, expected.dimension);
    EXPECT_EQ(decoded.width, expected.width);
    EXPECT_EQ(decoded.height, expected.height);
    EXPECT_EQ(decoded.channels, expected.channels);
    EXPECT_EQ(decoded.status, expected.status) << textureReadStatusText(decoded.status);
    if (expected.rgba.empty()) {
        EXPECT_EQ(decoded.pixels, nullptr);
    } else {
        ASSERT_NE(decoded.pixels, nullptr);
        EXPECT_EQ(decoded.rgba(), expected.rgba);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, CraftedFile, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ReadTexture, MissingFileGivesNullAndZeroOutputs)
{
    DecodedImage decoded = decodeFile((scratchDir() / "no such file.sgi").string());
    EXPECT_EQ(decoded.pixels, nullptr);
    EXPECT_EQ(decoded.dimension, 0);
    EXPECT_EQ(decoded.width, 0);
    EXPECT_EQ(decoded.height, 0);
    EXPECT_EQ(decoded.channels, 0);
}

// Images whose files are large enough to be mapped rather than read,
// verbatim and encoded, with widths that are not a multiple of the
// interleaving block: both storages decode to the same pixels. Encoded rows
// come planar, interleaved, or backwards through the file (which the check
// of the bytes that rows use must sort).
TEST(ReadTexture, LargeImagesDecodeIdenticallyFromBothStorages)
{
    struct Size {
        unsigned xsize, ysize, zsize;
    };
    // 1500 x 1400 is large enough to decode in two bands of rows on two threads.
    const Size sizes[] = {{517, 301, 4}, {1001, 211, 3}, {333, 700, 2}, {1, 3000, 1}, {1500, 1400, 3}};
    for (Size size : sizes) {
        SCOPED_TRACE(std::to_string(size.xsize) + "x" + std::to_string(size.ysize) + "x" + std::to_string(size.zsize));
        const std::size_t plane = std::size_t(size.xsize) * size.ysize;
        const Bytes planes = testSamples(plane * size.zsize, size.xsize, 12);
        std::vector<Bytes> rows(std::size_t(size.ysize) * size.zsize);
        for (unsigned z = 0; z < size.zsize; ++z)
            for (unsigned y = 0; y < size.ysize; ++y) {
                auto begin = planes.begin() + z * plane + std::size_t(y) * size.xsize;
                rows[y + std::size_t(z) * size.ysize] = encodeRunLength(Bytes(begin, begin + size.xsize));
            }
        const Bytes expected = rgbaFromPlanes(size.xsize, size.ysize, size.zsize, planes);
        DecodedImage verbatim = decodeFile(writeScratchFile("large.rgb", verbatimFile(size.xsize, size.ysize, size.zsize, planes)));
        EXPECT_EQ(verbatim.rgba(), expected);
        for (RowOrder order : {RowOrder::Planar, RowOrder::Interleaved, RowOrder::Reversed}) {
            const Bytes file = runLengthFile(size.xsize, size.ysize, size.zsize, rows, order);
            DecodedImage encoded = decodeFile(writeScratchFile("large.sgi", file));
            EXPECT_EQ(encoded.rgba(), expected) << "row order " << int(order);
        }
    }
}

} // namespace
