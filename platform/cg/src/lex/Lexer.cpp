// Source text to tokens: line ends, spliced lines, comments, numbers, strings
// and punctuators.
#include "lex/Lexer.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "lex/TextHash.h"

namespace cgfx {

namespace {

enum CharClass : unsigned char {
    Other = 0,
    Blank = 1,
    IdentStart = 2,
    Digit = 4,
    LineEnd = 8,
    // Punctuators nextRun() reads itself: those that are always one byte,
    // and those that may be longer (punctuatorLength). '/' (a comment may
    // start) and '"' are neither.
    ShortPunct = 16,
    LongPunct = 32,
};

struct CharTable {
    unsigned char cls[256] = {};
    constexpr CharTable()
    {
        for (int c = 'a'; c <= 'z'; ++c) cls[c] = IdentStart;
        for (int c = 'A'; c <= 'Z'; ++c) cls[c] = IdentStart;
        cls[static_cast<unsigned char>('_')] = IdentStart;
        for (int c = '0'; c <= '9'; ++c) cls[c] = Digit;
        cls[static_cast<unsigned char>(' ')] = Blank;
        cls[static_cast<unsigned char>('\t')] = Blank;
        cls[static_cast<unsigned char>('\v')] = Blank;
        cls[static_cast<unsigned char>('\f')] = Blank;
        cls[static_cast<unsigned char>('\n')] = LineEnd;
        for (const char c : std::string_view("()[]{};,?~")) cls[static_cast<unsigned char>(c)] = ShortPunct;
        for (const char c : std::string_view("<>.=!*%^&|+-#:")) cls[static_cast<unsigned char>(c)] = LongPunct;
    }
};
constexpr CharTable charTable;

inline unsigned char classOf(char c) { return charTable.cls[static_cast<unsigned char>(c)]; }
inline bool isIdentChar(char c) { return (classOf(c) & (IdentStart | Digit)) != 0; }
inline bool isDigit(char c) { return classOf(c) == Digit; }
inline bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
inline bool isFloatSuffix(char c)
{
    return c == 'f' || c == 'F' || c == 'h' || c == 'H' || c == 'x' || c == 'X' || c == 'd' ||
           c == 'D';
}
inline bool isIntSuffix(char c)
{
    return c == 'u' || c == 'U' || c == 'i' || c == 'I' || c == 'l' || c == 'L' || c == 's' ||
           c == 'S' || c == 't' || c == 'T';
}

// A byte that can start a token or belongs to white space / comments.
inline bool startsToken(char c)
{
    if (classOf(c) != Other) return true;
    return std::strchr("{}()[];,:.?<>+-*/%!~&|^=#\"\n", c) != nullptr && c != '\0';
}

inline bool isSingleCharPunctuator(char c)
{
    switch (c) {
    case '(': case ')': case '[': case ']': case '{': case '}': case ';': case ',': case '?': case '~':
        return true;
    default:
        return false;
    }
}

// A byte that cannot begin white space or a comment.
inline bool startsWithoutBlank(char c) { return classOf(c) != Blank && c != '\n' && c != '/'; }

// How many of the eight bytes at `p` are spaces before the first other one
// (8 when all are).
inline std::size_t spacesAt(const char* p)
{
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    const std::uint64_t others = word ^ 0x2020202020202020ull;
    if (others == 0) return 8;
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(others)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(others)) / 8;
}

// The length of the punctuator at `p` (`left` bytes on, at least one), the
// longest that fits; 0 when no punctuator starts there. Only the punctuators
// that can be longer read the following bytes.
inline std::size_t punctuatorLength(const char* p, std::size_t left)
{
    auto following = [&](std::size_t k) { return k < left ? p[k] : '\0'; };
    const char c = p[0];
    switch (c) {
    case '(': case ')': case '[': case ']': case '{': case '}': case ';': case ',': case '?': case '~':
        return 1;
    case '<':
    case '>': {
        const char d = following(1);
        if (d == c) return following(2) == '=' ? 3 : 2;
        return d == '=' ? 2 : 1;
    }
    case '.':
        return following(1) == '.' && following(2) == '.' ? 3 : 1;
    case '=':
    case '!':
    case '*':
    case '/':
    case '%':
    case '^':
        return following(1) == '=' ? 2 : 1;
    case '&':
    case '|':
    case '+': {
        const char d = following(1);
        return d == c || d == '=' ? 2 : 1;
    }
    case '-': {
        const char d = following(1);
        return d == '-' || d == '=' || d == '>' ? 2 : 1;
    }
    case '#':
    case ':':
        return following(1) == c ? 2 : 1;
    default:
        return 0;
    }
}

bool needsCleaning(std::string_view text)
{
    if (text.find('\r') != std::string_view::npos) return true;
    for (std::size_t p = text.find('\\'); p != std::string_view::npos; p = text.find('\\', p + 1)) {
        if (p + 1 < text.size() && text[p + 1] == '\n') return true;
    }
    return false;
}

}  // namespace

