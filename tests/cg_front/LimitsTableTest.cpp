// The runtime README's limits table against the limits records: a bound
// changed in the code and not in the table (or the other way) fails here.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "front/Limits.h"

namespace {

// "N M" for a whole number of 2^20, else the number.
std::string mebi(std::uint64_t n)
{
    return n % (1u << 20) == 0 ? std::to_string(n >> 20) + " M" : std::to_string(n);
}

// "N MB" for a whole number of 2^20 bytes, else the number.
std::string mebibytes(std::uint64_t n) { return n % (1u << 20) == 0 ? std::to_string(n >> 20) + " MB" : std::to_string(n); }

// "2^K" for a power of two, else the number.
std::string powerOfTwo(std::uint64_t n)
{
    int k = 0;
    while ((std::uint64_t{1} << k) < n) ++k;
    return (std::uint64_t{1} << k) == n ? "2^" + std::to_string(k) : std::to_string(n);
}

// "10^K" for a power of ten, else the number.
std::string powerOfTen(std::uint64_t n)
{
    int k = 0;
    std::uint64_t p = 1;
    while (p < n) p *= 10, ++k;
    return p == n ? "10^" + std::to_string(k) : std::to_string(n);
}

struct Row {
    const char* limit;  // the first cell, as the table writes it
    std::string value;  // how the second cell begins
};

// The value cell of the row whose first cell is `limit`, or "" with none.
std::string valueOf(const std::string& readme, const std::string& limit)
{
    std::istringstream lines(readme);
    const std::string start = "| " + limit + " | ";
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(start, 0) == 0) return line.substr(start.size(), line.find(" | ", start.size()) - start.size());
    return "";
}

std::string readme()
{
    std::ifstream in(TEQ_SOURCE_DIR "/platform/cg/src/README.md", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LimitsTable, EveryRowStatesTheBoundTheCodeEnforces)
{
    const cgfx::PreprocessorLimits pre;
    const cgfx::LanguageLimits& lang = cgfx::kLanguageLimits;
    const Row rows[] = {
        {"nested expressions, statements, blocks, brace lists", std::to_string(lang.maxNesting) + " levels"},
        {"height of an expression tree (e.g. `1 + 1 + ...`)", std::to_string(lang.maxTreeHeight)},
        {"syntax errors before parsing stops", std::to_string(lang.maxSyntaxErrors)},
        {"errors listed", std::to_string(lang.maxListedErrors)},
        {"array size", powerOfTwo(static_cast<std::uint64_t>(lang.maxArraySize)) + " per dimension"},
        {"preprocessed tokens", mebi(pre.maxOutputTokens) + " plus one per byte"},
        {"tokens made by macro expansion", mebi(pre.maxExpandedTokens) + " in one compile"},
        {"macro expansions nested in one another", std::to_string(pre.maxMacroDepth) + " deep"},
        {"macro calls nested in the arguments of macro calls", std::to_string(pre.maxArgumentNesting) + " deep"},
        {"macro arguments held at once (calls nested in arguments included)",
         mebi(pre.maxHeldArgumentTokens) + " tokens"},
        {"text of all included files together", mebibytes(pre.maxIncludedBytes)},
        {"files included, include nesting",
         std::to_string(pre.maxIncludeCount) + " in all, " + std::to_string(pre.maxIncludeDepth) + " deep"},
        {"`#line` number", powerOfTen(static_cast<std::uint64_t>(pre.maxLineNumber))},
    };
    const std::string text = readme();
    ASSERT_FALSE(text.empty()) << "platform/cg/src/README.md cannot be read";
    for (const Row& row : rows) {
        const std::string value = valueOf(text, row.limit);
        EXPECT_EQ(value.substr(0, row.value.size()), row.value) << "README limits row '" << row.limit << "'";
    }
}

}  // namespace
