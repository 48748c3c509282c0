// Preprocessing the effects of the corpus from disk, with their includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FrontTestSupport.h"
#include "ReadFile.h"
#include "ScopedWorkingDirectory.h"
#include "ScratchDir.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

// The tokens are copied out for short access, but their texts are still views into what run owns,
// so the two have to stay together.
struct DiskResult {
    PreprocessResult run;  // keeps what the tokens view
    std::vector<cgfx::Token> tokens;
    std::string listing;
    std::vector<std::string> files;  // every file the listing may name
};

DiskResult preprocessFile(const fs::path& path)
{
    DiskResult result;
    // The path goes along with the text because quoted and bracketed includes are looked up beside
    // the including file.
    result.run = preprocessWith(cgfx::resolveIncludeFromDisk, readFile(path), {}, path.string());
    result.tokens = result.run.tokens;
    result.listing = result.run.listing;
    const cgfx::Diagnostics& diagnostics = *result.run.diagnostics;
    // Number 0 belongs to the empty name, so the walk starts at 1. Numbers are handed out without
    // gaps and an unknown one gives an empty name, which ends the loop.
    for (int i = 1; !diagnostics.fileName(i).empty(); ++i) result.files.push_back(diagnostics.fileName(i));
    return result;
}

bool containsIdentifier(const std::vector<cgfx::Token>& tokens, const std::string& name)
{
    for (const cgfx::Token& token : tokens) {
        // The kind is compared as well because a string literal's text comes without its quotes:
        // "lightList" in quotes would otherwise pass for the identifier.
        if (token.kind == cgfx::TokenKind::Identifier && token.text == name) return true;
    }
    return false;
}

fs::path corpusEffects() { return corpusDir() / "cgfx"; }

TEST(CorpusPreprocess, EveryEffectPreprocessesWithoutErrors)
{
    TEQ_REQUIRE_CORPUS();
    int effects = 0;
    for (const auto& entry : fs::recursive_directory_iterator(corpusEffects())) {
        // The walk also meets directories and included .cgh files, which are not effects to be
        // preprocessed by themselves.
        if (entry.path().extension() != ".cgfx") continue;
        ++effects;
        const DiskResult result = preprocessFile(entry.path());
        EXPECT_EQ(result.listing, "") << entry.path();
        // A single token could be just the end of input, so more than one shows that some text
        // came through.
        EXPECT_GT(result.tokens.size(), 1u) << entry.path();
    }
    // Without this lower bound an empty or partly copied corpus would pass, since the loop would
    // have nothing to fail on.
    EXPECT_GE(effects, 29);
}

// Files whose includes or conditionals are the point: a token that only the
// included or selected text holds must come through.
struct CorpusCase {
    const char* effect;
    const char* identifierFromIncludedText;
    // A minimum: the listing may know more files than this, but not fewer.
    std::size_t includedFiles;
};

TEST(CorpusPreprocess, IncludesAndConditionalsAreFollowed)
{
    TEQ_REQUIRE_CORPUS();
    const CorpusCase cases[] = {
        // relative "../_basic.cgh" and "../_shading.cgh" beside same-directory includes
        {"leocov/CGFX/lcPhysical/lcPhysical.cgfx", "lightList", 5},
        // <builtInMatrix.cgh> beside the effect, in mid-file
        {"maya-cgfx-tody/LitSphere/cgfx/LitSphere.cgfx", "WorldITXf", 1},
        {"maya-cgfx-tody/XToon/cgfx/XToon.cgfx", "WorldITXf", 1},
        // platform.cgh: nested conditionals and function-like macros
        {"turbulenz/assets/shaders/standard.cgfx", "sampler_state", 1},
        // #include as the last line without a newline
        {"leocov/CGFX/lcRetopo/lcRetopo.cgfx", "string", 1},
        {"cg-toolkit/examples/OpenGL/advanced/cgfx_bumpdemo/bumpdemo2.cgfx", "specSurfSelfShadow", 5},
    };
    for (const CorpusCase& c : cases) {
        const DiskResult result = preprocessFile(corpusEffects() / c.effect);
        EXPECT_EQ(result.listing, "") << c.effect;
        // An empty listing is not enough, since a conditional that selects the wrong branch drops
        // text without any error; the identifier shows that the right text was kept.
        EXPECT_TRUE(containsIdentifier(result.tokens, c.identifierFromIncludedText)) << c.effect;
        EXPECT_GE(result.files.size(), c.includedFiles) << c.effect;
    }
}

