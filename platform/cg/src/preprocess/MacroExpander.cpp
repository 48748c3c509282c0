// Macro expansion: object- and function-like macros, # and ##, within the
// expansion budgets.
#include "preprocess/MacroExpander.h"

#include "lex/Lexer.h"

namespace cgfx {

namespace {

bool isPunctuator(const Token& token, const char* text)
{
    return token.kind == TokenKind::Punctuator && token.text == text;
}

// Joins the spellings of the argument as written, with one space wherever there was white space
// between tokens and none in front: a   + b becomes "a + b". The text is copied to the store
// because tokens hold only views.
Token stringify(const std::vector<Token>& argument, const Token& hash, TextStore& texts)
{
    Token result;
    result.kind = TokenKind::StringLiteral;
    result.location = hash.location;
    std::string text;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        if (i > 0 && argument[i].spaceBefore) text += ' ';
        text += Lexer::spelling(argument[i]);
    }
    result.text = texts.copy(text);
    return result;
}

}  // namespace

TokenListSource::TokenListSource(std::vector<Token> tokens) : _tokens(std::move(tokens))
{
    // The end of the list is reported at its last token, so an error such as an unterminated call
    // has a place to point to.
    if (!_tokens.empty()) _end = _tokens.back().location;
}

void TokenListSource::next(Token& out)
{
    if (_pos < _tokens.size()) {
        // Tokens are moved out, so the list can be read only once.
        out = std::move(_tokens[_pos++]);
        return;
    }
    out = Token();
    out.location = _end;
}

MacroExpander::MacroExpander(MacroTable& macros, Diagnostics& diagnostics,
                             const PreprocessorLimits& limits, ExpansionBudget& budget,
                             TextStore& texts)
    : _macros(macros), _diagnostics(diagnostics), _limits(limits), _budget(budget), _texts(texts)
{
}

// Contexts still open have disabled macros in the shared table and count in the shared depth.
// Popping them undoes both.
MacroExpander::~MacroExpander()
{
    while (!_contexts.empty()) popContext();
}

// The macro can expand again as soon as its replacement has been used up, so a later use of its
// name is a new call.
void MacroExpander::popContext()
{
    _contexts.back().macro->disabled = false;
    _contexts.pop_back();
    --_budget.depth;
}

// Reads without expanding: first the open contexts from the innermost outwards, then tokens given
// back, then the source. Finished contexts are popped on the way, so a function-like name that
// ends a replacement can find its "(" in the text after it.
void MacroExpander::readRaw(TokenSource& source, Token& out)
{
    while (!_contexts.empty()) {
        Context& context = _contexts.back();
        if (context.pos < context.tokens.size()) {
            out = std::move(context.tokens[context.pos++]);
            return;
        }
        popContext();
    }
    if (!_pushedBack.empty()) {
        out = std::move(_pushedBack.back());
        _pushedBack.pop_back();
        return;
    }
    source.next(out);
}

// Gives back the token just read: it came from the innermost open context
// when there is one (readRaw only reads further out once all are done).
void MacroExpander::unread(Token token)
{
    if (!_contexts.empty() && _contexts.back().pos > 0) {
        Context& context = _contexts.back();
        context.tokens[--context.pos] = std::move(token);
        return;
    }
    _pushedBack.push_back(std::move(token));
}

