// A parameter's semantic: kept in place up to its in-place length, in a
// block beyond, and always handed out as a text ending in a zero byte.
#include <gtest/gtest.h>

#include <string>

#include "reflect/ParameterSemantic.h"

using cgfx::ParameterSemantic;

namespace {

bool heldInPlace(const ParameterSemantic& s)
{
    const char* text = s.c_str();
    const char* self = reinterpret_cast<const char*>(&s);
    return text >= self && text < self + sizeof s;
}

}  // namespace

TEST(ParameterSemantic, KeepsShortTextsInPlaceAndLongerOnesInABlock)
{
    const std::string longest(ParameterSemantic::kInPlace, 'S');
    const struct {
        std::string text;
        bool inPlace;
    } cases[] = {
        {"", true},
        {"COLOR0", true},
        {"WORLDVIEWINVERSETRANSPOSE", true},
        {longest, true},
        {longest + "X", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ParameterSemantic s;
        s = c.text;
        EXPECT_STREQ(s.c_str(), c.text.c_str());
        EXPECT_EQ(s.view(), c.text);
        EXPECT_EQ(s.empty(), c.text.empty());
        EXPECT_EQ(heldInPlace(s), c.inPlace);
        s = std::string_view();  // no text at all: an empty semantic
        EXPECT_TRUE(s.empty());
        s = c.text;

        // A copy owns its text: changing the original leaves it as it was.
        ParameterSemantic copy(s);
        s = "OTHER";
        EXPECT_EQ(copy.view(), c.text);
        const ParameterSemantic& same = copy;
        copy = same;
        EXPECT_EQ(copy.view(), c.text);
    }
}

TEST(ParameterSemantic, TakesAPartOfItsOwnTextInEitherPlace)
{
    const std::string longText = std::string(ParameterSemantic::kInPlace, 'L') + "TAIL";
    for (const std::string& text : {std::string("POSITION"), longText}) {
        SCOPED_TRACE(text);
        ParameterSemantic s;
        s = text;
        s = s.view().substr(4);  // from a block into place, or within its place
        EXPECT_EQ(s.view(), text.substr(4));
    }
}
