// Evaluating the integer expression of #if and #elif.
#include "preprocess/ConditionalExpression.h"

#include <cstdlib>
#include <string>

namespace cgfx {

namespace {

// Counts entries to both conditional() and unary(), bounding the recursion and so the stack. A
// parenthesis costs two levels and a prefix operator one: the innermost operand of n parentheses
// sits at 2 + 2n, so 127 pairs pass and the 128th fails.
constexpr int maxNesting = 256;

// Recursive descent with one method per precedence level, from conditional() down to primary();
// each calls the next tighter one for its operands and computes the value while it parses. Values
// travel as unsigned 64-bit so that arithmetic wraps, and are cast to signed where the sign
// matters. `live` is false inside an operand that C would not evaluate: it is still parsed, but a
// division by zero there is no error.
class ConditionalParser {
public:
    explicit ConditionalParser(const std::vector<Token>& tokens) : _tokens(tokens) {}

    // Good for one call, since the position and the error are not reset. Tokens left after a
    // complete expression are an error: `1 2` stops at the `2`.
    std::optional<std::int64_t> parse(std::string& error)
    {
        const std::uint64_t value = conditional(true);
        if (_error.empty() && _pos < _tokens.size()) fail("unexpected '" + std::string(_tokens[_pos].text) + "'");
        if (!_error.empty()) {
            error = _error;
            return std::nullopt;
        }
        return static_cast<std::int64_t>(value);
    }

private:
    using U = std::uint64_t;

    // Compares the whole token, so `<` does not match `<=` and callers may test operators in any
    // order.
    bool peek(const char* text) const
    {
        return _pos < _tokens.size() && _tokens[_pos].kind == TokenKind::Punctuator &&
               _tokens[_pos].text == text;
    }
    bool accept(const char* text)
    {
        if (!peek(text)) return false;
        ++_pos;
        return true;
    }
    // Keeps the first message only. Moving to the end makes every later accept() fail, so the
    // loops stop and the callers unwind without checking for errors; what they report on the way
    // is ignored.
    void fail(const std::string& message)
    {
        if (_error.empty()) _error = message;
        _pos = _tokens.size();
    }
    static bool negative(U v) { return static_cast<std::int64_t>(v) < 0; }

