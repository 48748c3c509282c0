// teqvis texture: its --info agrees with readTexture, and its PNG holds
// readTexture's pixels with the top row first.
#include <TEQVisShader.h>

// libpng is linked when the build has the tool (tools/teqvis wires it in).
#if defined(TEQVIS_TESTS_HAVE_PNG)
#include <png.h>
#endif

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "ToolRunner.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Holds the tool's texture command against the library. readTexture supplies the reference size
// and pixels, the tool runs as its own process, and the PNG it writes is read back through libpng
// and compared row by row, with one side flipped because the two store their rows in opposite
// order. The images are an example and, when the corpus is available, those its table names.
// Further tests pin the orientation with known red values, check the text form of --info, and feed
// in malformed files, which may be refused but must not end the tool by a signal.
struct Image {
    int dimension = 0, width = 0, height = 0, channels = 0;
    std::vector<unsigned int> pixels;  // bottom row first
};

// Copies the library's buffer into a vector and frees it, so callers have nothing to release. When
// readTexture returns null, pixels stays empty, and that is how a caller sees the failure.
Image readWithLibrary(const fs::path& path)
{
    Image image;
    unsigned int* pixels =
        readTexture(path.c_str(), &image.dimension, &image.width, &image.height, &image.channels);
    if (pixels) {
        image.pixels.assign(pixels, pixels + static_cast<std::size_t>(image.width) * image.height);
        std::free(pixels);
    }
    return image;
}

// RGBA bytes, top row first, as the PNG stores them.
std::vector<unsigned int> readPng(const fs::path& path, int& width, int& height)
{
#if !defined(TEQVIS_TESTS_HAVE_PNG)
    (void)path;
    width = height = 0;
    ADD_FAILURE() << "this build of the tests cannot read PNG files";
    return {};
#else
    png_image png;
    // libpng's simplified API needs the struct zeroed and its version set before the first call.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) return {};
    // Set after the header is read, this makes libpng convert whatever the file holds to four
    // 8-bit channels, so each pixel fills one unsigned int.
    png.format = PNG_FORMAT_RGBA;
    width = static_cast<int>(png.width);
    height = static_cast<int>(png.height);
    std::vector<unsigned int> pixels(static_cast<std::size_t>(width) * height);
    // A row stride of 0 means tightly packed rows, which matches the vector's size.
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
#endif
}

std::vector<fs::path> corpusImages()
{
    std::vector<fs::path> images;
    std::ifstream table(corpusDir() / "sgi" / "EXPECTED.tsv");
    std::string line;
    std::getline(table, line);  // header
    // The name is the first tab-separated column. A line without a tab is taken whole, since
    // substr accepts npos as a length.
    while (std::getline(table, line))
        if (!line.empty()) images.push_back(corpusDir() / "sgi" / line.substr(0, line.find('\t')));
    return images;
}

std::vector<fs::path> imagesToCheck()
{
    std::vector<fs::path> images = {examplesDirectory() / "checker.sgi"};
    if (corpusAvailable())
        for (const auto& image : corpusImages()) images.push_back(image);
    return images;
}

}  // namespace

TEST(TeqvisTexture, InfoAndPngAgreeWithReadTexture)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    for (const auto& image : imagesToCheck()) {
        SCOPED_TRACE(image.string());
        Image expected = readWithLibrary(image);
        ASSERT_FALSE(expected.pixels.empty());
        // The old extension stays in the name (checker.sgi gives checker.sgi.png), so images that
        // differ only there get separate outputs.
        fs::path png = scratch / (image.filename().string() + ".png");

        ToolRun run = runTeqvis({"texture", image.string(), "-o", png.string(), "--info", "--json"});
        ASSERT_EQ(run.status, 0) << run.err;
        json info = run.json();
        EXPECT_EQ(info["dimension"], expected.dimension);
        EXPECT_EQ(info["width"], expected.width);
        EXPECT_EQ(info["height"], expected.height);
        EXPECT_EQ(info["channels"], expected.channels);
        EXPECT_EQ(info["png"], png.string());

        int width = 0, height = 0;
        std::vector<unsigned int> pixels = readPng(png, width, height);
        // These sizes must agree before the loop below, which indexes both vectors with the same
        // width and height.
        ASSERT_EQ(width, expected.width);
        ASSERT_EQ(height, expected.height);
        ASSERT_EQ(pixels.size(), expected.pixels.size());
        int wrongRows = 0;
        for (int row = 0; row < height; ++row) {
            const unsigned int* top = &pixels[static_cast<std::size_t>(row) * width];
            // With height 32, PNG row 0 is compared with library row 31, and PNG row 31 with
            // library row 0.
            const unsigned int* file = &expected.pixels[static_cast<std::size_t>(height - 1 - row) * width];
            wrongRows += std::memcmp(top, file, static_cast<std::size_t>(width) * 4) != 0;
        }
        EXPECT_EQ(wrongRows, 0);
    }
}

TEST(TeqvisTexture, ExampleCheckerIsUpsideUpInThePng)
{
    TEQ_REQUIRE_TOOL();
    fs::path png = scratchDirectory() / "checker.png";
    ToolRun run = runTeqvis({"texture", (examplesDirectory() / "checker.sgi").string(), "-o", png.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    int width = 0, height = 0;
    std::vector<unsigned int> pixels = readPng(png, width, height);
    ASSERT_EQ(width, 32);
    ASSERT_EQ(height, 32);
    // Red grows from the file's first row, the bottom of the image.
    auto red = [&](int row) { return pixels[static_cast<std::size_t>(row) * width] & 0xFFu; };
    // The PNG's last row is the file's first, with red 40. Row 0 lies 31 rows higher at 6 per row,
    // so 40 + 186 = 226.
    EXPECT_EQ(red(height - 1), 40u);
    EXPECT_EQ(red(0), 40u + 31u * 6u);
}

TEST(TeqvisTexture, InfoAsTextNamesEveryField)
{
    TEQ_REQUIRE_TOOL();
    ToolRun run = runTeqvis({"texture", (examplesDirectory() / "checker.sgi").string(), "--info"});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* field : {"dimension  2", "width      32", "height     32", "channels   3"})
        EXPECT_NE(run.out.find(field), std::string::npos) << field << "\n" << run.out;
}

TEST(TeqvisTexture, MalformedImagesNeverCrashTheTool)
{
    TEQ_REQUIRE_TOOL();
    TEQ_REQUIRE_CORPUS();
    fs::path scratch = scratchDirectory();
    for (const auto& entry : fs::directory_iterator(corpusDir() / "sgi" / "bad")) {
        if (entry.path().extension() == ".md") continue;
        SCOPED_TRACE(entry.path().string());
        ToolRun run = runTeqvis({"texture", entry.path().string(), "-o", (scratch / "bad.png").string(), "--info"});
        EXPECT_EQ(run.signal, 0);
        // Some damaged files may still be readable, so success is accepted as well as a refusal,
        // but a refusal must name the file.
        EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << " " << run.err;
        if (run.status == 1) {
            EXPECT_NE(run.err.find(entry.path().filename().string()), std::string::npos) << run.err;
        }
    }
}
