// The lexer: token kinds and texts, line numbers and lexical errors.
#include <gtest/gtest.h>

#include "FrontTestSupport.h"
#include "lex/TextHash.h"

using cgfx::Diagnostics;
using cgfx::Lexer;
using cgfx::Token;
using cgfx::TokenKind;

namespace {

char kindLetter(TokenKind kind)
{
    // There is no default, so compilers that check switches over enums can point out a kind that
    // is added later.
    switch (kind) {
    case TokenKind::Identifier: return 'I';
    case TokenKind::IntLiteral: return 'N';
    case TokenKind::FloatLiteral: return 'F';
    case TokenKind::StringLiteral: return 'S';
    case TokenKind::Punctuator: return 'P';
    case TokenKind::EndOfInput: return 'E';
    }
    return '?';
}

// "K:text@line" for every token but the end.
std::string describe(const std::vector<Token>& tokens)
{
    // Uses the raw text, not the spelling, so a string shows without quotes and with its escapes
    // resolved, and the tests see exactly what the lexer stored.
    std::string out;
    for (const Token& token : tokens) {
        if (token.kind == TokenKind::EndOfInput) break;
        if (!out.empty()) out += ' ';
        out += kindLetter(token.kind);
        out += ':';
        out += token.text;
        out += '@' + std::to_string(token.location.line);
    }
    return out;
}

// The name becomes part of the test's name, where GoogleTest accepts letters, digits and
// underscores and wants no duplicates. The source is a std::string because one case holds a zero
// byte.
struct LexCase {
    const char* name;
    std::string source;
    std::string tokens;
    std::string listing;
};

void PrintTo(const LexCase& c, std::ostream* os) { *os << c.name; }

class LexerCases : public testing::TestWithParam<LexCase> {};

TEST_P(LexerCases, TokensLinesAndErrors)
{
    const LexCase& c = GetParam();
    Diagnostics diagnostics;
    // File number 0 has no name, which is why the expected listings start directly with the line
    // in parentheses.
    Lexer lexer(c.source, 0, diagnostics);
    EXPECT_EQ(describe(lexer.tokenizeAll()), c.tokens);
    EXPECT_EQ(diagnostics.listing(), c.listing);
}

const LexCase lexCases[] = {
    {"identifiers_and_keywords", "float4 _a1 Technique", "I:float4@1 I:_a1@1 I:Technique@1", ""},
    {"integers", "12 0x1F 0X1f 017 3u 4ul", "N:12@1 N:0x1F@1 N:0X1f@1 N:017@1 N:3u@1 N:4ul@1", ""},
    {"floats", "1.0 .5 1. 1e3 2.5E-2 1.5e+3f 2h 3x 4.0d 5F",
     "F:1.0@1 F:.5@1 F:1.@1 F:1e3@1 F:2.5E-2@1 F:1.5e+3f@1 F:2h@1 F:3x@1 F:4.0d@1 F:5F@1", ""},
    {"number_then_swizzle", "1..xxx 1.0.xy", "F:1.@1 P:.@1 I:xxx@1 F:1.0@1 P:.@1 I:xy@1", ""},
    {"member_access_is_not_a_number", "a.b v.x", "I:a@1 P:.@1 I:b@1 I:v@1 P:.@1 I:x@1", ""},
    {"longest_punctuators", "<<= >>= ... -> ++ -- << >> <= >= == != && || += -= *= /= %= &= |= ^= ## ::",
     "P:<<=@1 P:>>=@1 P:...@1 P:->@1 P:++@1 P:--@1 P:<<@1 P:>>@1 P:<=@1 P:>=@1 P:==@1 P:!=@1 "
     "P:&&@1 P:||@1 P:+=@1 P:-=@1 P:*=@1 P:/=@1 P:%=@1 P:&=@1 P:|=@1 P:^=@1 P:##@1 P:::@1",
     ""},
    {"single_punctuators", "{}()[];,:.?<>+-*/%!~&|^ =#",
     "P:{@1 P:}@1 P:(@1 P:)@1 P:[@1 P:]@1 P:;@1 P:,@1 P::@1 P:.@1 P:?@1 P:<@1 P:>@1 P:+@1 "
     "P:-@1 P:*@1 P:/@1 P:%@1 P:!@1 P:~@1 P:&@1 P:|@1 P:^@1 P:=@1 P:#@1",
     ""},
    {"strings_keep_backslashes", R"("C:\textures\wood.dds" "a\"b" "c\\d" "")",
     R"(S:C:\textures\wood.dds@1 S:a"b@1 S:c\d@1 S:@1)", ""},
    // Words of many lengths, ended by the bytes just outside each range of
    // word characters, and one that runs to the end of the text.
    {"words_ended_by_every_kind_of_byte",
     "abcdefghijklmno Abcdefghijklmnop pabcdefghijklmno0 qabcdefghijklmnop_ZZ\n"
     "z9:_[A^a{b/c\n"
     "y@z`w\xC3\xA9 v\n  \n        \t  word_at_the_end_of_the_text_is_long",
     "I:abcdefghijklmno@1 I:Abcdefghijklmnop@1 I:pabcdefghijklmno0@1 I:qabcdefghijklmnop_ZZ@1 "
     "I:z9@2 P::@2 I:_@2 P:[@2 I:A@2 P:^@2 I:a@2 P:{@2 I:b@2 P:/@2 I:c@2 "
     "I:y@3 I:z@3 I:w@3 I:v@3 I:word_at_the_end_of_the_text_is_long@5",
     "(3) : error C1003: invalid character 0x40 in the source\n"
     "(3) : error C1003: invalid character 0x60 in the source\n"
     "(3) : error C1003: invalid character 0xC3 in the source\n"},
    {"comments_are_blanks", "a/**/b // c\n/* d\ne */ f", "I:a@1 I:b@1 I:f@3", ""},
    {"utf8_in_comments", "// caf\xC3\xA9\n/* \xE2\x80\x94 */ x", "I:x@2", ""},
    {"lf_crlf_cr_lines", "a\nb\r\nc\rd\n\ne", "I:a@1 I:b@2 I:c@3 I:d@4 I:e@6", ""},
    {"line_splice_joins_lines", "ab\\\ncd e\\\r\nf\ng", "I:abcd@1 I:ef@2 I:g@4", ""},
    {"splice_in_line_comment", "// c \\\nstill comment\nx", "I:x@3", ""},
    {"byte_order_mark_skipped", "\xEF\xBB\xBF" "float", "I:float@1", ""},
    {"unterminated_comment", "a\n/* never\nclosed", "I:a@1",
     "(2) : error C1001: end of file inside a comment\n"},
    {"unterminated_string_at_line_end", "x\n\"open\ny", "I:x@1 S:open@2 I:y@3",
     "(2) : error C1002: newline or end of file inside a string\n"},
    {"unterminated_string_at_end", "\"open", "S:open@1",
     "(1) : error C1002: newline or end of file inside a string\n"},
    {"stray_bytes_reported_once_per_run", "a @$ b\n`\xFF\x80 c", "I:a@1 I:b@1 I:c@2",
     "(1) : error C1003: invalid character 0x40 in the source\n"
     "(2) : error C1003: invalid character 0x60 in the source\n"},
    {"nul_byte", std::string("a\0b", 3), "I:a@1 I:b@1",
     "(1) : error C1003: invalid character 0x00 in the source\n"},
    {"hex_without_digits", "0x;", "N:0x@1 P:;@1",
     "(1) : error C1004: hexadecimal constant without digits\n"},
    {"exponent_without_digits", "1e+;", "F:1e+@1 P:;@1",
     "(1) : error C1004: exponent without digits in a floating-point constant\n"},
    {"largest_32_bit_integers", "4294967295 0xFFFFFFFF 0x000000000001 037777777777 99999999999.0",
     "N:4294967295@1 N:0xFFFFFFFF@1 N:0x000000000001@1 N:037777777777@1 F:99999999999.0@1", ""},
    {"integers_over_32_bits", "4294967296\n0x100000000u\n040000000000", "N:4294967296@1 N:0x100000000u@2 N:040000000000@3",
     "(1) : error C1004: integer constant overflow\n"
     "(2) : error C1004: integer constant overflow\n"
     "(3) : error C1004: integer constant overflow\n"},
};

