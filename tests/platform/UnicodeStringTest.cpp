// TEQUnicodeString: every byte of a text comes back as itself.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "ScratchDir.h"
#include "TEQSystem.h"

namespace {

std::string text(const TEQUnicodeString& s)
{
    // The length is passed explicitly, so the comparisons also catch a GetLengthInChar() that
    // disagrees with the stored bytes.
    return std::string(s.CastToCharPtr(), static_cast<std::size_t>(s.GetLengthInChar()));
}

// Every non-zero byte value, in order.
std::string everyByte()
{
    std::string bytes;
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

TEST(TEQUnicodeString, EveryByteComesBackAsItself)
{
    std::string bytes = everyByte();
    TEQUnicodeString s(bytes.c_str());
    // One unit per byte: the values from 128 up are not merged or widened in the count.
    EXPECT_EQ(s.GetLengthInChar(), 255);
    EXPECT_EQ(text(s), bytes);

    TEQUnicodeString joined;
    joined += s;
    joined += bytes.c_str();
    EXPECT_EQ(text(joined), bytes + bytes);
    TEQUnicodeString copy(joined);
    EXPECT_EQ(text(copy), bytes + bytes);
}

TEST(TEQUnicodeString, EmptyStringsGiveAnEmptyText)
{
    TEQUnicodeString none;
    // Unlike TEQString, an unset string gives "" and not null, so its text can be used without a
    // null check.
    ASSERT_NE(none.CastToCharPtr(), nullptr);
    EXPECT_STREQ(none.CastToCharPtr(), "");
    TEQUnicodeString fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.GetLengthInChar(), 0);
    TEQUnicodeString s("x");
    s = static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.CastToCharPtr(), "");
}

TEST(TEQUnicodeString, AppendingAndAssigningItself)
{
    TEQUnicodeString s("ab");
    s += s;
    EXPECT_EQ(text(s), "abab");
    // The argument points into the string that is about to grow. "bab", from index 1 of "abab",
    // must be saved before the storage is moved or overwritten.
    s += s.CastToCharPtr() + 1;  // bytes from inside the string itself
    EXPECT_EQ(text(s), "ababbab");
    // Index 2 of "ababbab" starts "abbab"; again the source lies inside the text being replaced.
    s = s.CastToCharPtr() + 2;
    EXPECT_EQ(text(s), "abbab");
    const TEQUnicodeString& same = s;
    s = same;
    EXPECT_EQ(text(s), "abbab");
}

// The library reads effect files in chunks of 255 bytes, each terminated
// and appended on its own. A multi-byte UTF-8 sequence cut by a chunk
// boundary must come out whole.
TEST(TEQUnicodeString, FileReadInChunksSurvivesByteForByte)
{
    ScratchDir dir;
    // The letters fill bytes 0 to 253, so the first chunk of 255 ends after the euro sign's first
    // byte, and the second begins with the other two.
    std::string content(254, 'a');
    content += "\xE2\x82\xAC";  // the euro sign straddles bytes 254..256
    content += "// gr\xC3\xBC\xC3\x9F\n";
    // No zero byte is included, because each chunk is appended as a C string and a zero would cut
    // it short.
    for (int i = 0; i < 3; ++i) content += everyByte();
    dir.write("effect.cgfx", content);

    std::FILE* file = TEQOpenFile((dir.str() + "/effect.cgfx").c_str(), "r");
    ASSERT_NE(file, nullptr);
    TEQUnicodeString collected;
    char chunk[256];
    std::size_t got;
    // At most 255 bytes are read into 256, which leaves room for the terminator at chunk[got] even
    // when the chunk is full.
    while ((got = std::fread(chunk, 1, 255, file)) > 0) {
        chunk[got] = '\0';
        collected += TEQUnicodeString(chunk);
    }
    std::fclose(file);
    EXPECT_EQ(collected.GetLengthInChar(), static_cast<int>(content.size()));
    EXPECT_EQ(text(collected), content);
}