    // Both branches are parsed whatever the condition, to consume their tokens. The last operand
    // recurses here, so `a ? b : c ? d : e` groups to the right.
    U conditional(bool live)
    {
        if (++_nesting > maxNesting) {
            fail("expression nested too deeply");
            return 0;
        }
        U condition = logicalOr(live);
        if (accept("?")) {
            U whenTrue = conditional(live && condition != 0);
            if (!accept(":")) fail("expected ':' in conditional expression");
            U whenFalse = conditional(live && condition == 0);
            condition = condition != 0 ? whenTrue : whenFalse;
        }
        --_nesting;
        return condition;
    }
    U logicalOr(bool live)
    {
        U left = logicalAnd(live);
        while (accept("||")) {
            // Once the left side is nonzero the right one is dead: `1 || 1/0` gives 1 without an
            // error.
            U right = logicalAnd(live && left == 0);
            left = (left != 0 || right != 0) ? 1 : 0;
        }
        return left;
    }
    U logicalAnd(bool live)
    {
        U left = bitOr(live);
        while (accept("&&")) {
            U right = bitOr(live && left != 0);
            left = (left != 0 && right != 0) ? 1 : 0;
        }
        return left;
    }
    U bitOr(bool live)
    {
        U left = bitXor(live);
        while (accept("|")) left |= bitXor(live);
        return left;
    }
    U bitXor(bool live)
    {
        U left = bitAnd(live);
        while (accept("^")) left ^= bitAnd(live);
        return left;
    }
    U bitAnd(bool live)
    {
        U left = equality(live);
        while (accept("&")) left &= equality(live);
        return left;
    }
    U equality(bool live)
    {
        U left = relational(live);
        for (;;) {
            if (accept("==")) left = left == relational(live);
            else if (accept("!=")) left = left != relational(live);
            else return left;
        }
    }
    // Compares as signed, so `-1 < 0` holds. `l` is taken anew each round because a chain compares
    // the previous result: `3 > 2 > 1` becomes `1 > 1`, which is 0.
    U relational(bool live)
    {
        U left = shift(live);
        for (;;) {
            const auto l = static_cast<std::int64_t>(left);
            if (accept("<")) left = l < static_cast<std::int64_t>(shift(live));
            else if (accept(">")) left = l > static_cast<std::int64_t>(shift(live));
            else if (accept("<=")) left = l <= static_cast<std::int64_t>(shift(live));
            else if (accept(">=")) left = l >= static_cast<std::int64_t>(shift(live));
            else return left;
        }
    }
    // The count is masked to 0..63, as a shift by 64 or more is undefined in C++: `1 << 64` gives
    // 1. The right shift goes through signed to keep the sign: `-8 >> 1` is -4.
    U shift(bool live)
    {
        U left = additive(live);
        for (;;) {
            if (accept("<<")) left = left << (additive(live) & 63);
            else if (accept(">>")) left = static_cast<U>(static_cast<std::int64_t>(left) >> (additive(live) & 63));
            else return left;
        }
    }
    U additive(bool live)
    {
        U left = multiplicative(live);
        for (;;) {
            if (accept("+")) left += multiplicative(live);
            else if (accept("-")) left -= multiplicative(live);
            else return left;
        }
    }
    U multiplicative(bool live)
    {
        U left = unary(live);
        for (;;) {
            const bool multiply = accept("*");
            const bool divide = !multiply && accept("/");
            const bool remainder = !multiply && !divide && accept("%");
            if (!multiply && !divide && !remainder) return left;
            const U right = unary(live);
            if (multiply) {
                left *= right;
            } else if (right == 0) {
                if (live) fail("division by zero in #if");
                // Stands in for the quotient or remainder; in a dead operand the value is
                // discarded by the caller.
                left = 0;
            } else if (negative(right) && right == ~U(0) && left == (U(1) << 63)) {
                // Handled apart because the signed division below would overflow, which is
                // undefined.
                left = divide ? left : 0;  // INT64_MIN / -1 wraps
            } else {
                // Signed division truncates toward zero: `-7 / 2` is -3 and `-7 % 2` is -1.
                const auto l = static_cast<std::int64_t>(left);
                const auto r = static_cast<std::int64_t>(right);
                left = static_cast<U>(divide ? l / r : l % r);
            }
        }
    }
    // Recurses for each prefix operator, hence the nesting count; unaryOperand() is separate so
    // that its several returns share one decrement.
    U unary(bool live)
    {
        if (++_nesting > maxNesting) {
            fail("expression nested too deeply");
            return 0;
        }
        const U value = unaryOperand(live);
        --_nesting;
        return value;
    }
    U unaryOperand(bool live)
    {
        if (accept("+")) return unary(live);
        if (accept("-")) return U(0) - unary(live);
        if (accept("!")) return unary(live) == 0 ? 1 : 0;
        if (accept("~")) return ~unary(live);
        return primary(live);
    }
    U primary(bool live)
    {
        if (_pos >= _tokens.size()) {
            fail("missing operand in #if expression");
            return 0;
        }
        const Token& token = _tokens[_pos];
        if (accept("(")) {
            const U value = conditional(live);
            if (!accept(")")) fail("expected ')' in #if expression");
            return value;
        }
        ++_pos;
        switch (token.kind) {
        case TokenKind::IntLiteral:
            return integerValue(token.text);
        case TokenKind::Identifier:
            return token.text == "true" ? 1 : 0;
        case TokenKind::FloatLiteral:
            fail("floating-point constant in #if expression");
            return 0;
        default:
            fail("unexpected '" + std::string(token.text) + "' in #if expression");
            return 0;
        }
    }
    // Accumulates modulo 2^64: `0x1F` is 1 * 16 + 15 = 31, `017` is 15, and `0xFFFFFFFFFFFFFFFF`
    // ends up as -1 once parse() makes it signed.
    static U integerValue(std::string_view text)
    {
        int base = 10;
        std::size_t start = 0;
        if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
            base = 16;
            start = 2;
        } else if (text.size() > 1 && text[0] == '0') {
            base = 8;
        }
        U value = 0;
        for (std::size_t i = start; i < text.size(); ++i) {
            const char c = text[i];
            int digit;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            else break;  // suffix
            if (digit >= base) break;
            value = value * static_cast<U>(base) + static_cast<U>(digit);
        }
        return value;
    }

    const std::vector<Token>& _tokens;
    // Next token to read; equal to the token count at the end of input and after a failure.
    std::size_t _pos = 0;
    int _nesting = 0;
    // Empty means no failure so far.
    std::string _error;
};

}  // namespace

std::optional<std::int64_t> evaluateConditional(const std::vector<Token>& tokens,
                                                const SourceLocation& where,
                                                Diagnostics& diagnostics)
{
    if (tokens.empty()) {
        diagnostics.error(where, Diagnostics::PreprocessorDirective, "#if with no expression");
        return std::nullopt;
    }
    ConditionalParser parser(tokens);
    std::string error;
    std::optional<std::int64_t> value = parser.parse(error);
    if (!value) diagnostics.error(where, Diagnostics::PreprocessorDirective, error);
    return value;
}

}  // namespace cgfx
