// TEQString: null and empty texts, appending and resizing.
#include <gtest/gtest.h>

#include <string>

#include "TEQSystem.h"

namespace {

TEST(TEQString, NullTextIsDistinctFromEmpty)
{
    TEQString none;
    // No text is a null pointer, while its length is 0 just like that of "". Only the pointer
    // tells the two apart.
    EXPECT_EQ(none.CastToCharPtr(), nullptr);
    EXPECT_EQ(static_cast<const char*>(none), nullptr);
    EXPECT_EQ(none.length(), 0);
    EXPECT_TRUE(none == nullptr);
    EXPECT_TRUE(none != "");

    TEQString empty("");
    ASSERT_NE(empty.CastToCharPtr(), nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_TRUE(empty != nullptr);
    EXPECT_FALSE(empty != "");

    TEQString text("abc");
    // Assigning null drops the old text and goes back to the null state, which copies then carry
    // on.
    text = static_cast<const char*>(nullptr);
    EXPECT_EQ(text.CastToCharPtr(), nullptr);
    TEQString copy(text);
    EXPECT_EQ(copy.CastToCharPtr(), nullptr);
    copy = empty;
    EXPECT_STREQ(copy, "");
}

TEST(TEQString, AppendingBuildsPaths)
{
    TEQString path;  // unset variable: no text yet
    // Appending null to no text leaves it null and does not turn it into "".
    path += static_cast<const char*>(nullptr);
    EXPECT_EQ(path.CastToCharPtr(), nullptr);
    path += "C:\\temp";
    path += TEQString("\\TEQCGFX_Errors.txt");
    EXPECT_STREQ(path, "C:\\temp\\TEQCGFX_Errors.txt");
    // 7 characters of "C:\\temp" and 19 of the appended name, counting its backslash.
    EXPECT_EQ(path.length(), 26);

    TEQString twice("ab");
    // Source and target share storage here, so the old characters must still be readable while the
    // longer text is built.
    twice += twice;
    EXPECT_STREQ(twice, "abab");
    // The pointer goes into the storage being replaced: from index 1 of "abab" it reads "bab",
    // which must be copied before that storage goes.
    twice = twice.CastToCharPtr() + 1;  // text from inside the string itself
    EXPECT_STREQ(twice, "bab");
}

TEST(TEQString, ResizeKeepsTheFirstCharacters)
{
    struct Case {
        int n;
        const char* result;
    };
    // The text has 8 characters. Negative sizes act as 0, and sizes of 9 or 100 neither pad nor
    // extend it.
    const Case cases[] = {{3, "dir"}, {0, ""}, {-2, ""}, {9, "dir\\file"}, {100, "dir\\file"}};
    for (const Case& c : cases) {
        TEQString s("dir\\file");
        s.Resize(c.n);
        EXPECT_STREQ(s, c.result) << c.n;
        EXPECT_EQ(s.length(), static_cast<int>(std::string(c.result).size())) << c.n;
    }
    TEQString none;
    none.Resize(2);
    EXPECT_EQ(none.CastToCharPtr(), nullptr);
}

TEST(TEQString, CharactersAndSubStrings)
{
    TEQString s("dir\\name.fx");
    EXPECT_TRUE(s[3] == TEQChar('\\'));
    EXPECT_TRUE(s[0] == TEQChar('d'));
    // Indexes outside the text give the zero character: -1 lies before it and 11 is its length.
    EXPECT_TRUE(s[-1] == TEQChar(0));
    EXPECT_TRUE(s[11] == TEQChar(0));
    EXPECT_FALSE(s[1] == TEQChar('d'));

    struct Case {
        int start, count;
        const char* result;
    };
    // The range is clipped to the text after start and count are combined: -2 with 5 covers -2 to
    // 2, which leaves "dir", while -10 with 2 ends before the text and gives "".
    const Case cases[] = {
        {4, 7, "name.fx"}, {0, 3, "dir"},   {4, 100, "name.fx"}, {-2, 5, "dir"},
        {11, 3, ""},       {20, 3, ""},     {3, 0, ""},          {3, -4, ""},
        {-10, 2, ""},      {0, 2147483647, "dir\\name.fx"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(s.SubString(c.start, c.count), c.result) << c.start << "," << c.count;
}

TEST(TEQString, HighBytesAreKept)
{
    const char utf8[] = "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC \xFF";
    TEQString s(utf8);
    // Length counts bytes, not characters: the 12 bytes here include two for each of the two
    // umlaut-range letters and three for the euro sign.
    EXPECT_EQ(s.length(), static_cast<int>(sizeof utf8 - 1));
    EXPECT_STREQ(s, utf8);
    EXPECT_TRUE(s[2] == TEQChar('\xC3'));
}

}  // namespace
