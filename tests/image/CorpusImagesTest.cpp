// The SGI images of the corpus against the pixels expected of them.
#include "SGIFixture.h"
#include "Sha256.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

struct ExpectedImage {
    std::string file;
    int width = 0;
    int height = 0;
    int channels = 0;
    int dimension = 0;
    std::string sha256;
};

std::filesystem::path sgiCorpus()
{
    return corpusDir() / "sgi";
}

// EXPECTED.tsv: a header line, then file, width, height, channels,
// dimension, sha256 of the RGBA buffer, and notes.
std::vector<ExpectedImage> expectedImages()
{
    std::vector<ExpectedImage> images;
    std::ifstream in(sgiCorpus() / "EXPECTED.tsv");
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ExpectedImage image;
        std::string width, height, channels, dimension;
        std::getline(fields, image.file, '\t');
        std::getline(fields, width, '\t');
        std::getline(fields, height, '\t');
        std::getline(fields, channels, '\t');
        std::getline(fields, dimension, '\t');
        std::getline(fields, image.sha256, '\t');
        if (image.file.empty()) continue;
        image.width = std::stoi(width);
        image.height = std::stoi(height);
        image.channels = std::stoi(channels);
        image.dimension = std::stoi(dimension);
        images.push_back(image);
    }
    return images;
}

TEST(CorpusImages, DecodeToTheExpectedPixels)
{
    TEQ_REQUIRE_CORPUS();
    const std::vector<ExpectedImage> images = expectedImages();
    ASSERT_FALSE(images.empty()) << "no entries in " << (sgiCorpus() / "EXPECTED.tsv");
    for (const ExpectedImage& expected : images) {
        SCOPED_TRACE(expected.file);
        DecodedImage image = decodeFile((sgiCorpus() / expected.file).string());
        ASSERT_NE(image.pixels, nullptr);
        EXPECT_EQ(image.width, expected.width);
        EXPECT_EQ(image.height, expected.height);
        EXPECT_EQ(image.channels, expected.channels);
        EXPECT_EQ(image.dimension, expected.dimension);
        const Bytes rgba = image.rgba();
        EXPECT_EQ(sha256Hex(rgba.data(), rgba.size()), expected.sha256);
    }
}

// Malformed files: a result or a refusal are both fine; reading or writing
// out of bounds is not (the sanitizer build runs this). A result must match
// its reported size, and the decompression bombs must be refused outright.
TEST(CorpusImages, MalformedFilesAreHandled)
{
    TEQ_REQUIRE_CORPUS();
    const std::filesystem::path bad = sgiCorpus() / "bad";
    if (!std::filesystem::is_directory(bad)) GTEST_SKIP() << "no bad/ directory";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(bad)) {
        if (entry.path().extension() == ".md") continue;
        ++files;
        const std::string name = entry.path().filename().string();
        SCOPED_TRACE(name);
        DecodedImage image = decodeFile(entry.path().string());
        if (image.pixels) {
            EXPECT_GT(image.width, 0);
            EXPECT_GT(image.height, 0);
            // Touch every pixel: the sanitizers check the buffer's size.
            const Bytes rgba = image.rgba();
            EXPECT_EQ(rgba.size(), std::size_t(image.width) * image.height * 4);
        }
        if (name.rfind("huge_65535x65535", 0) == 0 || name == "oiio_bomb-65535.sgi") {
            EXPECT_EQ(image.pixels, nullptr);
            EXPECT_EQ(image.width, 0);
        }
    }
    EXPECT_GT(files, 0);
}

} // namespace