// The preprocessor reads the lexer's tokens in runs: runs of any length give
// the tokens and errors of one token at a time.
TEST_P(LexerCases, RunsGiveWhatSingleTokensGive)
{
    const LexCase& c = GetParam();
    // Length 1 puts a run boundary after every token, 3 puts boundaries at changing places, and 64
    // is more than the tokens of any source in the table.
    for (const std::size_t length : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
        SCOPED_TRACE("runs of " + std::to_string(length));
        Diagnostics diagnostics;
        Lexer lexer(c.source, 0, diagnostics);
        std::vector<Token> tokens;
        std::vector<Token> run(length);
        // The emptiness test has to come first, since back() on an empty vector is undefined.
        while (tokens.empty() || tokens.back().kind != TokenKind::EndOfInput) {
            bool stopped = false;
            // A stop filter of 0 matches no word. Runs may still end early, at the end of input
            // for one, but this test only needs the joined tokens and so does not look at stopped.
            const std::size_t n = lexer.nextRun(run.data(), length, 0, stopped);
            // A run without tokens would never bring the end closer and the loop would not finish;
            // the assertion leaves the test instead.
            ASSERT_GE(n, 1u);
            // Just the first n entries belong to this run; those after them may be left from an
            // earlier, longer one.
            tokens.insert(tokens.end(), run.begin(), run.begin() + static_cast<std::ptrdiff_t>(n));
        }
        EXPECT_EQ(describe(tokens), c.tokens);
        EXPECT_EQ(diagnostics.listing(), c.listing);
    }
}

