// Inputs that the image fuzzer once found, read again.
#include "SGIFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

// Inputs kept in fuzz/regressions/fuzz_read_texture/ once found a fault of
// the reader; each must now decode or be refused without a sanitizer report,
// and a result must match the size it reports. Each input is a test of its
// own; while the folder holds none, there is no test (and nothing skipped).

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

class FuzzRegressions : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(FuzzRegressions, InputIsHandled)
{
    DecodedImage image = decodeFile(GetParam().string());
    if (!image.pixels) return;
    EXPECT_GT(image.width, 0);
    EXPECT_GT(image.height, 0);
    EXPECT_EQ(image.rgba().size(), std::size_t(image.width) * image.height * 4);
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FuzzRegressions);
INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegressions, ::testing::ValuesIn(regressionInputs()),
                         [](const auto& info) {
                             std::string name = info.param.filename().string();
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

} // namespace
