// The light code is written in one pass per block kind; the result must be
// the one of replacing block after block in the text, kind after kind, as
// the generator has always done. Random arrangements of markers (nested,
// unpaired, of other kinds, side by side) are compared with that
// replacement done the slow way.
#include <random>
#include <string>
#include <vector>

#include "CodegenSupport.h"

namespace {

// Block by block: each start marker, the next end marker after it, the
// content put between them, the search going on after the content.
int replaceInTurn(std::string& text, const std::string& start, const std::string& end, const std::string& content)
{
    int count = 0;
    std::size_t s = text.find(start);
    while (s != std::string::npos) {
        const std::size_t contentStart = s + start.size();
        const std::size_t e = text.find(end, contentStart);
        if (e == std::string::npos) break;
        text.replace(contentStart, e - contentStart, content);
        ++count;
        s = text.find(start, contentStart);
    }
    return count;
}

std::string slowly(std::string text, const std::vector<std::string>& contents, int& count)
{
    using namespace expected;
    count = 0;
    for (int k = 0; k < KindCount; ++k) count += replaceInTurn(text, kStart[k], kEnd[k], contents[static_cast<std::size_t>(k)]);
    return text;
}

TEST_F(GeneratorTest, OnePassGivesWhatReplacingBlockAfterBlockGives)
{
    using namespace expected;
    const std::vector<int> lights = {1, 2, 3};  // point, spot, directional: model 0b111001 = 57
    std::vector<std::string> contents;
    for (int k = 0; k < KindCount; ++k) contents.push_back(blockFor(static_cast<Kind>(k), lights));

    std::vector<std::string> pieces = {"float4 x;\n", "// text\n", "a b ", "\n"};
    for (int k = 0; k < KindCount; ++k) {
        pieces.push_back(kStart[k]);
        pieces.push_back(kEnd[k]);
    }
    std::mt19937 random(20261224);
    for (int round = 0; round < 3000; ++round) {
        std::string source;
        const int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) source += pieces[random() % pieces.size()];
        int expectedCount = 0;
        const std::string expectedText = slowly(source, contents, expectedCount);
        EffectWithSource effect(source, 57u);
        EXPECT_EQ(effect.generate(), expectedCount) << source;
        ASSERT_EQ(effect.source(), expectedText) << "source:\n" << source;
    }
}

}  // namespace
