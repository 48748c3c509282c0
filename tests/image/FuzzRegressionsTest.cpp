#include "SGIFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

// Inputs kept in fuzz/regressions/fuzz_read_texture/ once found a fault of
// the reader; each must now decode or be refused without a sanitizer report,
// and a result must match the size it reports.

namespace {

std::vector<std::filesystem::path> regressionInputs()
{
    std::vector<std::filesystem::path> inputs;
    const std::filesystem::path dir = std::filesystem::path(TEQ_SOURCE_DIR) / "fuzz" / "regressions" / "fuzz_read_texture";
    if (!std::filesystem::is_directory(dir)) return inputs;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

TEST(FuzzRegressions, InputsAreHandled)
{
    const std::vector<std::filesystem::path> inputs = regressionInputs();
    if (inputs.empty()) GTEST_SKIP() << "no regression inputs";
    for (const std::filesystem::path& input : inputs) {
        SCOPED_TRACE(input.filename().string());
        DecodedImage image = decodeFile(input.string());
        if (!image.pixels) continue;
        EXPECT_GT(image.width, 0);
        EXPECT_GT(image.height, 0);
        EXPECT_EQ(image.rgba().size(), std::size_t(image.width) * image.height * 4);
    }
}

} // namespace
