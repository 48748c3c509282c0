// A source that does not compile: no effect, the compile log in "TEQTemp",
// and the context kept for the next attempt.

#include <gtest/gtest.h>

#include <string>

#include "GenerationSupport.h"

using namespace gentest;

namespace {

const char* const kMissingSemicolon = R"(
float Gloss = 0.5
float4 Tint = {1, 1, 1, 1};
technique Main { pass P0 { } }
)";

const char* const kUnbalancedTechnique = R"(
float Gloss = 0.5;
technique Main { pass P0 {
)";

std::string lineOf(const std::string& text, std::size_t n)
{
    std::size_t start = 0;
    for (std::size_t i = 0; i < n && start != std::string::npos; ++i) {
        start = text.find('\n', start);
        if (start != std::string::npos) ++start;
    }
    if (start == std::string::npos) return "";
    return text.substr(start, text.find('\n', start) - start);
}

}  // namespace

TEST(CompileLog, ErrorTextThenListingReplacedAtEveryFailure)
{
    ScratchDir temp;
    ScopedEnv teqTemp("TEQTemp", temp.str());
    const auto logPath = temp.path() / "TEQCGFX_Errors.txt";

    EffectHolder effect;
    effect->setBuffer(kMissingSemicolon);
    EXPECT_EQ(effect->Generate(), nullptr);
    EXPECT_EQ(effect->Generated(), 0);
    EXPECT_FALSE(effect->_bound);
    EXPECT_EQ(effect->_parameters, nullptr);
    const CGcontext context = effect->_cgContext;
    ASSERT_NE(context, nullptr);

    const std::string first = readFile(logPath);
    const char* listing = cgGetLastListing(context);
    ASSERT_NE(listing, nullptr);
    EXPECT_EQ(first, std::string(cgGetErrorString(CG_COMPILER_ERROR)) + "\n" + listing + "\n");
    // The error is reported on the line of the missing ";".
    EXPECT_NE(first.find("(2)"), std::string::npos) << first;

    // The next failure replaces the log, in the same context.
    effect->setBuffer(kUnbalancedTechnique);
    EXPECT_EQ(effect->Generate(), nullptr);
    EXPECT_EQ(effect->_cgContext, context);
    const std::string second = readFile(logPath);
    EXPECT_EQ(second, std::string(cgGetErrorString(CG_COMPILER_ERROR)) + "\n" +
                          cgGetLastListing(context) + "\n");
    EXPECT_NE(second, first);
    EXPECT_EQ(lineOf(second, 0), cgGetErrorString(CG_COMPILER_ERROR));

    // And a source that compiles uses that context too.
    effect->setBuffer("float Gloss = 0.5;\ntechnique Main { pass P0 { } }\n");
    ASSERT_NE(effect->Generate(), nullptr);
    EXPECT_EQ(effect->_cgContext, context);
    EXPECT_TRUE(effect->_bound);
}

TEST(CompileLog, NothingWrittenWithoutTemporaryDirectory)
{
    ScratchDir cwd;
    ScopedWorkingDirectory inside(cwd.path());
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv teqTemp("TEQTemp", value);
        EffectHolder effect;
        effect->setBuffer(kMissingSemicolon);
        EXPECT_EQ(effect->Generate(), nullptr);
        EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));
    }
}

TEST(CompileLog, UnwritableDirectoryStillFailsCleanly)
{
    ScratchDir temp;
    ScopedEnv teqTemp("TEQTemp", (temp.path() / "missing" / "dir").string());
    EffectHolder effect;
    effect->setBuffer(kMissingSemicolon);
    EXPECT_EQ(effect->Generate(), nullptr);
    EXPECT_EQ(effect->Generated(), 0);
}

// "TEQTemp" may be shared: a link planted at the name of the log or of the
// completed-source copy is replaced by the new file, and the file it points
// to is never written.
TEST(CompileLog, PlantedLinksAreReplacedNotFollowed)
{
    ScratchDir temp;
    ScratchDir elsewhere;
    ScopedEnv teqTemp("TEQTemp", temp.str());
    for (const char* name : {"TEQCGFX_Errors.txt", "teqsh"}) {
        const std::string victim = elsewhere.write(std::string("victim-") + name, "precious\n").string();
        std::filesystem::create_symlink(victim, temp.path() / name);
    }

    EffectHolder effect;
    effect->setBuffer(kMissingSemicolon);
    EXPECT_EQ(effect->Generate(), nullptr);

    for (const char* name : {"TEQCGFX_Errors.txt", "teqsh"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readFile(elsewhere.path() / (std::string("victim-") + name)), "precious\n");
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(temp.path() / name)));
    }
    EXPECT_EQ(readFile(temp.path() / "teqsh"), kMissingSemicolon);
    // Nothing but the two files is left in the directory.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(temp.path())) ++entries;
    EXPECT_EQ(entries, 2);
}