TEST(TEQUnicodeString, SearchFindsTheFirstOccurrenceFromAPosition)
{
    // The markers start at 0, 11 and 20, and the text is 28 long. A search from 20 still finds the
    // one there, from 21 it finds none, a negative start acts as 0, and an empty text is found at
    // the start position itself.
    TEQUnicodeString s("//mark_s x //mark_e //mark_s");
    struct Case {
        const char* sub;
        int from;
        int result;
    };
    const Case cases[] = {
        {"//mark_s", 0, 0},  {"//mark_s", 1, 20}, {"//mark_s", 20, 20}, {"//mark_s", 21, -1},
        {"//mark_e", 0, 11}, {"//mark_s", -5, 0}, {"absent", 0, -1},    {"//mark_s", 28, -1},
        {"//mark_s", 1000, -1}, {"s", 27, 27},    {"", 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.SearchSubString(TEQUnicodeString(c.sub), c.from, 1), c.result)
            << '"' << c.sub << "\" from " << c.from;

    // The first letter takes bytes 0 and 1 and "=" is byte 2. Starting at 1, in the middle of that
    // letter, the next match is at 3.
    TEQUnicodeString utf8("\xC3\xBC=\xC3\xBC");
    EXPECT_EQ(utf8.SearchSubString(TEQUnicodeString("\xC3\xBC"), 1, 1), 3)
        << "positions count bytes";
}

TEST(TEQUnicodeString, ReplaceSubStringReplacesExactlyTheRange)
{
    struct Case {
        int start, count;
        const char* with;
        const char* result;
    };
    // The range is clipped to the text: -2 with 3 covers only "A", and 3 with 100 runs to the end.
    // A start past the end appends, and a count of 0 or less inserts without removing anything.
    const Case cases[] = {
        {2, 3, "XY", "ABXYFG"},      {0, 0, "<", "<ABCDEFG"},  {7, 0, ">", "ABCDEFG>"},
        {0, 7, "", ""},              {3, 100, "!", "ABC!"},    {-2, 3, "_", "_BCDEFG"},
        {10, 2, "+", "ABCDEFG+"},    {3, -1, "*", "ABC*DEFG"}, {1, 1, "long replacement",
                                                                "Along replacementCDEFG"},
    };
    for (const Case& c : cases) {
        TEQUnicodeString s("ABCDEFG");
        s.ReplaceSubString(c.start, c.count, TEQUnicodeString(c.with));
        EXPECT_EQ(text(s), c.result) << c.start << "," << c.count << " by " << c.with;
    }

    TEQUnicodeString self("abc");
    // The replacement is the string being changed, so it must be read in full first: "a" + "abc" +
    // "c" gives "aabcc".
    self.ReplaceSubString(1, 1, self);
    EXPECT_EQ(text(self), "aabcc");
}

TEST(TEQUnicodeString, MarkedBlockIsFilledInPlace)
{
    // What the light code generator does with a pair of markers.
    TEQUnicodeString source("head /*s*/old/*e*/ tail");
    TEQUnicodeString start("/*s*/"), end("/*e*/");
    int s = source.SearchSubString(start, 0, 1);
    ASSERT_GE(s, 0);
    // The block begins behind the start marker: found at 5 and 5 long, it gives 10.
    int c = s + start.GetLengthInChar();
    // Searching from c skips any end marker that lies before the block. Here it is found at 13, so
    // e - c is the 3 bytes of "old".
    int e = source.SearchSubString(end, c, 1);
    ASSERT_GE(e, 0);
    // Only the text between the markers is replaced. Both markers stay in place, so the same block
    // can be located and filled again.
    source.ReplaceSubString(c, e - c, TEQUnicodeString("light0;\nlight1;"));
    EXPECT_EQ(text(source), "head /*s*/light0;\nlight1;/*e*/ tail");
}

}  // namespace
