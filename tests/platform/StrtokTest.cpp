// TEQSysStrtok: tokens, their positions and interleaved walks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TEQSystem.h"

namespace {

struct Token {
    std::string text;
    long offset;  // where the token starts in the buffer
    bool operator==(const Token&) const = default;
};

// Splits text the way the library walks "TEQStartupPath": the buffer first,
// then the stored position (passed as the text, or as null).
std::vector<Token> split(const char* input, const char* delimiters, bool passPosition)
{
    std::string buffer = input;
    std::vector<Token> tokens;
    char* position = nullptr;
    char* token = TEQSysStrtok(buffer.data(), delimiters, &position);
    while (token) {
        tokens.push_back({token, token - buffer.data()});
        token = TEQSysStrtok(passPosition ? position : nullptr, delimiters, &position);
    }
    // Once exhausted it stays exhausted.
    EXPECT_EQ(TEQSysStrtok(passPosition ? position : nullptr, delimiters, &position), nullptr);
    return tokens;
}

TEST(TEQSysStrtok, TokensAndTheirPositions)
{
    struct Case {
        const char* input;
        const char* delimiters;
        std::vector<Token> tokens;
    };
    const Case cases[] = {
        {"C:\\a;D:\\b", ";", {{"C:\\a", 0}, {"D:\\b", 5}}},
        {"a;;b;", ";", {{"a", 0}, {"b", 3}}},
        {";;lead", ";", {{"lead", 2}}},
        {"one", ";", {{"one", 0}}},
        {"", ";", {}},
        {";;;", ";", {}},
        {"a b;c", "; ", {{"a", 0}, {"b", 2}, {"c", 4}}},
        {"a;b", "", {{"a;b", 0}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split(c.input, c.delimiters, true), c.tokens) << '"' << c.input << '"';
        EXPECT_EQ(split(c.input, c.delimiters, false), c.tokens) << '"' << c.input << '"';
    }
}

// The scan state lives in the caller's position: two walks can interleave.
TEST(TEQSysStrtok, InterleavedWalksDoNotDisturbEachOther)
{
    std::string first = "a;b", second = "x;y";
    char* p1 = nullptr;
    char* p2 = nullptr;
    EXPECT_STREQ(TEQSysStrtok(first.data(), ";", &p1), "a");
    EXPECT_STREQ(TEQSysStrtok(second.data(), ";", &p2), "x");
    EXPECT_STREQ(TEQSysStrtok(p1, ";", &p1), "b");
    EXPECT_STREQ(TEQSysStrtok(p2, ";", &p2), "y");
}

TEST(TEQSysStrtok, NullInputsYieldNoToken)
{
    char* position = nullptr;
    EXPECT_EQ(TEQSysStrtok(nullptr, ";", &position), nullptr);
    EXPECT_EQ(TEQSysStrtok(nullptr, ";", nullptr), nullptr);
    std::string buffer = "a;b";
    EXPECT_STREQ(TEQSysStrtok(buffer.data(), nullptr, &position), "a;b");
}

}  // namespace
