// teqvis texture: --info and --json tell the samples' width and the rows'
// storage, and --max-pixels sets the decoded-size limit.
#include <gtest/gtest.h>

#include <string>

#include "TestPaths.h"
#include "ToolRunner.h"

namespace {

// Runs the texture command on SGI images from the shared corpus and compares its reports and exit
// status with tables of expected values. One test asks for the same facts as JSON and as text, the
// other moves the pixel limit around the size of one image. Both are skipped when the corpus is
// absent.
TEST(TeqvisTexture, InfoTellsBytesPerChannelAndCompression)
{
    TEQ_REQUIRE_TOOL();
    TEQ_REQUIRE_CORPUS();
    struct Case {
        const char* file;
        int bytesPerChannel;
        const char* compression; // as --json says it
        const char* compressed;  // as --info says it
    };
    // Both sample widths are paired with both kinds of storage, so a report that confused the two
    // would fail in some row.
    const Case cases[] = {
        {"pillow_tv.rgb", 1, "none", "no"},
        {"kimg_testcard_rgba.rgb", 1, "rle", "rle"},
        {"pillow_hopper16.rgb", 2, "none", "no"},
        {"imager_rle16.rgb", 2, "rle", "rle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string image = (corpusDir() / "sgi" / c.file).string();
        ToolRun json = runTeqvis({"texture", image, "--json"});
        // A failed assertion leaves the whole test, so output of a failed run is not parsed and
        // the remaining images are not tried.
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_EQ(json.json()["bytes_per_channel"], c.bytesPerChannel);
        EXPECT_EQ(json.json()["compression"], c.compression);
        ToolRun text = runTeqvis({"texture", image, "--info"});
        ASSERT_EQ(text.status, 0) << text.err;
        // The newline ends the match: without it "bytes/chan 1" would also be found in "bytes/chan
        // 16".
        const std::string bytesLine = "bytes/chan " + std::to_string(c.bytesPerChannel) + "\n";
        EXPECT_NE(text.out.find(bytesLine), std::string::npos) << text.out;
        EXPECT_NE(text.out.find(std::string("compressed ") + c.compressed + "\n"), std::string::npos) << text.out;
    }
}

// pillow_tv.rgb is 640 x 480 = 307200 pixels.
TEST(TeqvisTexture, MaxPixelsSetsTheLimit)
{
    TEQ_REQUIRE_TOOL();
    TEQ_REQUIRE_CORPUS();
    struct Case {
        const char* limit;
        int status;
        const char* said; // in stderr; empty: nothing
    };
    // The limit is inclusive: 307200 accepts the image and 307199 refuses it. A WxH limit counts
    // as its product, so 100x100 is reported as 10000 pixels.
    const Case cases[] = {
        {"307200", 0, ""},
        {"640x480", 0, ""},
        {"307199", 1, "more pixels than the limit (640 x 480 over 307199 pixels; see --max-pixels)"},
        {"100x100", 1, "over 10000 pixels"},
        {"0", 1, "--max-pixels must be at least 1"},
        {"ten", 1, "--max-pixels takes a number of pixels or WxH, not 'ten'"},
        {"3x", 1, "not '3x'"},
    };
    const std::string image = (corpusDir() / "sgi" / "pillow_tv.rgb").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        ToolRun run = runTeqvis({"texture", image, "--max-pixels", c.limit});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

}  // namespace
