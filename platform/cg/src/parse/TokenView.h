#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ast/Type.h"
#include "front/Token.h"
#include "parse/Keywords.h"

namespace cgfx {

// What the parser needs of each token, computed once: its punctuator or
// keyword, an interned name id for words, and its brace depth (used to
// resynchronise after a syntax error).
struct Lexeme {
    TokenKind kind = TokenKind::EndOfInput;
    Punct punct = Punct::None;
    Keyword keyword = Keyword::None;
    int name = -1;   // interned id of a word (identifier or keyword)
    int depth = 0;   // number of open braces before this token
};

// The token list must end with an EndOfInput token.
class TokenView {
public:
    explicit TokenView(const std::vector<Token>& tokens);

    int size() const { return static_cast<int>(_lexemes.size()); }
    const Token& token(int i) const { return (*_tokens)[static_cast<std::size_t>(clamp(i))]; }
    Lexeme& lex(int i) { return _lexemes[static_cast<std::size_t>(clamp(i))]; }
    const Lexeme& lex(int i) const { return _lexemes[static_cast<std::size_t>(clamp(i))]; }
    std::string_view text(int i) const { return token(i).text; }
    SourceLocation location(int i) const { return token(i).location; }

    int nameCount() const { return static_cast<int>(_names.size()); }
    std::string_view name(int id) const { return _names[static_cast<std::size_t>(id)]; }
    // The built-in type a name stands for (float4, sampler2DARRAY, ...), or null.
    const TypeRef* builtinType(int id) const { return _builtinTypes[static_cast<std::size_t>(id)]; }
    // Id of a name, -1 when no token carries it.
    int find(std::string_view text) const;
    // Interns a name that may not appear among the tokens (e.g. "length").
    int intern(std::string_view text);

private:
    int clamp(int i) const { return i < 0 ? 0 : (i >= size() ? size() - 1 : i); }

    const std::vector<Token>* _tokens;
    std::vector<Lexeme> _lexemes;
    std::vector<std::string_view> _names;
    std::vector<const TypeRef*> _builtinTypes;
    std::vector<Keyword> _keywords;
    // Open-addressing table of the names: hash and id per slot (id -1: free).
    struct Slot {
        std::uint32_t hash = 0;
        int id = -1;
    };
    std::vector<Slot> _slots;
    void grow();
    // A name met for the first time: kept out of line so that the lookup of
    // known names stays small.
    [[gnu::noinline]] int addName(std::string_view text, std::uint32_t hash, std::size_t slot);
};

}  // namespace cgfx
