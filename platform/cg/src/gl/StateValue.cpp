// The value of a state assignment, evaluated from its source text when the
// pass is set.
#include "gl/StateValue.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "api/Context.h"
#include "api/ValueStore.h"

namespace cgfx {
namespace {

// A recursive-descent evaluator with one method per precedence level, loosest first: expression,
// bitAnd, sum, product, unary, primary. Each appends its result to a flat list of doubles, so
// scalars, vectors and matrices look alike, and returns false on a syntax error. The tokens are
// views, so the source text must outlive the object.
class Evaluator {
public:
    Evaluator(std::string_view text, Effect* effect, EnumerantUse use) : _effect(effect), _use(use)
    {
        // Only spaces separate tokens, so operators must already stand apart: `1 + 2` gives three
        // tokens, `1+2` a single one that number() rejects.
        std::size_t at = 0;
        while (at < text.size()) {
            while (at < text.size() && text[at] == ' ') ++at;
            const std::size_t begin = at;
            while (at < text.size() && text[at] != ' ') ++at;
            if (at > begin) _tokens.push_back(text.substr(begin, at - begin));
        }
    }

    StateValue run()
    {
        StateValue out;
        std::vector<double> v;
        // All tokens must be used up: `1 2` parses its first number but fails because one token is
        // left. The values and sampler are handed over even then, so callers must look at `ok`
        // first.
        out.ok = expression(v) && _at == _tokens.size() && !_failed;
        out.values = std::move(v);
        out.sampler = _sampler;
        return out;
    }

private:
    // Past the end this gives an empty view. No stored token is empty, so the operator loops and
    // accept() simply stop matching there.
    std::string_view peek() const { return _at < _tokens.size() ? _tokens[_at] : std::string_view(); }
    bool accept(std::string_view t)
    {
        if (peek() != t) return false;
        ++_at;
        return true;
    }

    // Infinities and NaN become 0 because casting them to an integer is undefined; other values
    // are cut towards zero, 2.9 to 2.
    static long long asInteger(double v) { return std::isfinite(v) ? static_cast<long long>(v) : 0; }

    // Elementwise, a single value applying to every component of the other side.
    template <typename Op>
    bool combine(std::vector<double>& left, const std::vector<double>& right, Op op)
    {
        if (left.empty() || right.empty()) return false;
        // A single left value is widened first, so `2 * { 1 , 2 , 3 }` turns the left side into 2,
        // 2, 2 and gives 2, 4, 6.
        if (left.size() == 1 && right.size() > 1) left.assign(right.size(), left.front());
        // The result keeps the left side's length. A shorter right side repeats its last value, so
        // { 1 , 2 , 3 } + { 10 , 20 } gives 11, 22, 23.
        for (std::size_t i = 0; i < left.size(); ++i) left[i] = op(left[i], right.size() == 1 ? right[0] : right[i < right.size() ? i : right.size() - 1]);
        return true;
    }

    // The bitwise and logical forms share one level and group from the left. Both sides are always
    // evaluated, with no short circuit, as the tokens of the right side must be consumed anyway.
    bool expression(std::vector<double>& v)
    {
        if (!bitAnd(v)) return false;
        while (peek() == "|" || peek() == "||") {
            // Must be read before _at moves on, since peek() looks at the current token.
            const bool logical = peek() == "||";
            ++_at;
            std::vector<double> r;
            if (!bitAnd(r)) return false;
            combine(v, r, [logical](double a, double b) {
                return logical ? double(a != 0 || b != 0) : double(asInteger(a) | asInteger(b));
            });
        }
        return true;
    }

    // Operands are whole sums, so `1 + 2 & 3` is (1 + 2) & 3 = 3.
    bool bitAnd(std::vector<double>& v)
    {
        if (!sum(v)) return false;
        while (peek() == "&" || peek() == "&&") {
            const bool logical = peek() == "&&";
            ++_at;
            std::vector<double> r;
            if (!sum(r)) return false;
            combine(v, r, [logical](double a, double b) {
                return logical ? double(a != 0 && b != 0) : double(asInteger(a) & asInteger(b));
            });
        }
        return true;
    }

    // Looping instead of recursing on the right makes it group from the left: `8 - 3 - 2` is 3,
    // not 7.
    bool sum(std::vector<double>& v)
    {
        if (!product(v)) return false;
        while (peek() == "+" || peek() == "-") {
            const bool minus = peek() == "-";
            ++_at;
            std::vector<double> r;
            if (!product(r)) return false;
            combine(v, r, [minus](double a, double b) { return minus ? a - b : a + b; });
        }
        return true;
    }

