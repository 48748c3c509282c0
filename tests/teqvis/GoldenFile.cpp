// Golden files of the end-to-end tests, with their update mode.
#include "GoldenFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

fs::path goldenDirectory() { return fs::path(TEQ_SOURCE_DIR) / "tests" / "teqvis" / "golden"; }

bool updatingGoldenFiles()
{
    // Read anew at each call, so the variable governs a whole run without a rebuild.
    const char* update = std::getenv("TEQ_UPDATE_GOLDEN");
    // The null check comes first because std::string cannot be built from the null that getenv
    // gives for an unset variable. The match is exact: "true" or "01" leaves the comparison on.
    return update && std::string(update) == "1";
}

void expectMatchesGolden(const std::string& text, const std::string& goldenName)
{
    fs::path file = goldenDirectory() / goldenName;
    if (updatingGoldenFiles()) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return;
    }
    std::ifstream in(file, std::ios::binary);
    // A failed ASSERT returns from this void function only; the calling test runs on.
    ASSERT_TRUE(in) << file << " is missing: run the test with TEQ_UPDATE_GOLDEN=1 to write it";
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << "differs from " << file
                                  << " (after a deliberate change, run with TEQ_UPDATE_GOLDEN=1)";
}
