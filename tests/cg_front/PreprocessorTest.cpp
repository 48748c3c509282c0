// The preprocessor: macros, conditionals, includes, #line and #error, with
// their listings and budgets.
#include <gtest/gtest.h>

#include "FrontTestSupport.h"

namespace {

// One row of a table-driven check. The source is preprocessed with the given include files, and
// the output text and the error listing are both compared whole, so a row with an empty listing
// also asserts that there are no errors. Four tables share one test body this way. The separate
// tests further down cover what a row cannot express: token locations, lowered limits and pulling
// the output in pieces.
struct PreprocessCase {
    const char* name;
    std::string source;
    // Keyed by the name as it stands between the quotes or angle brackets of #include; a name that
    // is absent here gives the "cannot open include file" error.
    std::map<std::string, std::string> files;
    // Token spellings joined by one space, so `a[4]` is expected as `a [ 4 ]` and the spacing of
    // the source does not matter.
    std::string text;
    // One line per error, each ended by a newline. Errors in the main source start with "(line)",
    // those in an included file or after a #line with a file name start with that name.
    std::string listing;
};

// googletest finds this overload by argument-dependent lookup and prints the row's name in failure
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const PreprocessCase& c, std::ostream* os) { *os << c.name; }

// Zero or fewer times gives the empty string.
std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

class PreprocessorCases : public testing::TestWithParam<PreprocessCase> {};

// Both checks are EXPECT, so a wrong text does not hide the listing, which often tells why the
// text is wrong.
TEST_P(PreprocessorCases, OutputAndListing)
{
    const PreprocessCase& c = GetParam();
    const PreprocessResult result = preprocess(c.source, c.files);
    EXPECT_EQ(result.text, c.text);
    EXPECT_EQ(result.listing, c.listing);
}

