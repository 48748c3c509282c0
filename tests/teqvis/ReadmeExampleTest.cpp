// The C++ client in the README is the program that the install test builds
// and runs (tests/install/client/readme_client.cpp): they must not drift.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ReadFile.h"

TEST(ReadmeExample, IsTheClientThatTheInstallTestRuns)
{
    const std::filesystem::path source = TEQ_SOURCE_DIR;
    std::string readme = readFile(source / "README.md");
    const std::string fence = "```cpp\n";
    std::size_t start = readme.find(fence);
    ASSERT_NE(start, std::string::npos) << "README.md has no C++ example";
    start += fence.size();
    std::size_t end = readme.find("```", start);
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(readme.substr(start, end - start),
              readFile(source / "tests" / "install" / "client" / "readme_client.cpp"));
}