Lexer::Lexer(std::string_view text, int file, Diagnostics& diagnostics, TextStore* texts)
    : _texts(texts ? texts : &_ownTexts), _file(file), _diagnostics(diagnostics)
{
    if (text.size() >= 3 && std::memcmp(text.data(), "\xEF\xBB\xBF", 3) == 0) text.remove_prefix(3);
    cleanLineEnds(text);
    std::size_t last = _text.size();
    while (last > 0 && isIdentChar(_text[last - 1])) --last;
    _wordsEndBefore = last > 0 ? last - 1 : 0;
}

void Lexer::cleanLineEnds(std::string_view text)
{
    if (!needsCleaning(text)) {
        _text = text;
        return;
    }
    std::string cleaned;
    cleaned.reserve(text.size());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const char c = text[i];
        if (c == '\r') {
            cleaned += '\n';
            i += (i + 1 < n && text[i + 1] == '\n') ? 2 : 1;
        } else if (c == '\\' && i + 1 < n && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
            std::size_t skip = 2;
            if (text[i + 1] == '\r' && i + 2 < n && text[i + 2] == '\n') skip = 3;
            _splices.push_back(cleaned.size());
            i += skip;
        } else {
            cleaned += c;
            ++i;
        }
    }
    _text = _texts->keep(std::move(cleaned));
}

int Lexer::currentLine()
{
    if (!_splices.empty()) {
        while (_spliceIndex < _splices.size() && _splices[_spliceIndex] <= _pos) ++_spliceIndex;
    }
    return 1 + _newlines + static_cast<int>(_spliceIndex);
}

int Lexer::line() { return currentLine(); }

void Lexer::report(int code, int line, const std::string& message)
{
    _diagnostics.error(SourceLocation{_file, line}, code, message);
}

void Lexer::skipBlockComment()
{
    const int startLine = currentLine();
    const std::size_t end = _text.find("*/", _pos + 2);
    const std::size_t stop = end == std::string_view::npos ? _text.size() : end + 2;
    _newlines += static_cast<int>(std::count(_text.begin() + static_cast<std::ptrdiff_t>(_pos),
                                             _text.begin() + static_cast<std::ptrdiff_t>(stop), '\n'));
    _pos = stop;
    if (end == std::string_view::npos) {
        report(Diagnostics::UnterminatedComment, startLine, "end of file inside a comment");
    }
}