TEST(CorpusPreprocess, TurbulenzMacrosAreExpanded)
{
    // A macro whose definition was not seen raises no error: its name simply stays among the
    // tokens as an identifier, so the names themselves are searched for.
    TEQ_REQUIRE_CORPUS();
    const DiskResult result = preprocessFile(corpusEffects() / "turbulenz/assets/shaders/standard.cgfx");
    EXPECT_FALSE(containsIdentifier(result.tokens, "TZ_TEXTURE2D_DECLARE"));
    EXPECT_FALSE(containsIdentifier(result.tokens, "TZ_OUT_COLOR"));
    EXPECT_FALSE(containsIdentifier(result.tokens, "TZ_TEX2D"));
}

TEST(CorpusPreprocess, CrlfAndLfCopiesGiveTheSameTokens)
{
    TEQ_REQUIRE_CORPUS();
    const DiskResult lf = preprocessFile(corpusEffects() / "skurmedel/maya_phong.cgfx");
    const DiskResult crlf = preprocessFile(corpusEffects() / "derived/maya_phong_crlf.cgfx");
    ASSERT_EQ(joinSpellings(lf.tokens), joinSpellings(crlf.tokens));
    // The loop below indexes both lists by the same i, so their lengths must agree first. Equal
    // line numbers show that a CR LF pair counts as one line end, not two.
    ASSERT_EQ(lf.tokens.size(), crlf.tokens.size());
    for (std::size_t i = 0; i < lf.tokens.size(); ++i)
        ASSERT_EQ(lf.tokens[i].location.line, crlf.tokens[i].location.line) << i;
}

// The effect finds inner.cgh beside itself, and inner.cgh finds ../common.cgh from its own
// directory, lib/sub, which gives lib/common.cgh. Nothing named cwd.cgh lies in lib/sub, so that
// name falls through to the current directory.
TEST(IncludeFromDisk, RelativeToTheIncludingFileThenTheCurrentDirectory)
{
    const ScratchDir scratch;
    scratch.write("lib/common.cgh", "common");
    scratch.write("lib/sub/inner.cgh", "#include \"../common.cgh\"\ninner");
    scratch.write("lib/sub/effect.cgfx", "#include <inner.cgh>\n#include \"cwd.cgh\"\neffect");
    scratch.write("cwd.cgh", "from_cwd");

    // The lambda limits the change of directory to this one call; the checks run after inScratch
    // is gone.
    const DiskResult result = [&] {
        const ScopedWorkingDirectory inScratch(scratch.path());
        return preprocessFile(scratch.path() / "lib/sub/effect.cgfx");
    }();

    EXPECT_EQ(result.listing, "");
    EXPECT_EQ(joinSpellings(result.tokens), "common inner from_cwd effect");
}

// No path is passed, so there is no including file to start from and names are looked up in the
// current directory alone.
TEST(IncludeFromDisk, SourceGivenAsTextUsesTheCurrentDirectory)
{
    const ScratchDir scratch;
    scratch.write("here.cgh", "here");
    // The second include names lib itself, and the third walks down through lib/sub and back up to
    // here.cgh, with backslashes as separators.
    fs::create_directories(scratch.path() / "lib" / "sub");
    const PreprocessResult found = [&] {
        const ScopedWorkingDirectory inScratch(scratch.path());
        return preprocessWith(cgfx::resolveIncludeFromDisk,
                              "#include \"here.cgh\"\n#include \"lib\"\n#include \"lib\\\\sub\\\\..\\\\..\\\\here.cgh\"");
    }();
    // The word appears twice, from the first and third includes: the failed one between them adds
    // no tokens and does not stop the run.
    EXPECT_EQ(found.text, "here here");
    // A directory is not an include file.
    EXPECT_EQ(found.listing, "(2) : error C1011: cannot open include file \"lib\"\n");
}

TEST(IncludeFromDisk, NamesThatCannotBeFilesAreNotFound)
{
    EXPECT_FALSE(cgfx::resolveIncludeFromDisk("", ""));
    // The explicit length keeps the zero byte; built from the plain literal, the string would end
    // after "a" and test an ordinary name.
    EXPECT_FALSE(cgfx::resolveIncludeFromDisk("", std::string("a\0b", 3)));
    // This device can be opened but has no end, so reading it whole would never finish.
    EXPECT_FALSE(cgfx::resolveIncludeFromDisk("", "/dev/zero"));
    EXPECT_FALSE(cgfx::resolveIncludeFromDisk("", "/"));
}

}  // namespace
