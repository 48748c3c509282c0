// readTexture's size limit: images up to it decode, larger ones are refused
// early.
#include "SGIFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include <sys/stat.h>

// The decoded-size limit that a client sets, the reason given for each
// refusal, and the header information read without decoding.

namespace {

// Restores the default limit whatever a test does.
class SizeLimit : public ::testing::Test {
protected:
    void TearDown() override { setTextureMaxPixels(0); }
};

TEST_F(SizeLimit, DefaultIs8192Squared)
{
    EXPECT_EQ(textureMaxPixels(), 8192ull * 8192ull);
}

// The limit counts pixels: the shape of the image does not matter.
TEST_F(SizeLimit, ImagesUpToTheLimitDecodeAndLargerOnesAreRefusedWithTheirSize)
{
    struct Case {
        unsigned xsize, ysize;
        unsigned long long limit;
        bool decodes;
    };
    const Case cases[] = {
        {4, 4, 16, true}, {4, 4, 15, false}, {1, 17, 16, false}, {17, 1, 16, false}, {16, 1, 16, true},
        {4, 4, 0, true}, // 0 restores the default
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xsize) + "x" + std::to_string(c.ysize) + " limit " + std::to_string(c.limit));
        setTextureMaxPixels(c.limit);
        const Bytes planes = testSamples(std::size_t(c.xsize) * c.ysize, c.xsize);
        DecodedImage image = decodeFile(writeScratchFile("limit.sgi", verbatimFile(c.xsize, c.ysize, 1, planes)));
        EXPECT_EQ(image.pixels != nullptr, c.decodes);
        EXPECT_EQ(image.status, c.decodes ? TEQ_TEXTURE_READ_OK : TEQ_TEXTURE_OVER_SIZE_LIMIT);
        // A refused image still tells its size, so that a caller can say
        // what was too large.
        EXPECT_EQ(image.width, int(c.xsize));
        EXPECT_EQ(image.height, int(c.ysize));
    }
}

TEST_F(SizeLimit, RefusesBeforeLookingAtTheRows)
{
    // 8193 x 8192 with tables only: the limit refuses it, not the rows.
    Bytes file = sgiHeader(true, 8193, 8192, 1);
    file.resize(kHeaderSize + 8 * 8192, 0);
    DecodedImage image = decodeFile(writeScratchFile("over.sgi", file));
    EXPECT_EQ(image.status, TEQ_TEXTURE_OVER_SIZE_LIMIT);
}

TEST(ReadTextureStatus, EveryStatusHasItsOwnText)
{
    std::set<std::string> texts;
    for (int status = TEQ_TEXTURE_READ_OK; status <= TEQ_TEXTURE_OUT_OF_MEMORY; ++status)
        texts.insert(textureReadStatusText(TEQTextureReadStatus(status)));
    EXPECT_EQ(texts.size(), std::size_t(TEQ_TEXTURE_OUT_OF_MEMORY + 1));
}

TEST(ReadTextureStatus, BelongsToTheCallingThread)
{
    DecodedImage missing = decodeFile((scratchDir() / "missing.sgi").string());
    ASSERT_EQ(missing.status, TEQ_TEXTURE_CANNOT_OPEN);
    const std::string good = writeScratchFile("good.sgi", verbatimFile(2, 2, 1, {1, 2, 3, 4}));
    TEQTextureReadStatus other = TEQ_TEXTURE_CORRUPT;
    std::thread([&] { other = decodeFile(good).status; }).join();
    EXPECT_EQ(other, TEQ_TEXTURE_READ_OK);
    EXPECT_EQ(readTextureStatus(), TEQ_TEXTURE_CANNOT_OPEN);
}

// Only regular files are read: a FIFO is refused at once, never waited on.
TEST(ReadTextureStatus, FilesThatAreNotRegularCannotBeOpened)
{
    const std::string fifo = (scratchDir() / "pipe.sgi").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, scratchDir().string()}) {
        SCOPED_TRACE(path);
        DecodedImage image = decodeFile(path);
        EXPECT_EQ(image.pixels, nullptr);
        EXPECT_EQ(image.status, TEQ_TEXTURE_CANNOT_OPEN);
        TEQTextureFileInfo info{1, 1, 1, 1, 1};
        EXPECT_FALSE(readTextureFileInfo(path.c_str(), &info));
        EXPECT_EQ(info.width, 0);
    }
}

TEST(TextureFileInfo, TellsSampleWidthAndStorageFromTheHeader)
{
    struct Case {
        const char* name;
        Bytes file;
        TEQTextureFileInfo expected;
    };
    Bytes wide = runLengthFile(3, 2, 4, std::vector<Bytes>(8, Bytes{0}));
    wide[3] = 2;
    const Case cases[] = {
        {"verbatim", verbatimFile(2, 1, 3, Bytes(6, 1)), {2, 1, 3, 1, 0}},
        {"wide encoded", wide, {3, 2, 4, 2, 1}},
        // The header is told even where readTexture refuses the image.
        {"three bytes per sample", verbatimFile(5, 6, 1, {}, 3), {5, 6, 1, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TEQTextureFileInfo info{};
        ASSERT_TRUE(readTextureFileInfo(writeScratchFile("info.sgi", c.file).c_str(), &info));
        EXPECT_EQ(info.width, c.expected.width);
        EXPECT_EQ(info.height, c.expected.height);
        EXPECT_EQ(info.channels, c.expected.channels);
        EXPECT_EQ(info.bytesPerChannel, c.expected.bytesPerChannel);
        EXPECT_EQ(info.runLengthEncoded, c.expected.runLengthEncoded);
    }
    TEQTextureFileInfo info{};
    EXPECT_FALSE(readTextureFileInfo(writeScratchFile("short.sgi", {0x01, 0xDA, 0x01}).c_str(), &info));
}

} // namespace