// The hot loops below keep the text and the position in locals: a store to a
// member could alias the characters read, which would make the compiler
// reload everything on each character.
bool Lexer::skipBlanks()
{
    bool crossedLine = false;
    const char* const text = _text.data();
    const std::size_t size = _text.size();
    std::size_t pos = _pos;
    int newlines = 0;
    while (pos < size) {
        const char c = text[pos];
        if (classOf(c) == Blank) {
            ++pos;
        } else if (c == '\n') {
            ++pos;
            ++newlines;
            crossedLine = true;
        } else if (c == '/' && pos + 1 < size && text[pos + 1] == '/') {
            const std::size_t nl = _text.find('\n', pos);
            pos = nl == std::string_view::npos ? size : nl;
        } else if (c == '/' && pos + 1 < size && text[pos + 1] == '*') {
            _pos = pos;
            _newlines += newlines;
            newlines = 0;
            skipBlockComment();
            pos = _pos;
        } else {
            break;
        }
    }
    _pos = pos;
    _newlines += newlines;
    return crossedLine;
}

bool Lexer::atEndOfLine()
{
    const std::size_t before = _pos;
    const bool end = skipLineBlanks();
    if (_pos != before) _pendingSpace = true;
    return end;
}

bool Lexer::skipLineBlanks()
{
    while (!atEnd()) {
        const char c = _text[_pos];
        if (classOf(c) == Blank) {
            ++_pos;
        } else if (c == '/' && at(1) == '/') {
            const std::size_t nl = _text.find('\n', _pos);
            _pos = nl == std::string_view::npos ? _text.size() : nl;
        } else if (c == '/' && at(1) == '*') {
            skipBlockComment();
        } else {
            return c == '\n';
        }
    }
    return true;
}

Token Lexer::next()
{
    Token token;
    next(token);
    return token;
}

void Lexer::next(Token& token) { lexToken(token); }

void Lexer::lexOutOfLine(Token& token) { lexToken(token); }

// A token after which the reader of a run must look before the lexer reads
// on.
static inline bool stopsRun(const Token& token, std::uint64_t stopWords)
{
    if (token.kind == TokenKind::Identifier) return (stopWords & nameFilterBit(token.hash)) != 0;
    return token.kind == TokenKind::EndOfInput ||
           (token.startOfLine && token.kind == TokenKind::Punctuator && token.text[0] == '#');
}

// nextRun() where lines were spliced: every token as next() reads it.
std::size_t Lexer::nextRunSpliced(Token* out, std::size_t max, std::uint64_t stopWords, bool& stopped)
{
    std::size_t n = 0;
    stopped = false;
    while (n < max) {
        Token& token = out[n++];
        lexToken(token);
        if (stopsRun(token, stopWords)) {
            stopped = true;
            break;
        }
    }
    return n;
}

