#include "parse/TokenView.h"

#include "check/Catalogue.h"

namespace cgfx {

TokenView::TokenView(const std::vector<Token>& tokens) : _tokens(&tokens)
{
    _lexemes.resize(tokens.size());
    _ids.reserve(tokens.size() / 4 + 64);
    int depth = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        Lexeme& l = _lexemes[i];
        l.kind = t.kind;
        if (t.kind == TokenKind::Identifier) {
            l.name = intern(t.text);
            l.keyword = _keywords[static_cast<std::size_t>(l.name)];
        } else if (t.kind == TokenKind::Punctuator) {
            l.punct = punctOf(t.text);
            if (l.punct == Punct::RBrace && depth > 0) --depth;
        }
        l.depth = depth;
        if (l.punct == Punct::LBrace) ++depth;
    }
}

int TokenView::find(std::string_view text) const
{
    auto it = _ids.find(text);
    return it == _ids.end() ? -1 : it->second;
}

int TokenView::intern(std::string_view text)
{
    auto [it, inserted] = _ids.emplace(text, static_cast<int>(_names.size()));
    if (inserted) {
        _names.push_back(text);
        _builtinTypes.push_back(findBuiltinTypeName(text));
        _keywords.push_back(keywordOf(text));
    }
    return it->second;
}

}  // namespace cgfx
