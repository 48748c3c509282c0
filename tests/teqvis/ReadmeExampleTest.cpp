// The C++ client in the README is the program that the install test builds
// and runs (tests/install/client/readme_client.cpp): they must not drift.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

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