// Words and punctuators after plain blanks and line ends, the bulk of a
// source, are read here with the position and the line count in locals;
// anything else (comments, numbers, strings, spliced lines, stray bytes, the
// end) goes through lexToken() as next() would. Each kind of token read here
// is asked only the stopsRun() question that can be true of it.
std::size_t Lexer::nextRun(Token* out, std::size_t max, std::uint64_t stopWords, bool& stopped)
{
    if (!_splices.empty()) return nextRunSpliced(out, max, stopWords, stopped);
    const char* const text = _text.data();
    const std::size_t size = _text.size();
    const std::size_t wordsEnd = _wordsEndBefore;
    // Without spliced lines a line is 1 + the line ends before it: the
    // location the tokens carry counts the line ends as they come.
    std::size_t pos = _pos;
    bool lineStart = _lineStart;
    bool space = _pendingSpace;
    SourceLocation where{_file, 1 + _newlines};
    std::size_t n = 0;
    stopped = false;
    while (n < max) {
        Token& token = out[n++];
        const std::size_t blanksFrom = pos;
        while (pos < size) {
            const unsigned char cls = classOf(text[pos]);
            if ((cls & (Blank | LineEnd)) == 0) break;
            ++pos;
            if (cls == LineEnd) {
                ++where.line;
                lineStart = true;
                // Indentation: eight bytes at a time, up to the first that
                // is no space. Elsewhere blanks come one or two at a time.
                if (pos + 8 <= size && text[pos] == ' ') pos += spacesAt(text + pos);
            }
        }
        if (pos != blanksFrom) space = true;
        if (pos < size) {
            const char c = text[pos];
            const unsigned char cls = classOf(c);
            const std::size_t start = pos;
            const auto take = [&](TokenKind kind, std::size_t end, std::uint32_t hash) {
                token.kind = kind;
                token.startOfLine = lineStart;
                token.spaceBefore = space;
                token.noExpand = false;
                token.hash = hash;
                token.text = std::string_view(text + start, end - start);
                token.location = where;
                pos = end;
                lineStart = false;
                space = false;
            };
            if (cls == IdentStart) {
                std::size_t end = pos + 1;
                if (start < wordsEnd) {
                    while (isIdentChar(text[end])) ++end;
                } else {
                    while (end < size && isIdentChar(text[end])) ++end;
                }
                const std::uint32_t hash = textHash(std::string_view(text + start, end - start));
                take(TokenKind::Identifier, end, hash);
                if ((stopWords & nameFilterBit(hash)) != 0) {
                    stopped = true;
                    break;
                }
                continue;
            }
            if (cls & (ShortPunct | LongPunct)) {
                // '.' before a digit starts a number.
                if (c != '.' || pos + 1 >= size || !isDigit(text[pos + 1])) {
                    const bool directive = c == '#' && lineStart;
                    const std::size_t length = (cls & ShortPunct) ? 1 : punctuatorLength(text + pos, size - pos);
                    take(TokenKind::Punctuator, pos + length, 0);
                    if (directive) {
                        stopped = true;
                        break;
                    }
                    continue;
                }
            } else if (cls == Digit) {
                // Plain decimals (4, 0.5, 10.): anything that follows them
                // which could continue a number (a suffix, an exponent, 'x',
                // a second '.') is left to lexNumber(), and so are the
                // longer integers it checks for overflow.
                TokenKind kind = TokenKind::IntLiteral;
                std::size_t end = pos;
                while (end < size && isDigit(text[end])) ++end;
                if (end < size && text[end] == '.') {
                    kind = TokenKind::FloatLiteral;
                    ++end;
                    while (end < size && isDigit(text[end])) ++end;
                }
                if (!((end < size && (isIdentChar(text[end]) || text[end] == '.')) ||
                      (kind == TokenKind::IntLiteral && end - start > 9))) {
                    take(kind, end, textHash(std::string_view(text + start, end - start)));
                    continue;
                }
            }
        }
        _pos = pos;
        _newlines = where.line - 1;
        _lineStart = lineStart;
        _pendingSpace = space;
        lexOutOfLine(token);
        pos = _pos;
        where.line = 1 + _newlines;
        lineStart = _lineStart;
        space = false;  // lexToken() took it
        if (stopsRun(token, stopWords)) {
            stopped = true;
            break;
        }
    }
    _pos = pos;
    _newlines = where.line - 1;
    _lineStart = lineStart;
    _pendingSpace = space;
    return n;
}

inline void Lexer::lexToken(Token& token)
{
    // The text and the position are kept in locals between the stores to
    // `token`: the compiler cannot tell that those stores leave the lexer's
    // own fields alone, and would read them again after each one.
    const char* const text = _text.data();
    const std::size_t size = _text.size();
    bool space = _pendingSpace;
    _pendingSpace = false;
    token.noExpand = false;
    for (;;) {
        std::size_t pos = _pos;
        // Most tokens follow another token or a single blank directly.
        if (pos < size && classOf(text[pos]) == Blank) {
            ++pos;
            space = true;
        }
        _pos = pos;
        if (pos >= size || !startsWithoutBlank(text[pos])) {
            if (skipBlanks()) _lineStart = true;
            if (_pos != pos) space = true;
            pos = _pos;
        }
        token.location = SourceLocation{_file, currentLine()};
        token.spaceBefore = space;
        if (pos >= size) {
            token.kind = TokenKind::EndOfInput;
            token.text = {};
            token.hash = 0;
            token.startOfLine = true;
            return;
        }
        const char c = text[pos];
        if (classOf(c) == IdentStart) {
            lexIdentifier(token);
        } else if (isDigit(c) || (c == '.' && pos + 1 < size && isDigit(text[pos + 1]))) {
            lexNumber(token);
        } else if (isSingleCharPunctuator(c)) {
            // ( ) [ ] { } ; , ? ~ are never the start of a longer punctuator.
            token.kind = TokenKind::Punctuator;
            token.text = std::string_view(text + pos, 1);
            token.hash = 0;
            _pos = pos + 1;
        } else if (c == '"') {
            lexString(token);
        } else if (!lexPunctuator(token)) {
            reportStrayBytes();
            space = true;
            continue;
        }
        token.startOfLine = _lineStart;
        _lineStart = false;
        return;
    }
}