// Returns true when the name has been consumed, which includes a faulty call that is dropped with
// nothing pushed. The caller then simply reads the next token.
bool MacroExpander::startExpansion(TokenSource& source, Token& name)
{
    std::shared_ptr<Macro> macro = _macros.find(name.text);
    if (!macro) return false;
    if (macro->disabled) {
        // The mark stays on the token itself, so the name remains unexpanded even when it is read
        // again after the macro has been enabled.
        name.noExpand = true;
        return false;
    }
    Arguments arguments;
    // The call's arguments count against the budget for as long as they live.
    struct Release {
        ExpansionBudget& budget;
        const Arguments& arguments;
        ~Release()
        {
            // Runs on every return. After a successful expansion the arguments are no longer
            // needed, since the replacement holds its own copies.
            for (const auto& argument : arguments) budget.heldArgumentTokens -= argument.size();
        }
    } release{_budget, arguments};
    if (macro->functionLike) {
        Token following;
        readRaw(source, following);
        // A function-like name without "(" is an ordinary identifier. The token read to find that
        // out must go back, or it would be lost from the output.
        if (!isPunctuator(following, "(")) {
            unread(std::move(following));
            return false;
        }
        // A call with wrong arguments is reported and dropped.
        if (!collectArguments(source, *macro, name, arguments)) return true;
    }
    bool tooLarge = false;
    std::vector<Token> replacement = substitute(*macro, arguments, name, tooLarge);
    // A replacement cut short by substitute() may look small enough, so a size just over the limit
    // is passed to make the check fail and report it.
    if (!withinBounds(name, tooLarge ? _limits.maxExpandedTokens + 1 : replacement.size())) {
        name.noExpand = true;
        return false;
    }
    // Disabled only now, after the arguments were pre-scanned in substitute(): in f(f(1)) the
    // inner call is expanded first, while f is still enabled.
    macro->disabled = true;
    ++_budget.depth;
    _contexts.push_back(Context{std::move(macro), std::move(replacement), 0});
    return true;
}

// Reads up to the matching ")", the opening one having been read by the caller. Commas split
// arguments only outside nested parentheses: f(a,(b,c)) has the two arguments a and (b,c).
bool MacroExpander::collectArguments(TokenSource& source, const Macro& macro, const Token& name,
                                     Arguments& arguments)
{
    arguments.assign(1, {});
    int depth = 0;
    bool tooLarge = false;  // past the bound: the call is read to its end and dropped
    for (;;) {
        Token token;
        readRaw(source, token);
        if (token.kind == TokenKind::EndOfInput) {
            _diagnostics.error(name.location, Diagnostics::MacroCall,
                               "unterminated call of macro '" + macro.name + "'");
            // The end goes back so that next() meets it again and finishes normally.
            unread(std::move(token));
            return false;
        }
        if (token.kind == TokenKind::Punctuator) {
            if (token.text == "(") {
                ++depth;
            } else if (token.text == ")") {
                if (depth == 0) break;
                --depth;
            } else if (token.text == "," && depth == 0) {
                if (!tooLarge) arguments.emplace_back();
                continue;
            }
        }
        if (tooLarge) continue;
        // Counts across all calls in progress, nested pre-scans included, not for this call alone.
        if (++_budget.heldArgumentTokens > _limits.maxHeldArgumentTokens) {
            _diagnostics.error(name.location, Diagnostics::ArgumentsTooLarge,
                               "macro arguments in progress exceed " + std::to_string(_limits.maxHeldArgumentTokens) +
                                   " tokens (at '" + std::string(name.text) + "')");
            _budget.exhausted = true;
            tooLarge = true;
            continue;
        }
        arguments.back().push_back(std::move(token));
    }
    if (tooLarge) return false;
    const std::size_t expected = macro.parameters.size();
    // Collecting starts with one empty argument, so f() arrives here with one. That means no
    // argument for a macro without parameters, but one empty argument for a macro with a single
    // parameter.
    if (expected == 0 && arguments.size() == 1 && arguments[0].empty()) arguments.clear();
    if (arguments.size() != expected) {
        _diagnostics.error(name.location, Diagnostics::MacroCall,
                           std::string(arguments.size() > expected ? "too many" : "not enough") +
                               " arguments in call of macro '" + macro.name + "'");
        return false;
    }
    return true;
}

