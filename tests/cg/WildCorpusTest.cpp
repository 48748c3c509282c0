// The second real-world corpus: effects gathered from public repositories,
// each compiled from its file. All of them compile except one whose include
// uses a name that is never declared, in code that a technique compiles.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CgTestSupport.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

fs::path wildDir() { return corpusDir() / "cgfx-wild"; }

class WildCorpusTest : public CgTest {};

TEST_F(WildCorpusTest, EveryEffectCompilesExceptTheOneUsingAnUndeclaredName)
{
    TEQ_REQUIRE_CORPUS();
    if (!fs::is_directory(wildDir())) GTEST_SKIP() << "no " << wildDir();
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(wildDir()))
        if (entry.is_regular_file() && entry.path().extension() == ".cgfx") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files) {
        const std::string name = fs::relative(file, wildDir()).generic_string();
        CGeffect effect = cgCreateEffectFromFile(context, file.string().c_str(), nullptr);
        if (name == "leocov/CGFX/lcReproject/lcReproject.cgfx") {
            EXPECT_EQ(effect, nullptr) << name;
            EXPECT_NE(listing().find("lcReprojectPSBasic.cgh(48) : error C1200: undeclared identifier 'envRotation'"),
                      std::string::npos)
                << listing();
        } else {
            EXPECT_NE(effect, nullptr) << name << "\n" << listing();
        }
        if (effect) cgDestroyEffect(effect);
    }
}

}  // namespace