void Lexer::reportStrayBytes()
{
    const int where = currentLine();
    const unsigned char first = static_cast<unsigned char>(_text[_pos]);
    while (!atEnd() && !startsToken(_text[_pos])) ++_pos;
    if (_reportErrors) {
        char message[64];
        std::snprintf(message, sizeof message, "invalid character 0x%02X in the source", first);
        report(Diagnostics::InvalidCharacter, where, message);
    }
}

void Lexer::lexIdentifier(Token& token)
{
    const char* const text = _text.data();
    const std::size_t size = _text.size();
    const std::size_t start = _pos;
    std::size_t pos = start + 1;  // the caller saw the first character
    if (start < _wordsEndBefore) {
        while (isIdentChar(text[pos])) ++pos;
    } else {
        while (pos < size && isIdentChar(text[pos])) ++pos;
    }
    _pos = pos;
    token.kind = TokenKind::Identifier;
    token.text = slice(start, pos);
    token.hash = textHash(token.text);
}

void Lexer::skipDigits()
{
    const char* const text = _text.data();
    const std::size_t size = _text.size();
    std::size_t pos = _pos;
    while (pos < size && isDigit(text[pos])) ++pos;
    _pos = pos;
}

void Lexer::lexNumber(Token& token)
{
    const std::size_t start = _pos;
    token.kind = TokenKind::IntLiteral;
    if (at(0) == '0' && (at(1) == 'x' || at(1) == 'X')) {
        _pos += 2;
        const std::size_t digits = _pos;
        while (!atEnd() && isHexDigit(_text[_pos])) ++_pos;
        if (_pos == digits) {
            report(Diagnostics::MalformedNumber, token.location.line,
                   "hexadecimal constant without digits");
        }
        if (_pos - digits > 8) reportOverflow(_text.substr(digits, _pos - digits), 16, token.location.line);
        for (int n = 0; n < 2 && isIntSuffix(at(0)); ++n) ++_pos;
        token.text = slice(start, _pos);
        token.hash = textHash(token.text);
        return;
    }
    skipDigits();
    if (at(0) == '.') {
        token.kind = TokenKind::FloatLiteral;
        ++_pos;
        skipDigits();
    }
    if (at(0) == 'e' || at(0) == 'E') {
        std::size_t digits = 1;
        if (at(1) == '+' || at(1) == '-') digits = 2;
        if (isDigit(at(digits))) {
            token.kind = TokenKind::FloatLiteral;
            _pos += digits;
            skipDigits();
        } else if (digits == 2 || !isIdentChar(at(1))) {
            report(Diagnostics::MalformedNumber, token.location.line,
                   "exponent without digits in a floating-point constant");
            _pos += digits;
            token.kind = TokenKind::FloatLiteral;
        }
    }
    const std::size_t digitsEnd = _pos;
    if (isFloatSuffix(at(0))) {
        token.kind = TokenKind::FloatLiteral;
        ++_pos;
    } else if (isIntSuffix(at(0))) {
        ++_pos;
        if (isIntSuffix(at(0))) ++_pos;
    }
    if (token.kind == TokenKind::IntLiteral && digitsEnd - start > 9)
        reportOverflow(_text.substr(start, digitsEnd - start), 10, token.location.line);
    token.text = slice(start, _pos);
    token.hash = textHash(token.text);
}

