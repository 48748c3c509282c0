// A compile reads its tokens from the preprocessor while the preprocessor
// runs, and lets the tokens of each checked body go: the listing must still
// give the preprocessor's errors first, every body error at its own file and
// line, and the words that mean something only where they stand must be
// known wherever they first come.
#include <string>

#include "CgTestSupport.h"

namespace {

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// Many small functions before `body`, each with a body that is dropped.
std::string afterManyBodies(const std::string& body)
{
    std::string out;
    for (int i = 0; i < 300; ++i) out += "float g" + std::to_string(i) + "(float a) { return a * " + std::to_string(i) + "; }\n";
    return out + body;
}

int lineCount(const std::string& text)
{
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

class StreamedCompileTest : public CgTest {};

TEST_F(StreamedCompileTest, PreprocessorErrorsComeFirstThoughLaterInTheText)
{
    EXPECT_EQ(compile("float a = ;\n#error late\nfloat b = missing;\n"), nullptr);
    EXPECT_EQ(listing(),
              "(2) : error C1015: #error late\n"
              "(1) : error C1100: syntax error at token ';', expected an expression\n"
              "(3) : error C1200: undeclared identifier 'missing'\n");
}

// The names, calls and glstate members a body leaves to the globals are
// resolved after its tokens have gone: their file and line must stay.
TEST_F(StreamedCompileTest, ErrorsOfDroppedBodiesKeepTheirFileAndLine)
{
    const char* source =
        "float f0(float a) { return a + missing0; }\n"
        "#line 40 \"other.cgfx\"\n"
        "float f1(float a)\n"
        "{\n"
        "    float b = a;\n"
        "    return b *\n"
        "        missing1 + f0(a, a) + glstate.nope.x;\n"
        "}\n"
        "float used = f1(0);\n";
    EXPECT_EQ(compile(source), nullptr);
    EXPECT_EQ(listing(),
              "(1) : error C1200: undeclared identifier 'missing0'\n"
              "other.cgfx(44) : error C1200: undeclared identifier 'missing1'\n"
              "other.cgfx(44) : error C1207: no overload of 'f0' takes 2 arguments\n"
              "other.cgfx(44) : error C1200: 'glstate' has no member 'nope'\n");
}

// Files changed inside a dropped body: the tokens the checks keep, and those
// read past the body, name the file they came from.
TEST_F(StreamedCompileTest, FilesChangedInsideADroppedBody)
{
    const char* source =
        "float f0(float a) { return a; }\n"
        "float f1(float a)\n"
        "{\n"
        "#line 20 \"a.cgfx\"\n"
        "    return a *\n"
        "#line 30 \"b.cgfx\"\n"
        "        a;\n"
        "} float x = f1(1) + nope;\n"
        "float y = nope;\n";
    EXPECT_EQ(compile(source), nullptr);
    EXPECT_EQ(listing(),
              "b.cgfx(31) : error C1200: undeclared identifier 'nope'\n"
              "b.cgfx(32) : error C1200: undeclared identifier 'nope'\n");
}

// The tokens read past a body when it is dropped move down with their lines:
// errors on the short lines after it keep their own line.
TEST_F(StreamedCompileTest, TokensReadPastADroppedBodyKeepTheirLines)
{
    const char* source =
        "float f(float a) { return a; }\n"
        "float x = 1;\n"
        "float y = 2;\n"
        "float z = nope;\n"
        "float w = f(x) +;\n"
        "float v = f(y) + x;\n";
    EXPECT_EQ(compile(source), nullptr);
    EXPECT_EQ(listing(),
              "(5) : error C1100: syntax error at token ';', expected an expression\n"
              "(4) : error C1200: undeclared identifier 'nope'\n");
}

TEST_F(StreamedCompileTest, WordsFirstMetLateStillMeanWhatTheyMean)
{
    const std::string body =
        "float late(int i)\n{\n    precise float p = 1;\n    switch (i) {\n    case 1: p = g7(2); break;\n"
        "    default: break;\n    }\n    return p + glstate.material.shininess;\n}\nfloat used = late(1);\n";
    cgDestroyEffect(compileOk(afterManyBodies(body)));
}

TEST_F(StreamedCompileTest, BodyLeftOpenAtTheEndAfterManyBodies)
{
    const std::string source = afterManyBodies("float open(float a)\n{\n    return a;\n");
    EXPECT_EQ(compile(source), nullptr);
    EXPECT_EQ(listing(), "(" + std::to_string(lineCount(source) + 1) +
                             ") : error C1100: syntax error: unexpected end of file, expected '}'\n");
}

// The parser gives up after its bound of syntax errors; the preprocessor
// still runs to the end, and its errors are listed.
TEST_F(StreamedCompileTest, PreprocessorErrorsAfterTheParserGaveUp)
{
    EXPECT_EQ(compile(repeated("float a = ;\n", 510) + "#error tail\n"), nullptr);
    const std::string text = listing();
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "(511) : error C1015: #error tail\n");
    EXPECT_EQ(lineCount(text), 501);
}

TEST_F(StreamedCompileTest, ListingBoundCountsTheStagesTogether)
{
    // 600 #error lines and 500 syntax errors (the parser's bound): the
    // listing holds the 600 and 400 of the others, then counts the rest
    // from the first one left out.
    EXPECT_EQ(compile(repeated("float a = ;\n#error many\n", 600)), nullptr);
    const std::string text = listing();
    EXPECT_EQ(lineCount(text), 1001);
    EXPECT_EQ(text.substr(0, text.find('\n') + 1), "(2) : error C1015: #error many\n");
    EXPECT_NE(text.find("\n(799) : error C1100: syntax error at token ';', expected an expression\n"
                        "(801) : error C1999: too many errors, 100 more not listed\n"),
              std::string::npos)
        << text.substr(text.size() - 300);
}

}  // namespace