// Some rows need tracing. In painted_name_stays_painted, f(2) gives 2*g, that g takes the (9)
// after the call and gives f(9), which becomes 9*g; the last g has no parenthesis after it and
// stays. In paste, an empty operand leaves the other one alone, and CAT(,) leaves no token. In
// stringify, a run of spaces shrinks to one, and the quotes and backslashes of a string literal
// are escaped. A redefinition with another body is accepted without an error.
const PreprocessCase expansionCases[] = {
    {"object_macro", "#define N 4\nfloat a[N];", {}, "float a [ 4 ] ;", ""},
    {"comment_after_definition", "#define X 1 // note\n#define Y 2 /* c */\nX Y", {}, "1 2", ""},
    {"function_macro", "#define MUL(a, b) ((a) * (b))\nMUL(x + 1, y)", {},
     "( ( x + 1 ) * ( y ) )", ""},
    {"space_before_paren_means_object_like", "#define F (x)\nF(1)", {}, "( x ) ( 1 )", ""},
    {"function_macro_name_alone", "#define F(x) x\nF + F", {}, "F + F", ""},
    {"empty_arguments", "#define E() e\n#define O(x) [x]\nE() O()", {}, "e [ ]", ""},
    {"nested_parentheses_in_arguments", "#define F(a, b) a|b\nF((1, 2), f(3, 4))", {},
     "( 1 , 2 ) | f ( 3 , 4 )", ""},
    {"call_across_lines", "#define F(a, b) a+b\nF(1,\n  2)", {}, "1 + 2", ""},
    {"arguments_are_expanded_first", "#define ONE 1\n#define ID(x) x\nID(ONE)", {}, "1", ""},
    {"stringify", "#define S(x) #x\nS(a  +  \"q\\\"\" b)", {}, R"("a + \"q\\\"\" b")", ""},
    {"stringify_is_not_expanded", "#define ONE 1\n#define S(x) #x\n#define XS(x) S(x)\nS(ONE) XS(ONE)",
     {}, R"("ONE" "1")", ""},
    {"paste", "#define CAT(a, b) a ## b\nCAT(tex, 2D) CAT(1, 5) CAT(x, ) CAT(, y) CAT(,)", {},
     "tex2D 15 x y", ""},
    {"paste_result_is_rescanned", "#define AB done\n#define CAT(a, b) a##b\nCAT(A, B)", {}, "done", ""},
    {"paste_in_object_macro", "#define P a ## b\nP", {}, "ab", ""},
    {"paste_chain", "#define C3(a, b, c) a ## b ## c\nC3(x, , z) C3(, , w)", {}, "xz w", ""},
    {"self_reference_is_not_reexpanded", "#define foo foo + 1\nfoo", {}, "foo + 1", ""},
    {"mutual_reference", "#define A B\n#define B A\nA B", {}, "A B", ""},
    {"painted_name_stays_painted",
     "#define f(a) a*g\n#define g(a) f(a)\nf(2)(9)", {}, "2 * 9 * g", ""},
    {"standard_example",
     "#define x 3\n#define f(a) f(x * (a))\n#undef x\n#define x 2\n#define g f\n#define z z[0]\n"
     "#define h g(~\n#define m(a) a(w)\n#define w 0,1\n#define t(a) a\n"
     "f(y+1) + f(f(z)) % t(t(g)(0) + t)(1);\ng(x+(3,4)-w) | h 5) & m\n(f)^m(m);",
     {},
     "f ( 2 * ( y + 1 ) ) + f ( 2 * ( f ( 2 * ( z [ 0 ] ) ) ) ) % f ( 2 * ( 0 ) ) + t ( 1 ) ; "
     "f ( 2 * ( 2 + ( 3 , 4 ) - 0 , 1 ) ) | f ( 2 * ( ~ 5 ) ) & f ( 2 * ( 0 , 1 ) ) ^ m ( 0 , 1 ) ;",
     ""},
    {"redefinition_takes_new_body", "#define V 1\n#define V 2\nV", {}, "2", ""},
    {"undef", "#define V 1\n#undef V\n#undef NEVER\nV", {}, "V", ""},
    {"defined_macro_in_body_expands_at_use", "#define A B\n#define B 7\nA", {}, "7", ""},
    // The lexer reads no further than the preprocessor has come: its errors
    // stay in order with those of the expansion.
    {"lexical_error_after_a_bad_call_comes_after_it", "#define F(x) x\nx F(1, 2) @ F(3) $", {}, "x 3",
     "(2) : error C1017: too many arguments in call of macro 'F'\n"
     "(2) : error C1003: invalid character 0x40 in the source\n"
     "(2) : error C1003: invalid character 0x24 in the source\n"},
    {"no_predefined_macros", "__LINE__ __FILE__ __HLSL__", {}, "__LINE__ __FILE__ __HLSL__", ""},
};
// The row name becomes the last part of the test name, so within one table names must be unique
// and use only letters, digits and underscores; googletest rejects others.
INSTANTIATE_TEST_SUITE_P(Expansion, PreprocessorCases, testing::ValuesIn(expansionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A condition that cannot be evaluated gives one error and counts as false: the x under `#if 1 /
// 0` is missing from the text. Operands that are not needed are not evaluated, so `0 && (1 / 0)`
// is no error. Once a group has been taken, later #elif groups are skipped even if true, as
// "again" shows. Groups left open are reported at the line of their #if, innermost first: (3)
// before (1). The rows with 2000 parentheses and 3000 minus signs show that nesting is bounded for
// both brackets and unary operators.
const PreprocessCase conditionalCases[] = {
    {"ifdef_else", "#define A\n#ifdef A\nyes\n#else\nno\n#endif", {}, "yes", ""},
    {"ifndef", "#ifndef A\nyes\n#endif", {}, "yes", ""},
    {"elif_chain", "#define V 2\n#if V == 1\none\n#elif V == 2\ntwo\n#elif V == 2\nagain\n#else\nother\n#endif",
     {}, "two", ""},
    {"defined_forms", "#define A\n#if defined(A) && defined A && !defined(B)\nok\n#endif", {}, "ok", ""},
    {"operators_and_precedence",
     "#if (1 + 2 * 3 == 7) && (10 / 3 == 3) && (10 % 3 == 1) && (1 << 4 == 16) && (-1 < 0) && "
     "(0x10 == 16) && (010 == 8) && (~0 == -1) && (5 & 3) == 1 && (5 | 3) == 7 && (5 ^ 3) == 6 && "
     "(2 > 1 ? 1 : 0) && 1L == 1u\nok\n#endif",
     {}, "ok", ""},
    {"unknown_identifiers_are_zero", "#if UNDEFINED_NAME || 0\nno\n#else\nyes\n#endif", {}, "yes", ""},
    {"macros_in_condition", "#define LEVEL 3\n#define AT_LEAST(n) (LEVEL >= n)\n#if AT_LEAST(2)\nok\n#endif",
     {}, "ok", ""},
    {"nested_groups", "#if 0\n#if 1\nno\n#else\nno\n#endif\n#elif 1\n#ifdef X\nno\n#else\nyes\n#endif\n#endif",
     {}, "yes", ""},
    {"skipped_group_tolerates_anything", "#if 0\ndon't \"care @ `\n#bogus directive\n#endif\nok",
     {}, "ok", ""},
    {"short_circuit_avoids_division", "#if 0 && (1 / 0)\nno\n#else\nyes\n#endif", {}, "yes", ""},
    {"directive_indented_and_spaced", "  #  define A 1\n\t# if A\nyes\n # endif", {}, "yes", ""},
    {"hash_not_at_line_start_is_a_token", "a # b", {}, "a # b", ""},
    {"pragma_and_null_directive", "#pragma pack_matrix(column_major)\n#\n#warning careful\nx", {}, "x", ""},
    {"unterminated_if", "#if 1\nx\n#ifdef Y\n", {}, "x", "(3) : error C1016: #if without #endif\n(1) : error C1016: #if without #endif\n"},
    {"endif_without_if", "x\n#endif\n#else", {}, "x",
     "(2) : error C1016: #endif without #if\n(3) : error C1016: #else without #if\n"},
    {"elif_after_else", "#if 0\n#else\na\n#elif 1\nb\n#endif", {}, "a",
     "(4) : error C1016: #elif after #else\n"},
    {"division_by_zero", "#if 1 / 0\nx\n#endif", {}, "",
     "(1) : error C1010: division by zero in #if\n"},
    {"float_in_condition", "#if 1.5\nx\n#endif", {}, "",
     "(1) : error C1010: floating-point constant in #if expression\n"},
    {"empty_condition", "#if\nx\n#endif", {}, "", "(1) : error C1010: #if with no expression\n"},
    {"malformed_condition", "#if (1\nx\n#endif\n#if 1 +\n#endif", {}, "",
     "(1) : error C1010: expected ')' in #if expression\n"
     "(4) : error C1010: missing operand in #if expression\n"},
    {"deep_parentheses_are_an_error", "#if " + std::string(2000, '(') + "1" + std::string(2000, ')') +
                                          "\nx\n#endif\n#if " + repeated("- ", 3000) + "1\n#endif",
     {}, "",
     "(1) : error C1010: expression nested too deeply\n(4) : error C1010: expression nested too deeply\n"},
};
INSTANTIATE_TEST_SUITE_P(Conditionals, PreprocessorCases, testing::ValuesIn(conditionalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Conditionals belong to the file they are in: an #if left open is reported for the included file,
// and an #endif there cannot close a group of the includer. A failed include drops only its own
// line. In self_include_is_bounded, the main source opens self.cgh at depth 1, and each copy emits
// one s before including the next, so 64 copies give "s" plus 63 times " s"; the include in the
// 64th is refused.
const PreprocessCase includeCases[] = {
    {"quoted_and_angle", "#include \"a.cgh\"\n#include <b.cgh>\nmain", {{"a.cgh", "a"}, {"b.cgh", "b"}},
     "a b main", ""},
    {"include_through_macro", "#define HEADER \"a.cgh\"\n#include HEADER", {{"a.cgh", "a"}}, "a", ""},
    {"include_guard", "#include \"g.cgh\"\n#include \"g.cgh\"",
     {{"g.cgh", "#ifndef G\n#define G\nonce\n#endif"}}, "once", ""},
    {"macros_cross_files", "#define IN_MAIN 1\n#include \"m.cgh\"\nFROM_INC",
     {{"m.cgh", "#if IN_MAIN\n#define FROM_INC 2\n#endif"}}, "2", ""},
    {"include_without_final_newline", "#include \"n.cgh\"\nafter", {{"n.cgh", "#ifdef X\n#endif"}},
     "after", ""},
    {"include_at_end_without_newline", "before\n#include \"x.cgh\"", {{"x.cgh", "inside"}},
     "before inside", ""},
    {"include_not_found", "a\n#include \"missing.cgh\"\nb", {}, "a b",
     "(2) : error C1011: cannot open include file \"missing.cgh\"\n"},
    {"include_without_name", "#include\n#include 12\n#include <open", {}, "",
     "(1) : error C1010: #include expects \"file\" or <file>\n"
     "(2) : error C1010: #include expects \"file\" or <file>\n"
     "(3) : error C1010: #include: missing '>'\n"},
    {"error_in_included_file_names_it", "#include \"inc.cgh\"\n#error main",
     {{"inc.cgh", "\n#error in include"}}, "",
     "inc.cgh(2) : error C1015: #error in include\n(2) : error C1015: #error main\n"},
    {"conditional_left_open_in_include", "#include \"open.cgh\"\nafter", {{"open.cgh", "#if 1\nin"}},
     "in after", "open.cgh(1) : error C1016: #if without #endif\n"},
    {"endif_of_includer_not_closed_by_include", "#if 1\n#include \"close.cgh\"\n#endif\nx",
     {{"close.cgh", "#endif"}}, "x", "close.cgh(1) : error C1016: #endif without #if\n"},
    {"self_include_is_bounded", "#include \"self.cgh\"", {{"self.cgh", "s\n#include \"self.cgh\""}},
     "s" + repeated(" s", 63),
     "self.cgh(2) : error C1012: #include nested more than 64 deep (\"self.cgh\")\n"},
};
INSTANTIATE_TEST_SUITE_P(Includes, PreprocessorCases, testing::ValuesIn(includeCases),
                         [](const auto& info) { return std::string(info.param.name); });

const PreprocessCase directiveCases[] = {
    {"error_directive", "a\n\n#error stop here  \nb", {}, "a b", "(3) : error C1015: #error stop here\n"},
    {"error_in_skipped_group_is_ignored", "#if 0\n#error no\n#endif", {}, "", ""},
    {"line_directive", "#line 40\n#error at forty\n#line 7 \"other.cg\"\n\n#error seven", {}, "",
     "(40) : error C1015: #error at forty\nother.cg(8) : error C1015: #error seven\n"},
    {"line_marker_form", "# 100 \"gen.cg\"\n#error hundred", {}, "",
     "gen.cg(100) : error C1015: #error hundred\n"},
    {"bad_line_directive", "#line x\n#line 99999999999\n#line 3 4\n#line 2147483647\n#error after", {}, "",
     "(1) : error C1010: #line expects a line number and an optional file name\n"
     "(2) : error C1004: integer constant overflow\n"
     "(2) : error C1020: #line number 99999999999 is above 1000000000\n"
     "(3) : error C1010: #line expects a line number and an optional file name\n"
     "(4) : error C1020: #line number 2147483647 is above 1000000000\n"
     "(5) : error C1015: #error after\n"},
    {"line_directive_at_its_bound", "#line 1000000000\n\n#error late", {}, "",
     "(1000000001) : error C1015: #error late\n"},
    {"unknown_directive", "#frobnicate now\n#12x\n# \"s\"", {}, "",
     "(1) : error C1010: unknown preprocessor directive '#frobnicate'\n"
     "(2) : error C1010: invalid preprocessor directive '#12x'\n"
     "(3) : error C1010: invalid preprocessor directive '#\"s\"'\n"},
    {"bad_definitions", "#define\n#define 3 x\n#define F(a, a) a\n#define G(a b) a\n#define H(a) #b\n"
                        "#define J ## x\n#define K x ##\nF G H J K",
     {}, "F G H J K",
     "(1) : error C1010: #define expects a macro name\n"
     "(2) : error C1010: #define expects a macro name\n"
     "(3) : error C1010: malformed parameter list of macro 'F'\n"
     "(4) : error C1010: malformed parameter list of macro 'G'\n"
     "(5) : error C1010: '#' is not followed by a parameter of macro 'H'\n"
     "(6) : error C1010: '##' cannot begin or end the body of macro 'J'\n"
     "(7) : error C1010: '##' cannot begin or end the body of macro 'K'\n"},
    {"argument_count", "#define F(a, b) a\nF(1)\nF(1, 2, 3)\nok", {}, "ok",
     "(2) : error C1017: not enough arguments in call of macro 'F'\n"
     "(3) : error C1017: too many arguments in call of macro 'F'\n"},
    {"unterminated_call", "#define F(a) a\nx\nF(1, (2)\n", {}, "x",
     "(3) : error C1017: unterminated call of macro 'F'\n"},
    {"bad_paste", "#define CAT(a, b) a ## b\nCAT(+, /)", {}, "+ /",
     "(2) : error C1017: pasting \"+\" and \"/\" does not give a valid token\n"},
    {"errors_after_line_splice_count_physical_lines", "#define LONG a \\\n  b\n\n#error after", {}, "",
     "(4) : error C1015: #error after\n"},
    {"crlf_and_cr_directives", "#define A 1\r\n#if A\r\nyes\r\n#endif\r#error cr\r", {}, "yes",
     "(5) : error C1015: #error cr\n"},
};
INSTANTIATE_TEST_SUITE_P(Directives, PreprocessorCases, testing::ValuesIn(directiveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Main source lines: a is on 1, the include on 2, the definition of M on 3, its use on 5, and z
// follows the #line, which numbers it 20.
TEST(Preprocessor, TokensCarryFileAndLine)
{
    const PreprocessResult result =
        preprocess("a\n#include \"i.cgh\"\n#define M m\n\nM\n#line 20\nz", {{"i.cgh", "\n\ni"}});
    // Fatal on mismatch, because the checks below index the first four tokens.
    ASSERT_EQ(result.text, "a i m z");
    const auto& t = result.tokens;
    EXPECT_EQ(t[0].location.file, 0);
    EXPECT_EQ(t[0].location.line, 1);
    // The main source is file 0; for the included file the test asks only for some other number.
    EXPECT_NE(t[1].location.file, 0);
    EXPECT_EQ(t[1].location.line, 3);
    EXPECT_EQ(t[2].location.file, 0);
    // An expanded token carries the line where the macro is used (5), not the line of its
    // definition (3), so later errors point at the use.
    EXPECT_EQ(t[2].location.line, 5);
    EXPECT_EQ(t[3].location.line, 20);
    // The end token is in the list although the joined text does not show it.
    EXPECT_EQ(t.back().kind, cgfx::TokenKind::EndOfInput);
}

// Of many macros, those left after some are undefined still expand (names
// share the bits of the filter that spares a lookup for other words).
TEST(Preprocessor, MacrosLeftAfterUndefinesExpand)
{
    std::string source;
    std::string uses;
    std::string expected;
    for (int i = 0; i < 200; ++i) {
        const std::string name = "M" + std::to_string(i);
        source += "#define " + name + " v" + std::to_string(i) + "\n";
        // Even-numbered macros are undefined at once, before the next definition, so the output
        // alternates: M0 v1 M2 v3 and so on. A removal that disturbed the lookup of other names
        // would leave an odd-numbered macro unexpanded.
        if (i % 2 == 0) source += "#undef " + name + "\n";
        uses += name + " ";
        // No space after the last word, since the joined text has none.
        expected += (i % 2 == 0 ? name : "v" + std::to_string(i)) + (i < 199 ? " " : "");
    }
    const PreprocessResult result = preprocess(source + uses);
    EXPECT_EQ(result.text, expected);
    EXPECT_EQ(result.listing, "");
}

// Even without input there is one token, so a reader can rely on finding an end.
TEST(Preprocessor, EmptySourceGivesOnlyTheEnd)
{
    const PreprocessResult result = preprocess("");
    ASSERT_EQ(result.tokens.size(), 1u);
    EXPECT_EQ(result.tokens[0].kind, cgfx::TokenKind::EndOfInput);
}

// The parser pulls the tokens a few at a time while it reads: pulled in
// pieces of any size, a run hands what a run to the end hands (texts, files,
// lines, the end of input last) and lists the same errors; after the end it
// hands nothing.
TEST(Preprocessor, PulledInPiecesGivesWhatARunGives)
{
    // Copies and appends each token, so one sink gathers the output of many pulls in order.
    struct Collect : cgfx::TokenSink {
        std::vector<cgfx::Token> tokens;
        void take(const cgfx::Token& token) override { tokens.push_back(token); }
    };
    // Turns the locations into one string such as "0:1 0:4 ", so that a single comparison covers
    // every token and a failure shows where the runs part.
    const auto where = [](const std::vector<cgfx::Token>& tokens) {
        std::string out;
        for (const cgfx::Token& t : tokens) out += std::to_string(t.location.file) + ":" + std::to_string(t.location.line) + " ";
        return out;
    };
    // The include defines a macro that the main source uses later and also raises an error, so
    // macros, file position and errors must all survive the breaks between pulls.
    const std::map<std::string, std::string> files = {{"i.cgh", "#define TWICE(x) x x\ni TWICE(j)\n#error in include\n"}};
    cgfx::PreprocessorLimits tight;
    // The bound is 10 plus one per byte of source. The last source below has 48 bytes, so 58
    // tokens are allowed, and its six T's of ten tokens each pass that during the sixth.
    tight.maxOutputTokens = 10;
    const struct {
        const char* what;
        std::string source;
        cgfx::PreprocessorLimits limits;
    } sources[] = {
        {"macros, includes and #line", "a\n#include \"i.cgh\"\n#if 1\nTWICE(b c)\n#endif\n#line 40 \"x\"\nz\n#error last\n", {}},
        {"only directives", "#define A 1\n#error alone\n", {}},
        {"empty", "", {}},
        {"stopped by the token bound", "#define T a a a a a a a a a a\nT T T T T T\nafter\n", tight},
    };
    for (const auto& s : sources) {
        const PreprocessResult whole = preprocessWith(memoryFiles(files), s.source, s.limits);
        // Size 1 breaks after single tokens, even inside a macro expansion; 3 breaks at uneven
        // places; 1000 is more than any of these sources yields.
        for (const std::size_t piece : {std::size_t{1}, std::size_t{3}, std::size_t{1000}}) {
            SCOPED_TRACE(std::string(s.what) + ", pieces of " + std::to_string(piece));
            // New objects for each size, so that no macro or error is left from the run before.
            cgfx::Diagnostics diagnostics;
            cgfx::Preprocessor preprocessor(diagnostics, memoryFiles(files), s.limits);
            preprocessor.start(s.source);
            Collect pulled;
            // The body is empty because pull itself feeds the sink; false means that the end has
            // been reached.
            while (preprocessor.pull(pulled, piece)) {
            }
            // Taken before the extra pull, to show that this pull adds no token, not even a second
            // end of input.
            const std::size_t count = pulled.tokens.size();
            EXPECT_FALSE(preprocessor.pull(pulled, piece));
            EXPECT_EQ(pulled.tokens.size(), count) << "nothing after the end";
            EXPECT_EQ(joinSpellings(pulled.tokens), whole.text);
            EXPECT_EQ(where(pulled.tokens), where(whole.tokens));
            // Fatal, because back() on an empty vector is undefined.
            ASSERT_FALSE(pulled.tokens.empty());
            EXPECT_EQ(pulled.tokens.back().kind, cgfx::TokenKind::EndOfInput);
            // Compared only after the last pull, since errors arise as the source is read: `#error
            // last` comes after the final ordinary token.
            EXPECT_EQ(diagnostics.listing(), whole.listing);
        }
    }
}

// Runaway macros and includes are errors with the line of their use, and the
// rest of the source still comes through.
TEST(Preprocessor, ExponentialMacroIsBounded)
{
    std::string source = "#define X0 a\n";
    for (int i = 1; i <= 40; ++i)
        source += "#define X" + std::to_string(i) + " X" + std::to_string(i - 1) + " X" +
                  std::to_string(i - 1) + "\n";
    source += "ok\nX40\nafter";
    cgfx::PreprocessorLimits limits;
    limits.maxExpandedTokens = 100000;
    const PreprocessResult result = preprocess(source, {}, limits);
    // Exactly one error, although many macros are still unexpanded when the budget runs out.
    EXPECT_EQ(result.listing,
              "(43) : error C1014: macro expansion produces more than 100000 tokens (at 'X5')\n");
    // Only the start and the end of the text are checked; how much of the partial expansion
    // remains between them is left open.
    EXPECT_EQ(result.text.substr(0, 3), "ok ");
    EXPECT_EQ(result.text.substr(result.text.size() - 5), "after");
}

TEST(Preprocessor, RepeatedLongArgumentIsBoundedBeforeItIsCopied)
{
    cgfx::PreprocessorLimits limits;
    limits.maxExpandedTokens = 1000;
    // The argument has 200 tokens and the body uses it ten times, which makes 2000 against a
    // budget of 1000.
    const PreprocessResult result =
        preprocess("#define TEN(x) x x x x x x x x x x\nTEN(" + repeated("a ", 200) + ") end", {}, limits);
    EXPECT_EQ(result.listing, "(2) : error C1014: macro expansion produces more than 1000 tokens (at 'TEN')\n");
    // The refused call leaves its name in the output, but its arguments are gone.
    EXPECT_EQ(result.text, "TEN end");
}

TEST(Preprocessor, MacroCallsNestedInArgumentsAreBounded)
{
    // 60 levels stay under the default bound of 64; the 300 below pass it and must give a single
    // error, not one per level.
    const PreprocessResult fine = preprocess("#define F(x) x\n" + repeated("F(", 60) + "1" + repeated(")", 60));
    EXPECT_EQ(fine.listing, "");
    EXPECT_EQ(fine.text, "1");
    const PreprocessResult deep = preprocess("#define F(x) x\n" + repeated("F(", 300) + "1" + repeated(")", 300));
    EXPECT_EQ(deep.listing,
              "(2) : error C1013: macro calls nested more than 64 deep in macro arguments (at 'F')\n");
}

TEST(Preprocessor, DeepMacroChainIsBounded)
{
    std::string source;
    for (int i = 0; i < 400; ++i)
        source += "#define M" + std::to_string(i) + " M" + std::to_string(i + 1) + "\n";
    source += "M0 end";
    const PreprocessResult result = preprocess(source);
    EXPECT_EQ(result.listing, "(401) : error C1013: macro expansion nested more than 256 deep (at 'M256')\n");
    EXPECT_EQ(result.text, "M256 end");
}

TEST(Preprocessor, RecursiveFunctionMacroThroughArgumentsIsBounded)
{
    // Every pre-scan of F's argument calls F again.
    const PreprocessResult result =
        preprocess("#define F(x) G(x)\n#define G(x) F(x) F(x)\nF(F(F(F(F(F(F(F(F(F(1))))))))))");
    // Each level writes its argument twice, so the output roughly doubles ten times. Either
    // outcome passes, a full expansion or an error from C1010 to C1019; the point is that the
    // expansion ends.
    EXPECT_TRUE(result.listing.empty() || result.listing.find("error C101") != std::string::npos);
}

// The depth bound alone does not help here: with two includes per file the number of files opened
// doubles at each level, so the total count needs its own bound.
TEST(Preprocessor, DoublySelfIncludingFileIsBounded)
{
    cgfx::PreprocessorLimits limits;
    limits.maxIncludeCount = 200;
    const PreprocessResult result =
        preprocess("#include \"twice.cgh\"", {{"twice.cgh", "#include \"twice.cgh\"\n#include \"twice.cgh\""}},
                   limits);
    // Searched for rather than compared whole, because includes refused for their depth add errors
    // of their own.
    EXPECT_NE(result.listing.find("error C1012: more than 200 files included"), std::string::npos);
}

// The bound on preprocessed tokens grows with the input: text without
// macros never reaches it, expansion past it is refused.
TEST(Preprocessor, OutputIsBoundedBeyondTheInputSize)
{
    cgfx::PreprocessorLimits limits;
    limits.maxOutputTokens = 10;
    // 13 tokens pass the base of 10 without an error, because each byte of the source adds one to
    // the bound and a token takes at least one byte.
    const PreprocessResult plain = preprocess("a b c d e f g h i j\nk l m", {}, limits);
    EXPECT_EQ(plain.text, "a b c d e f g h i j k l m");
    EXPECT_EQ(plain.listing, "");

    const std::string expanding = "#define T a a a a a a a a a a\nT T T T T T\n";  // 42 bytes, 60 tokens
    const PreprocessResult expanded = preprocess(expanding, {}, limits);
    // 52 is the base of 10 plus the 42 bytes. Five T's make 50 tokens and fit; the sixth crosses
    // the bound.
    EXPECT_EQ(expanded.listing, "(2) : error C1014: preprocessed source exceeds 52 tokens\n");
}

// Macro calls nested in the arguments of others: the arguments held at once
// are bounded, and the call that crosses the bound is dropped whole.
TEST(Preprocessor, NestedMacroArgumentsAreBounded)
{
    cgfx::PreprocessorLimits limits;
    // With 2000 nested calls, the argument of the outermost one alone has 1999 * 3 + 1 = 5998
    // tokens, far above this bound.
    limits.maxHeldArgumentTokens = 1000;
    // This bound and the next are raised well above the 2000 levels used; at their defaults of 64
    // and 256 they could stop the run first with a C1013 error.
    limits.maxArgumentNesting = 1 << 20;
    limits.maxMacroDepth = 1 << 20;
    std::string source = "#define F(x) x\n";
    const int depth = 2000;
    for (int i = 0; i < depth; ++i) source += "F(";
    source += "1";
    for (int i = 0; i < depth; ++i) source += ")";
    source += "\nafter\n";
    const PreprocessResult result = preprocess(source, {}, limits);
    EXPECT_EQ(result.listing, "(2) : error C1018: macro arguments in progress exceed 1000 tokens (at 'F')\n");
    // The closing parentheses must go too: had only part of the call been dropped, they would show
    // up before "after".
    EXPECT_EQ(result.text, "after") << "the call is dropped, what follows is kept";
}

}  // namespace
