#pragma once

#include <filesystem>
#include <string>

// Where the shared corpus lives (beside the project), and a scratch
// directory per test program.
inline std::filesystem::path corpusDir()
{
    return std::filesystem::path(TEQ_SOURCE_DIR) / ".." / "shared" / "corpus";
}

inline bool corpusAvailable()
{
    return std::filesystem::is_directory(corpusDir());
}

#define TEQ_REQUIRE_CORPUS()                                              \
    do {                                                                  \
        if (!corpusAvailable()) GTEST_SKIP() << "shared corpus not found"; \
    } while (0)