// Names each instance after its case instead of its index, so a failure can be found in the table.
INSTANTIATE_TEST_SUITE_P(Lexer, LexerCases, testing::ValuesIn(lexCases),
                         [](const testing::TestParamInfo<LexCase>& info) { return info.param.name; });

TEST(Lexer, MarksLineStartsAndSpaces)
{
    Diagnostics diagnostics;
    Lexer lexer("#define F(x) x\n  # x", 0, diagnostics);
    const std::vector<Token> tokens = lexer.tokenizeAll();
    // The checks below index up to 9, so the count has to hold before they run.
    ASSERT_EQ(tokens.size(), 10u);  // # define F ( x ) x # x end
    EXPECT_TRUE(tokens[0].startOfLine);   // #
    EXPECT_FALSE(tokens[1].startOfLine);  // define
    // In the preprocessor's grammar a parenthesis directly after the name makes a function-like
    // macro, while a space before it would make the parenthesis part of the replacement text.
    EXPECT_FALSE(tokens[3].spaceBefore);  // ( right after F
    EXPECT_TRUE(tokens[6].spaceBefore);   // x after ')'
    // Indentation does not matter: the flag marks the first token on a line, so a directive may be
    // indented.
    EXPECT_TRUE(tokens[7].startOfLine);   // indented #
    EXPECT_FALSE(tokens[8].startOfLine);
    EXPECT_EQ(tokens[9].kind, TokenKind::EndOfInput);
}

// A run ends after a token that its reader must see before the lexer reads
// on: the end, a '#' that starts a line, a word of the stop filter.
TEST(Lexer, RunsStopWhereTheReaderMustLook)
{
    // With length 2 the run "a b" is merely full and gets no mark, while "c" and the end form a
    // stopped one. In "a # b" the sign is not first on its line, so it passes. In the last case
    // neither the longer word bb nor the string "b" stops the run: the filter applies to words,
    // not to string texts.
    const struct {
        const char* source;
        const char* stopWord;  // null: none
        std::size_t length;
        const char* runs;      // texts of each run, '!' after a stopped one, '$' the end
    } cases[] = {
        {"a b c", nullptr, 64, "a b c $!"},
        {"a b c", nullptr, 2, "a b|c $!"},
        {"a b\n#define x\n c", nullptr, 64, "a b #!|define x c $!"},
        {"a # b", nullptr, 64, "a # b $!"},
        {"a b c b", "b", 64, "a b!|c b!|$!"},
        {"a bb \"b\" 1", "b", 64, "a bb b 1 $!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        Diagnostics diagnostics;
        Lexer lexer(c.source, 0, diagnostics);
        // The filter is one 64-bit value made from the word's hash, and zero stands for no stop
        // words.
        const std::uint64_t stop = c.stopWord ? cgfx::nameFilterBit(cgfx::textHash(c.stopWord)) : 0;
        std::string runs;
        std::vector<Token> run(c.length);
        for (bool ended = false; !ended;) {
            bool stopped = false;
            const std::size_t n = lexer.nextRun(run.data(), c.length, stop, stopped);
            // Set before every run but the first, so "a b c b" with the stop word b reads as three
            // runs: "a b!", "c b!" and "$!".
            if (!runs.empty()) runs += '|';
            for (std::size_t i = 0; i < n; ++i) {
                if (i > 0) runs += ' ';
                // Overwritten for each token, so after the run it tells whether the last one was
                // the end; the end therefore has to close its run.
                ended = run[i].kind == TokenKind::EndOfInput;
                runs += ended ? std::string("$") : std::string(run[i].text);
            }
            if (stopped) runs += '!';
        }
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(Lexer, StringSpellingLexesBack)
{
    // A quote or a final backslash in the text must be escaped again in the spelling. For the last
    // source the text is e and one backslash; written back as it is, that backslash would escape
    // the closing quote.
    for (const char* source : {R"("C:\textures\wood.dds")", R"("a\"b")", R"("c\\d")", R"("e\\")"}) {
        Diagnostics diagnostics;
        Lexer first(source, 0, diagnostics);
        const Token token = first.next();
        // Kept in a variable because the second lexer's token text may view it until the
        // comparison is done.
        const std::string spelled = Lexer::spelling(token);
        Lexer again(spelled, 0, diagnostics);
        EXPECT_EQ(again.next().text, token.text) << source;
    }
}

// A reader may ask again after the end, for instance while looking ahead, and gets the same kind
// each time instead of running past the text.
TEST(Lexer, EndOfInputRepeats)
{
    Diagnostics diagnostics;
    Lexer lexer("x", 0, diagnostics);
    lexer.next();
    EXPECT_EQ(lexer.next().kind, TokenKind::EndOfInput);
    EXPECT_EQ(lexer.next().kind, TokenKind::EndOfInput);
}

}  // namespace