    bool product(std::vector<double>& v)
    {
        if (!unary(v)) return false;
        while (peek() == "*" || peek() == "/") {
            const bool divide = peek() == "/";
            ++_at;
            std::vector<double> r;
            if (!unary(r)) return false;
            // Division is on doubles even for integer literals, so `1 / 2` is 0.5; dividing by
            // zero yields 0 rather than an infinity.
            combine(v, r, [divide](double a, double b) { return divide ? (b != 0 ? a / b : 0) : a * b; });
        }
        return true;
    }

    // Recursion allows stacked signs, and each operator applies to every component of its operand.
    bool unary(std::vector<double>& v)
    {
        if (accept("-")) {
            if (!unary(v)) return false;
            for (double& x : v) x = -x;
            return true;
        }
        if (accept("+")) return unary(v);
        if (accept("~")) {
            if (!unary(v)) return false;
            // The result stays signed: `~ 0` is -1, and `~ 0 & 255` then gives 255.
            for (double& x : v) x = static_cast<double>(~asInteger(x));
            return true;
        }
        if (accept("!")) {
            if (!unary(v)) return false;
            for (double& x : v) x = x == 0 ? 1 : 0;
            return true;
        }
        return primary(v);
    }

    // A comma-separated list up to `close`, flattened.
    bool list(std::vector<double>& v, std::string_view close)
    {
        if (accept(close)) return true;
        do {
            std::vector<double> item;
            if (!expression(item)) return false;
            // Nested lists lose their grouping: `{ 1 , { 2 , 3 } }` becomes 1, 2, 3.
            v.insert(v.end(), item.begin(), item.end());
        } while (accept(","));
        return accept(close);
    }

    static bool number(std::string_view t, double& out)
    {
        std::string text(t);
        const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
        auto strip = [&](const char* suffixes) {
            while (!text.empty() && std::string_view(suffixes).find(text.back()) != std::string_view::npos)
                text.pop_back();
        };
        // The hex set leaves out f, which is a digit there: with the decimal set, 0xFF would lose
        // both digits. A decimal such as 0.5f becomes 0.5.
        strip(hex ? "uUlL" : "fFhHxXuUlL");
        if (text.empty()) return false;
        char* end = nullptr;
        out = hex ? static_cast<double>(std::strtoull(text.c_str(), &end, 16)) : std::strtod(text.c_str(), &end);
        // Leftover characters make the literal invalid, as in 1.2.3, where strtod stops at the
        // second dot.
        return end && *end == '\0';
    }

    bool name(std::string_view t, std::vector<double>& v)
    {
        // Enumerants come first, so one hides an effect parameter of the same name.
        if (auto value = enumerantValue(t, _use)) {
            v.push_back(*value);
            return true;
        }
        if (!_effect) return false;
        ParameterObject* p = findEffectParameter(*_effect, t);
        if (!p) return false;
        p = effectiveParameter(p);
        if ((isSampler(p->type.base.base) || p->type.base.base == BaseType::Texture) && !p->type.isArray()) {
            _sampler = p;
            // The 0 is a placeholder that keeps the list from being empty; the object itself
            // travels in _sampler, where a later name replaces an earlier one.
            v.push_back(0);
            return true;
        }
        const std::uint64_t n = componentCount(p->type);
        // Sixteen components is a full 4x4 matrix; larger parameters, such as long arrays, are
        // refused.
        if (n == 0 || n > 16) return false;
        v.resize(static_cast<std::size_t>(n));
        ValueStore::read(*p, v.data(), n);
        return true;
    }

    bool primary(std::vector<double>& v)
    {
        const std::string_view t = peek();
        if (t.empty()) return false;
        ++_at;
        if (t == "(") return expression(v) && accept(")");
        if (t == "{") return list(v, "}");
        if (t == "<") {
            // <S>: a sampler or texture by name.
            if (!name(peek(), v)) return false;
            // name() was given the token by peek(), which does not consume it, so it is stepped
            // over here.
            ++_at;
            return accept(">");
        }
        double x = 0;
        if ((t[0] >= '0' && t[0] <= '9') || t[0] == '.') {
            if (!number(t, x)) return false;
            v.push_back(x);
            return true;
        }
        // The token before the parenthesis is not examined, so neither conversion nor component
        // count is applied: `int ( 2.7 )` stays 2.7.
        if (peek() == "(") {
            // A constructor or cast: its arguments, flattened.
            ++_at;
            return list(v, ")");
        }
        return name(t, v);
    }

    std::vector<std::string_view> _tokens;
    std::size_t _at = 0;
    Effect* _effect;
    EnumerantUse _use;
    ParameterObject* _sampler = nullptr;
    bool _failed = false;
};

}  // namespace

// The numbers in the result are copies, but `sampler` points at an existing parameter object that
// the result does not own.
StateValue evaluateState(std::string_view text, Effect* effect, EnumerantUse use)
{
    return Evaluator(text, effect, use).run();
}

}  // namespace cgfx
