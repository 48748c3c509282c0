#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "front/Diagnostics.h"
#include "front/TextStore.h"
#include "lex/Token.h"
#include "preprocess/MacroTable.h"
#include "preprocess/Preprocessor.h"

namespace cgfx {

// Where the expander reads unexpanded tokens from: the open source files (with
// directives already handled) or a list of tokens. Returns EndOfInput at the
// end, and again on every later call.
class TokenSource {
public:
    virtual ~TokenSource() = default;
    virtual void next(Token& out) = 0;
};

class TokenListSource : public TokenSource {
public:
    explicit TokenListSource(std::vector<Token> tokens);
    void next(Token& out) override;

private:
    std::vector<Token> _tokens;
    std::size_t _pos = 0;
    SourceLocation _end;
};

// Counters shared by every expander of one preprocessing run, so that nested
// argument pre-scans count against the same bounds.
struct ExpansionBudget {
    int depth = 0;                  // open macro contexts plus nested pre-scans
    int prescanDepth = 0;           // nested pre-scans alone
    std::size_t producedTokens = 0; // replacement tokens made so far
    // Argument tokens of the macro calls being collected or expanded: a call
    // nested in the argument of another holds its own copy of what is left
    // of that argument, so deep nesting would hold the text many times over.
    std::size_t heldArgumentTokens = 0;
    bool exhausted = false;         // a bound was hit: expand nothing more
};

// C macro expansion: object- and function-like macros, argument pre-scan,
// # and ##, rescanning with the expanding macro disabled (a macro met inside
// its own expansion is painted and never expanded again). Every bound that is
// exceeded is reported once and stops further expansion, never the run.
class MacroExpander {
public:
    MacroExpander(MacroTable& macros, Diagnostics& diagnostics, const PreprocessorLimits& limits,
                  ExpansionBudget& budget, TextStore& texts);
    ~MacroExpander();
    MacroExpander(const MacroExpander&) = delete;
    MacroExpander& operator=(const MacroExpander&) = delete;

    // The next fully expanded token from `source`; false at its end.
    bool next(TokenSource& source, Token& out)
    {
        for (;;) {
            if (_contexts.empty() && _pushedBack.empty()) source.next(out);
            else readRaw(source, out);
            if (out.kind != TokenKind::Identifier) return out.kind != TokenKind::EndOfInput;
            if (out.noExpand || _budget.exhausted || _macros.empty()) return true;
            if (!startExpansion(source, out)) return true;
        }
    }

    // No expansion is open and no token was given back: the next token comes
    // from the source.
    bool idle() const { return _contexts.empty() && _pushedBack.empty(); }

    // Expands a whole token list (the operands of #if, #include, #line).
    std::vector<Token> expandList(std::vector<Token> tokens);

private:
    struct Context {
        std::shared_ptr<Macro> macro;
        std::vector<Token> tokens;
        std::size_t pos = 0;
    };
    using Arguments = std::vector<std::vector<Token>>;

    void readRaw(TokenSource& source, Token& out);
    // `name` is an identifier just read: when it is a macro that can expand
    // here, pushes its expansion and returns true; otherwise leaves the token
    // as it must be output (painted when the macro is disabled).
    bool startExpansion(TokenSource& source, Token& name);
    void unread(Token token);
    void popContext();
    bool collectArguments(TokenSource& source, const Macro& macro, const Token& name,
                          Arguments& arguments);
    std::vector<Token> substitute(const Macro& macro, const Arguments& arguments,
                                  const Token& name, bool& tooLarge);
    bool paste(Token& left, const Token& right);
    bool withinBounds(const Token& name, std::size_t tokens);
    bool enterNesting(const Token& where);

    MacroTable& _macros;
    Diagnostics& _diagnostics;
    const PreprocessorLimits& _limits;
    ExpansionBudget& _budget;
    TextStore& _texts;
    std::vector<Context> _contexts;
    std::vector<Token> _pushedBack;
};

}  // namespace cgfx
