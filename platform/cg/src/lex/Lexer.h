#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "front/Diagnostics.h"
#include "front/FrontExport.h"
#include "front/TextStore.h"
#include "lex/Token.h"

namespace cgfx {

// Source text -> tokens. Lines end with LF, CRLF or a lone CR; a backslash at
// the end of a line joins it with the next; comments count as white space.
// Any byte is tolerated: bytes that cannot start a token are reported once per
// run and skipped. Token lines are the physical lines where the tokens start;
// the file index is the one given (the preprocessor adds #line offsets).
//
// String literals keep every character between the quotes except that \" is
// a quote and \\ one backslash; any other backslash stays as written, so
// Windows paths such as "C:\textures\wood.dds" come through unchanged.
class CGFX_FRONT_API Lexer {
public:
    // Token texts view `text`, or `texts` where the lexer makes them (the
    // text with CRs and line splices removed, strings with escapes): both
    // must outlive the tokens. Without a store the lexer keeps its own, and
    // its tokens live no longer than the lexer.
    Lexer(std::string_view text, int file, Diagnostics& diagnostics, TextStore* texts = nullptr);

    // The next token; EndOfInput at the end (and on every call after).
    Token next();
    // The same, written over `token` (saves a move per token in hot loops).
    void next(Token& token);
    // Up to `max` tokens into `out` (at least one), as next() would give
    // them; returns how many. Stops early after a token that a reader of
    // tokens must look at before the lexer reads on: the end of input, a '#'
    // that starts a line (a directive may follow), and a word whose
    // nameFilterBit() is set in `stopWords` (a macro name, say). `stopped`
    // tells whether the last token is one of those.
    std::size_t nextRun(Token* out, std::size_t max, std::uint64_t stopWords, bool& stopped);

    // Skips blanks and comments up to the end of the current line; true when
    // the line has no further token (directives read up to there).
    bool atEndOfLine();

    // After "#include": reads a <name> header name when the next thing on the
    // line is '<'. Returns false (reading nothing) otherwise; `closed` tells
    // whether the '>' was found before the end of the line.
    bool readAngleHeaderName(std::string& name, bool& closed);

    // The raw text of the rest of the line, without surrounding blanks (for
    // #error).
    std::string readRestOfLine();

    // The physical line at the current position.
    int line();
    // The file index the tokens carry.
    int file() const { return _file; }

    // Errors about stray characters and unterminated strings are not
    // reported while skipping a conditional group.
    void setReportErrors(bool report) { _reportErrors = report; }

    // Every token up to and including EndOfInput.
    std::vector<Token> tokenizeAll();

    // The text that lexes back to `token` (string literals quoted again).
    static std::string spelling(const Token& token);

private:
    CGFX_FRONT_HIDDEN void cleanLineEnds(std::string_view text);
    [[gnu::always_inline]] inline void lexToken(Token& token);
    // lexToken() for nextRun(), whose loop keeps its registers for the
    // tokens it reads itself.
    [[gnu::noinline]] CGFX_FRONT_HIDDEN void lexOutOfLine(Token& token);
    CGFX_FRONT_HIDDEN std::size_t nextRunSpliced(Token* out, std::size_t max, std::uint64_t stopWords, bool& stopped);
    CGFX_FRONT_HIDDEN int currentLine();
    CGFX_FRONT_HIDDEN bool skipBlanks();      // true when a line end was crossed
    CGFX_FRONT_HIDDEN bool skipLineBlanks();  // stops before a line end; true there or at the end
    CGFX_FRONT_HIDDEN void skipBlockComment();
    CGFX_FRONT_HIDDEN void lexIdentifier(Token& token);
    CGFX_FRONT_HIDDEN void lexNumber(Token& token);
    CGFX_FRONT_HIDDEN void skipDigits();
    CGFX_FRONT_HIDDEN void lexString(Token& token);
    CGFX_FRONT_HIDDEN std::string_view decodeEscapes(std::string_view raw);
    CGFX_FRONT_HIDDEN void reportOverflow(std::string_view digits, int base, int line);
    CGFX_FRONT_HIDDEN bool lexPunctuator(Token& token);
    CGFX_FRONT_HIDDEN void reportStrayBytes();
    CGFX_FRONT_HIDDEN void report(int code, int line, const std::string& message);

    char at(std::size_t offset) const
    {
        return _pos + offset < _text.size() ? _text[_pos + offset] : '\0';
    }
    bool atEnd() const { return _pos >= _text.size(); }
    // The text in [begin, end), both within the text (no checks, unlike substr).
    std::string_view slice(std::size_t begin, std::size_t end) const
    {
        return std::string_view(_text.data() + begin, end - begin);
    }

    TextStore _ownTexts;
    TextStore* _texts;
    std::string_view _text;         // line ends made LF, splices removed
    std::vector<std::size_t> _splices;  // offsets where a spliced line break was removed
    std::size_t _pos = 0;
    // A word or a number that starts before this offset ends before it too
    // (the byte there cannot continue one): its characters are read without
    // a check for the end of the text.
    std::size_t _wordsEndBefore = 0;
    std::size_t _spliceIndex = 0;
    int _newlines = 0;
    int _file = 0;
    bool _lineStart = true;
    bool _pendingSpace = false;  // atEndOfLine skipped blanks before the next token
    bool _reportErrors = true;
    Diagnostics& _diagnostics;
};

}  // namespace cgfx