void Lexer::reportOverflow(std::string_view digits, int base, int line)
{
    // Like other stray text, a literal in a skipped conditional group is not
    // an error.
    if (!_reportErrors) return;
    if (base == 10 && digits.size() > 1 && digits[0] == '0') base = 8;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        if (value > 0xFFFFFFFFu) {
            report(Diagnostics::MalformedNumber, line, "integer constant overflow");
            return;
        }
    }
}

void Lexer::lexString(Token& token)
{
    token.kind = TokenKind::StringLiteral;
    const std::size_t start = ++_pos;
    bool closed = false;
    bool escaped = false;
    while (!atEnd()) {
        const char c = _text[_pos];
        if (c == '"') {
            closed = true;
            break;
        }
        if (c == '\n') break;
        if (c == '\\' && (at(1) == '"' || at(1) == '\\')) {
            escaped = true;
            ++_pos;
        }
        ++_pos;
    }
    const std::string_view raw = _text.substr(start, _pos - start);
    if (closed) ++_pos;
    token.text = escaped ? decodeEscapes(raw) : raw;
    token.hash = textHash(token.text);
    if (!closed && _reportErrors) {
        report(Diagnostics::UnterminatedString, token.location.line,
               "newline or end of file inside a string");
    }
}

std::string_view Lexer::decodeEscapes(std::string_view raw)
{
    std::string text;
    text.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) ++i;
        text += raw[i];
    }
    return _texts->copy(text);
}

bool Lexer::lexPunctuator(Token& token)
{
    // Called with at least one character left. The one-character ones
    // (isSingleCharPunctuator) are lexed by next() before it comes here.
    const char* const p = _text.data() + _pos;
    const std::size_t length = punctuatorLength(p, _text.size() - _pos);
    if (length == 0) return false;
    token.kind = TokenKind::Punctuator;
    token.text = std::string_view(p, length);
    token.hash = 0;
    _pos += length;
    return true;
}

bool Lexer::readAngleHeaderName(std::string& name, bool& closed)
{
    if (atEndOfLine() || at(0) != '<') return false;
    const std::size_t start = ++_pos;
    while (!atEnd() && _text[_pos] != '>' && _text[_pos] != '\n') ++_pos;
    name.assign(_text.data() + start, _pos - start);
    closed = !atEnd() && _text[_pos] == '>';
    if (closed) ++_pos;
    return true;
}

std::string Lexer::readRestOfLine()
{
    atEndOfLine();
    const std::size_t start = _pos;
    std::size_t nl = _text.find('\n', _pos);
    if (nl == std::string_view::npos) nl = _text.size();
    _pos = nl;
    std::size_t end = nl;
    while (end > start && classOf(_text[end - 1]) == Blank) --end;
    return std::string(_text.substr(start, end - start));
}

std::vector<Token> Lexer::tokenizeAll()
{
    std::vector<Token> tokens;
    tokens.reserve(_text.size() / 2 + 1);
    for (;;) {
        tokens.push_back(next());
        if (tokens.back().kind == TokenKind::EndOfInput) return tokens;
    }
}

std::string Lexer::spelling(const Token& token)
{
    if (token.kind != TokenKind::StringLiteral) return std::string(token.text);
    // Only a backslash that would otherwise read as an escape is doubled, so
    // that the spelling lexes back to the same text.
    const std::string_view text = token.text;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool escapesNext = c == '\\' && (i + 1 == text.size() || text[i + 1] == '"' || text[i + 1] == '\\');
        if (c == '"' || escapesNext) out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

}  // namespace cgfx