// Walks the body once, copying plain tokens and putting arguments in place of parameters. It
// relies on parameterIndex running parallel to body and on the argument count having been checked.
std::vector<Token> MacroExpander::substitute(const Macro& macro, const Arguments& arguments,
                                             const Token& name, bool& tooLarge)
{
    tooLarge = false;
    const std::vector<Token>& body = macro.body;
    // Each argument is pre-scanned at its first use outside # and ##, and the result is kept. A
    // parameter used several times thus expands, and counts against the budget, once.
    std::vector<std::vector<Token>> expanded(arguments.size());
    std::vector<bool> isExpanded(arguments.size(), false);
    std::vector<Token> out;
    out.reserve(body.size());
    // A body that repeats a long argument must not build a list past the
    // expansion bound before the bound is checked.
    const std::size_t room = _limits.maxExpandedTokens > _budget.producedTokens
                                 ? _limits.maxExpandedTokens - _budget.producedTokens
                                 : 0;
    auto fits = [&](const std::vector<Token>& into, std::size_t more) {
        // The right operand of ## is gathered in a list of its own, so both lists count: with 6
        // tokens in out and 2 in the other, 3 more need room for 11.
        const std::size_t held = (&into == &out ? 0 : into.size()) + out.size();
        if (held + more <= room) return true;
        tooLarge = true;
        return false;
    };

    // Appends the operand at body[i] and moves i past it. An operand of ##
    // takes its argument as written; elsewhere the argument is fully
    // expanded first.
    auto appendOperand = [&](std::size_t& i, bool besidePaste, std::vector<Token>& into) {
        const Token& token = body[i];
        // In an object-like macro "#" has no special meaning and is copied like any other token.
        if (macro.functionLike && isPunctuator(token, "#") && i + 1 < body.size() &&
            macro.parameterIndex[i + 1] >= 0) {
            into.push_back(stringify(arguments[static_cast<std::size_t>(macro.parameterIndex[i + 1])], token, _texts));
            i += 2;
            return;
        }
        const int parameter = macro.parameterIndex[i];
        if (parameter < 0) {
            into.push_back(token);
            ++i;
            return;
        }
        const auto p = static_cast<std::size_t>(parameter);
        const bool raw = besidePaste || (i + 1 < body.size() && isPunctuator(body[i + 1], "##"));
        if (raw) {
            if (fits(into, arguments[p].size()))
                into.insert(into.end(), arguments[p].begin(), arguments[p].end());
        } else {
            if (!isExpanded[p]) {
                expanded[p] = expandList(arguments[p]);
                isExpanded[p] = true;
            }
            if (fits(into, expanded[p].size()))
                into.insert(into.end(), expanded[p].begin(), expanded[p].end());
        }
        ++i;
    };

    // Set when the operand before a ## gave no tokens. The paste would otherwise join the right
    // side to an unrelated earlier token: for the body a x##y with x empty and y as 1, the result
    // is a 1 and not a1.
    bool leftEmpty = false;
    for (std::size_t i = 0; i < body.size() && !tooLarge;) {
        // Only a ## written in the body pastes. One that arrives through an argument is an
        // ordinary token, because the loop looks at body tokens alone.
        if (i > 0 && isPunctuator(body[i], "##") && i + 1 < body.size()) {
            ++i;
            std::vector<Token> right;
            appendOperand(i, true, right);
            if (leftEmpty) {
                out.insert(out.end(), right.begin(), right.end());
            } else if (!right.empty()) {
                // Only the tokens that touch are joined: x##y with a b and c d gives a bc d. When
                // they do not form one token, both are kept side by side.
                if (!paste(out.back(), right.front())) out.push_back(right.front());
                out.insert(out.end(), right.begin() + 1, right.end());
            }
            // In a chain such as x##y##z the left side stays empty only while every operand so far
            // was empty.
            leftEmpty = leftEmpty && right.empty();
            continue;
        }
        const std::size_t before = out.size();
        appendOperand(i, false, out);
        leftEmpty = out.size() == before;
    }

    // Errors in the replacement are reported where the macro was called, not where its body was
    // written.
    for (Token& token : out) {
        token.location = name.location;
        token.startOfLine = false;
    }
    if (!out.empty()) out.front().spaceBefore = name.spaceBefore;
    return out;
}

