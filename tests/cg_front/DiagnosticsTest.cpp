// The compile listing: its lines, its file names and its bound.
#include <gtest/gtest.h>

#include "front/Diagnostics.h"
#include "front/Limits.h"

using cgfx::Diagnostics;

TEST(Diagnostics, ListsEveryErrorOnItsOwnLine)
{
    Diagnostics diagnostics;
    const int inc = diagnostics.addFile("shaders/inc.cgh");
    diagnostics.error({0, 12}, Diagnostics::SyntaxError, "syntax error at ';'");
    diagnostics.error({inc, 3}, Diagnostics::ErrorDirective, "#error two\nlines");
    EXPECT_EQ(diagnostics.listing(),
              "(12) : error C1100: syntax error at ';'\n"
              "shaders/inc.cgh(3) : error C1015: #error two lines\n");
    EXPECT_EQ(diagnostics.errorCount(), 2u);
}

TEST(Diagnostics, FileTable)
{
    Diagnostics diagnostics;
    EXPECT_EQ(diagnostics.addFile(""), 0);
    const int a = diagnostics.addFile("a.cgh");
    EXPECT_EQ(diagnostics.addFile("b.cgh"), a + 1);
    EXPECT_EQ(diagnostics.addFile("a.cgh"), a);
    EXPECT_EQ(diagnostics.fileName(a), "a.cgh");
    EXPECT_EQ(diagnostics.fileName(99), "");
    EXPECT_EQ(diagnostics.fileName(-1), "");
}

TEST(Diagnostics, ListingIsBoundedButCountsEverything)
{
    Diagnostics diagnostics;
    const std::size_t total = cgfx::kLanguageLimits.maxListedErrors + 5;
    for (std::size_t i = 0; i < total; ++i) {
        diagnostics.error({0, static_cast<int>(i + 1)}, Diagnostics::InvalidCharacter, "x");
    }
    EXPECT_EQ(diagnostics.errorCount(), total);
    const std::string listing = diagnostics.listing();
    std::size_t lines = 0;
    for (char c : listing) lines += c == '\n';
    EXPECT_EQ(lines, cgfx::kLanguageLimits.maxListedErrors + 1);
    EXPECT_NE(listing.find("(1001) : error C1999: too many errors, 5 more not listed\n"),
              std::string::npos);
}
