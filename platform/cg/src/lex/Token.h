#pragma once

#include <cstdint>
#include <string_view>

namespace cgfx {

// Where a token came from: an index into the source-file table of the
// compilation (0 is the effect source as given) and a line, both as the
// listing reports them (after #line).
struct SourceLocation {
    int file = 0;
    int line = 1;
};

enum class TokenKind : std::uint8_t {
    Identifier,   // names and keywords alike; the parser tells them apart
    IntLiteral,   // 12, 0x1F, 07, with suffixes kept in the text
    FloatLiteral, // 1.0, .5f, 1e-3, 2.h
    StringLiteral,// text holds the contents without quotes, escapes decoded
    Punctuator,   // operators and punctuation: text holds it ("<<=", "{", ...)
    EndOfInput,
};

struct Token {
    TokenKind kind = TokenKind::EndOfInput;
    // First token of a source line (directives start with such a '#').
    bool startOfLine = false;
    // White space or a comment came before the token (kept for # in macros).
    bool spaceBefore = false;
    // A macro name that must not be expanded again (it was met inside its
    // own expansion, as in C).
    bool noExpand = false;
    // textHash(text) for the words and literals the lexer reads, 0 where it
    // was not made (a token made from other tokens: its reader hashes the
    // text). Whoever changes the text of a token clears it.
    std::uint32_t hash = 0;
    // A view into the source, or into the compilation's TextStore for texts
    // that macros and escape decoding make.
    std::string_view text;
    SourceLocation location;
};

}  // namespace cgfx