// Lexes the joined spelling again: + and = give +=. The joined text lives in the store because the
// new token views it.
bool MacroExpander::paste(Token& left, const Token& right)
{
    const std::string_view text = _texts.copy(Lexer::spelling(left) + Lexer::spelling(right));
    // The lexer's own complaints go to a scratch list, so a bad paste is reported once, in terms
    // of the two operands.
    Diagnostics scratch;
    Lexer lexer(text, 0, scratch, &_texts);
    std::vector<Token> tokens = lexer.tokenizeAll();
    // A valid paste yields exactly two entries, the token and the end of the input.
    if (tokens.size() != 2 || scratch.hasErrors()) {
        _diagnostics.error(left.location, Diagnostics::MacroCall,
                           "pasting \"" + Lexer::spelling(left) + "\" and \"" +
                               Lexer::spelling(right) + "\" does not give a valid token");
        return false;
    }
    Token& pasted = tokens.front();
    pasted.location = left.location;
    pasted.spaceBefore = left.spaceBefore;
    pasted.startOfLine = false;
    left = std::move(pasted);
    return true;
}

// Only checks that one more level is allowed. The caller raises the depth itself and must lower it
// again. Once the budget is exhausted it refuses silently, which keeps the report to one.
bool MacroExpander::enterNesting(const Token& where)
{
    if (_budget.exhausted) return false;
    if (_budget.depth >= _limits.maxMacroDepth) {
        _diagnostics.error(where.location, Diagnostics::MacroRecursion,
                           "macro expansion nested more than " +
                               std::to_string(_limits.maxMacroDepth) + " deep (at '" + std::string(where.text) +
                               "')");
        _budget.exhausted = true;
        return false;
    }
    return true;
}

bool MacroExpander::withinBounds(const Token& name, std::size_t tokens)
{
    if (!enterNesting(name)) return false;
    // The total only grows during a run, so macros that double each other's output reach the bound
    // even though each single replacement is short.
    _budget.producedTokens += tokens;
    if (_budget.producedTokens > _limits.maxExpandedTokens) {
        _diagnostics.error(name.location, Diagnostics::ExpansionTooLarge,
                           "macro expansion produces more than " +
                               std::to_string(_limits.maxExpandedTokens) + " tokens (at '" +
                               std::string(name.text) + "')");
        _budget.exhausted = true;
        return false;
    }
    return true;
}

// Runs a nested expander to the end of the list. A call inside the list cannot take tokens from
// beyond it, and macros disabled by an outer expansion stay disabled, since the table is shared.
std::vector<Token> MacroExpander::expandList(std::vector<Token> tokens)
{
    if (tokens.empty() || _macros.empty()) return tokens;
    // A copy, because the tokens are moved into the source before the pre-scan ends.
    const Token where = tokens.front();
    if (!enterNesting(where)) return tokens;
    // Each pre-scan level is a real recursion through startExpansion() and substitute(), so this
    // bound also limits the use of the call stack.
    if (_budget.prescanDepth >= _limits.maxArgumentNesting) {
        _diagnostics.error(where.location, Diagnostics::MacroRecursion,
                           "macro calls nested more than " +
                               std::to_string(_limits.maxArgumentNesting) +
                               " deep in macro arguments (at '" + std::string(where.text) + "')");
        _budget.exhausted = true;
        return tokens;
    }
    ++_budget.depth;
    ++_budget.prescanDepth;
    std::vector<Token> out;
    {
        TokenListSource source(std::move(tokens));
        MacroExpander nested(_macros, _diagnostics, _limits, _budget, _texts);
        Token token;
        while (nested.next(source, token)) out.push_back(std::move(token));
    }
    --_budget.depth;
    --_budget.prescanDepth;
    return out;
}

}  // namespace cgfx
