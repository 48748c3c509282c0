// The compile listing: its lines, its file names and its bound.
#include <gtest/gtest.h>

#include "front/Diagnostics.h"
#include "front/Limits.h"

using cgfx::Diagnostics;

// An error in file 0 is listed without a name, so its line starts at the parenthesis. The line
// break inside the second message becomes a space, which keeps one error to one line of the
// listing.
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

// A name added twice keeps its first number, and the empty name has number 0 from the start.
// Numbers outside the table, negative ones included, give an empty name, so callers can walk the
// table until they meet one.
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
    // The one extra line is the summary of what was left out.
    EXPECT_EQ(lines, cgfx::kLanguageLimits.maxListedErrors + 1);
    EXPECT_NE(listing.find("(1001) : error C1999: too many errors, 5 more not listed\n"),
              std::string::npos);
}

// A compile lists the preprocessor's errors before those of the stages that
// read its tokens while it runs: the second listing appended to the first
// must read as if every error had come to one, bound included.
struct AppendCase {
    const char* what;
    std::size_t first, second;  // errors in each
};

// GoogleTest prints a failing parameter through this function; without it the struct would appear
// as raw bytes.
void PrintTo(const AppendCase& c, std::ostream* os) { *os << c.what; }

class DiagnosticsAppend : public testing::TestWithParam<AppendCase> {};

TEST_P(DiagnosticsAppend, ListsAsOneListing)
{
    const AppendCase& c = GetParam();
    // The errors go both into one, the reference, and into first or second, in the same order.
    Diagnostics one, first, second;
    // The second listing never gets this file, yet its errors use the number: after the append
    // they are named from the table of first.
    const int inc = first.addFile("inc.cgh");
    one.addFile("inc.cgh");
    for (std::size_t i = 0; i < c.first; ++i) {
        const cgfx::SourceLocation where{static_cast<int>(i % 2) * inc, static_cast<int>(i + 1)};
        first.error(where, Diagnostics::ErrorDirective, "a");
        one.error(where, Diagnostics::ErrorDirective, "a");
    }
    for (std::size_t i = 0; i < c.second; ++i) {
        // Every third error, from the first on, is in inc.cgh. Lines from 5000 up cannot be
        // confused with those of first, which end at 1003.
        const cgfx::SourceLocation where{static_cast<int>(i % 3 == 0) * inc, static_cast<int>(5000 + i)};
        second.error(where, Diagnostics::SyntaxError, "b");
        one.error(where, Diagnostics::SyntaxError, "b");
    }
    first.append(second);
    EXPECT_EQ(first.listing(), one.listing());
    EXPECT_EQ(first.errorCount(), one.errorCount());
    EXPECT_EQ(first.hasErrors(), c.first + c.second > 0);
}

const std::size_t kBound = cgfx::kLanguageLimits.maxListedErrors;
// With a bound of 1000, 998 errors and then 5 leave room for two of the five, and the summary
// counts 3. In the last case 1 and 1007 make 1008, so the merged summary must say 8, not the 7
// that second would report alone.
const AppendCase kAppendCases[] = {
    {"both empty", 0, 0},
    {"nothing appended", 3, 0},
    {"appended to nothing", 0, 3},
    {"both short", 2, 3},
    {"the sum passes the bound", kBound - 2, 5},
    {"the first fills the bound", kBound, 2},
    {"the first passes the bound", kBound + 3, 4},
    {"the second passes the bound alone", 1, kBound + 7},
};
INSTANTIATE_TEST_SUITE_P(Table, DiagnosticsAppend, testing::ValuesIn(kAppendCases));
