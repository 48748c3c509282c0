// Evaluating initializers, annotation values and array sizes as constants.
#include "reflect/ConstantEvaluator.h"

#include "check/Catalogue.h"
#include "type/Swizzle.h"

#include <cmath>

namespace cgfx {
namespace {

// Every base type other than the integers and bool falls to Float. UInt shares Int, so a later
// conversion to an unsigned type does not wrap a negative value.
ConstValue::Kind kindOf(BaseType b)
{
    switch (b) {
    case BaseType::Int:
    case BaseType::UInt: return ConstValue::Kind::Int;
    case BaseType::Bool: return ConstValue::Kind::Bool;
    default: return ConstValue::Kind::Float;
    }
}

// The number stays a double whatever the kind, so this is where a value takes on the look of its
// type: for Int, 2.7 becomes 2 and -2.7 becomes -2, and infinities and NaN become 0. For Bool
// anything that compares unequal to 0 becomes 1, NaN included.
double toKind(double v, ConstValue::Kind k)
{
    switch (k) {
    case ConstValue::Kind::Int: return std::isfinite(v) ? std::trunc(v) : 0;
    case ConstValue::Kind::Bool: return v != 0 ? 1 : 0;
    default: return v;
    }
}

// Ranks the kinds Bool, Int, Float and returns the higher one, as the result kind of a mixed
// operation: a bool with an int gives Int, an int with a float gives Float.
ConstValue::Kind widest(ConstValue::Kind a, ConstValue::Kind b)
{
    if (a == ConstValue::Kind::Float || b == ConstValue::Kind::Float) return ConstValue::Kind::Float;
    if (a == ConstValue::Kind::Int || b == ConstValue::Kind::Int) return ConstValue::Kind::Int;
    return ConstValue::Kind::Bool;
}

// A matrix swizzle ._m01 / ._12 selects rows and columns.
bool matrixSwizzle(std::string_view s, int rows, int cols, std::vector<int>& picks)
{
    // Each round consumes one _mRC or _RC group. The m form counts from 0 and the other from 1, so
    // on a 4x4 matrix "_m01_m12" picks 1 and 6, and "_12" picks 1 as "_m01" does.
    while (!s.empty()) {
        if (s[0] != '_') return false;
        s.remove_prefix(1);
        int r, c;
        if (!s.empty() && s[0] == 'm') {
            if (s.size() < 3) return false;
            r = s[1] - '0';
            c = s[2] - '0';
            s.remove_prefix(3);
        } else {
            if (s.size() < 2) return false;
            r = s[0] - '1';
            c = s[1] - '1';
            s.remove_prefix(2);
        }
        // This also rejects characters that are not digits, since for matrices up to 4x4 their
        // difference from '0' or '1' lands outside the range.
        if (r < 0 || r >= rows || c < 0 || c >= cols) return false;
        picks.push_back(r * cols + c);
    }
    return !picks.empty() && picks.size() <= 4;
}

// Double to integer without undefined behaviour for values out of range.
long long toLong(double v)
{
    if (!std::isfinite(v)) return 0;
    // The bound lies a little below 2^63 (about 9.22e18), so whatever passes both tests fits a
    // long long and the cast is defined.
    if (v >= 9.0e18) return 9000000000000000000LL;
    if (v <= -9.0e18) return -9000000000000000000LL;
    return static_cast<long long>(v);
}

}  // namespace

// Reshapes v in place to the component count and kind of `to`. Surplus components are dropped from
// the end, so four values converted to a three-component type keep the first three. Too few fail,
// except that a single one is repeated when `smear` is set. On failure v is left as it was.
bool ConstantEvaluator::convert(ConstValue& v, const TypeRef& to, bool smear)
{
    const int want = to.components();
    if (want <= 0 || want > 16) return false;
    const ConstValue::Kind k = kindOf(to.base);
    if (v.count == 1 && want > 1 && smear) {
        for (int i = 1; i < want; ++i) v.c[i] = v.c[0];
        v.count = want;
    }
    if (v.count < want) return false;
    v.count = want;
    for (int i = 0; i < want; ++i) v.c[i] = toKind(v.c[i], k);
    v.kind = k;
    return true;
}

// The entry for nested expressions: evaluateNode and its helpers come back through here for their
// operands, so _depth counts the nesting and too deep a tree fails instead of exhausting the
// stack. A null expression fails too. After a false return `out` may hold partial results and must
// not be used.
bool ConstantEvaluator::evaluate(const Expr* e, ConstValue& out)
{
    if (!e || _depth >= kMaxDepth) return false;
    ++_depth;
    const bool ok = evaluateNode(e, out);
    --_depth;
    return ok;
}

bool ConstantEvaluator::evaluateNode(const Expr* e, ConstValue& out)
{
    switch (e->kind) {
    case ExprKind::IntLiteral:
        out.kind = ConstValue::Kind::Int;
        out.count = 1;
        out.c[0] = e->number;
        return true;
    case ExprKind::FloatLiteral:
        out.kind = ConstValue::Kind::Float;
        out.count = 1;
        out.c[0] = e->number;
        return true;
    case ExprKind::BoolLiteral:
        out.kind = ConstValue::Kind::Bool;
        out.count = 1;
        out.c[0] = e->number;
        return true;
    case ExprKind::Name:
        return evaluateName(e, out);
    case ExprKind::Unary: {
        // The operand is evaluated straight into `out` and then changed component by component, so
        // count and kind carry over unless adjusted below.
        if (!evaluate(e->kids()[0], out)) return false;
        for (int i = 0; i < out.count; ++i) {
            switch (e->op) {
            case Op::Neg: out.c[i] = -out.c[i]; break;
            case Op::Plus: break;
            case Op::Not: out.c[i] = out.c[i] == 0 ? 1 : 0; break;
            // The complement is taken on a signed 64-bit integer, so ~5 gives -6, also when the
            // operand was unsigned.
            case Op::BitNot: out.c[i] = static_cast<double>(~toLong(out.c[i])); break;
            default: return false;
            }
        }
        if (e->op == Op::Not) out.kind = ConstValue::Kind::Bool;
        // Negating true gives -1, which a Bool cannot represent, so the result becomes an Int.
        if (e->op == Op::Neg && out.kind == ConstValue::Kind::Bool) out.kind = ConstValue::Kind::Int;
        return true;
    }
    case ExprKind::Binary:
        return evaluateBinary(e, out);
    case ExprKind::Ternary: {
        ConstValue condition;
        if (!evaluate(e->kids()[0], condition) || condition.count < 1) return false;
        // Just the chosen branch is evaluated, so the expression can be constant even when the
        // other branch is not.
        return evaluate(condition.c[0] != 0 ? e->kids()[1] : e->kids()[2], out);
    }
    case ExprKind::Construct: {
        // The arguments are laid end to end: float4(float3(1, 2, 3), 4) collects 1, 2, 3, 4. A
        // single part is repeated by convert, so float3(0) gives three zeros, while float4(1, 2)
        // fails for want of components.
        std::vector<double> parts;
        for (int i = 0; i < e->count; ++i)
            if (!flatten(e->kids()[i], parts)) return false;
        if (parts.empty() || parts.size() > 16) return false;
        out.count = static_cast<int>(parts.size());
        for (int i = 0; i < out.count; ++i) out.c[i] = parts[static_cast<std::size_t>(i)];
        // `out.kind` needs no value before this call, because convert sets it from the target type
        // without reading the old one.
        return convert(out, e->type->type, true);
    }
    case ExprKind::Cast:
        if (!evaluate(e->kids()[0], out)) return false;
        // Works as a constructor with one argument: (int)2.7 gives 2, and a cast from four
        // components to three drops the last.
        return convert(out, e->type->type, true);
    case ExprKind::Member: {
        ConstValue v;
        if (!evaluate(e->kids()[0], v)) return false;
        const std::string_view s = _tokens.text(e->token);
        std::vector<int> picks;
        if (!s.empty() && s[0] == '_') {
            // Constant matrices are not tracked with their shape; treat a
            // 16-, 9- or 4-component value as square.
            const int n = v.count == 16 ? 4 : (v.count == 9 ? 3 : (v.count == 4 ? 2 : 0));
            // For other component counts n is 0, which puts each row and column out of range, so
            // the swizzle fails.
            if (!matrixSwizzle(s, n, n, picks)) return false;
        } else {
            if (s.empty() || s.size() > 4) return false;
            for (char ch : s) {
                const int k = swizzleIndex(ch);
                // Checking against the value's own count makes .z of a two-component value fail,
                // while repeats such as .xxxx on a scalar are accepted.
                if (k < 0 || k >= v.count) return false;
                picks.push_back(k);
            }
        }
        out.kind = v.kind;
        out.count = static_cast<int>(picks.size());
        // Reading from the separate `v` matters when the order changes: for .yx, writing in place
        // would overwrite x before it was read.
        for (int i = 0; i < out.count; ++i) out.c[i] = v.c[picks[static_cast<std::size_t>(i)]];
        return true;
    }
    case ExprKind::Index: {
        ConstValue v, index;
        if (!evaluate(e->kids()[0], v) || !evaluate(e->kids()[1], index) || index.count != 1) return false;
        const long long i = toLong(index.c[0]);
        // The index was truncated by toLong, so 1.9 selects component 1. This test keeps the read
        // within the components that hold a value.
        if (i < 0 || i >= v.count) return false;
        out.kind = v.kind;
        out.count = 1;
        out.c[0] = v.c[static_cast<int>(i)];
        return true;
    }
    case ExprKind::Call:
        return evaluateCall(e, out);
    case ExprKind::InitList: {
        std::vector<double> parts;
        if (!flatten(e, parts) || parts.empty() || parts.size() > 16) return false;
        // A brace list has no type of its own, so its values are marked Float. Nested braces
        // vanish: {{1, 2}, {3, 4}} gives four components.
        out.kind = ConstValue::Kind::Float;
        out.count = static_cast<int>(parts.size());
        for (int i = 0; i < out.count; ++i) out.c[i] = parts[static_cast<std::size_t>(i)];
        return true;
    }
    default:
        return false;
    }
}

// Evaluates both operands first, then works component by component. There is no short circuit: &&
// and || need both sides to be constant, even when the left one settles the result.
bool ConstantEvaluator::evaluateBinary(const Expr* e, ConstValue& out)
{
    ConstValue a, b;
    if (!evaluate(e->kids()[0], a) || !evaluate(e->kids()[1], b)) return false;
    // Smear a scalar over the other side.
    if (a.count == 1 && b.count > 1) {
        for (int i = 1; i < b.count; ++i) a.c[i] = a.c[0];
        a.count = b.count;
    } else if (b.count == 1 && a.count > 1) {
        for (int i = 1; i < a.count; ++i) b.c[i] = b.c[0];
        b.count = a.count;
    }
    // After the smear the counts must agree; a longer vector is not cut down to the shorter one
    // here, as convert would do.
    if (a.count != b.count) return false;
    const ConstValue::Kind kind = widest(a.kind, b.kind);
    const bool integral = kind != ConstValue::Kind::Float;
    out.count = a.count;
    out.kind = kind;
    for (int i = 0; i < a.count; ++i) {
        const double x = a.c[i], y = b.c[i];
        // Integer copies for division, remainder, shifts and bit operations; the other operators
        // work on the doubles.
        const long long xi = toLong(x), yi = toLong(y);
        double r = 0;
        switch (e->op) {
        case Op::Add: r = x + y; break;
        case Op::Sub: r = x - y; break;
        case Op::Mul: r = x * y; break;
        case Op::Div:
            if (integral) {
                // An integer division by zero makes the whole expression non-constant instead of
                // yielding a number. Otherwise the quotient truncates toward zero: 7 / 2 gives 3
                // and -7 / 2 gives -3.
                if (yi == 0 || (yi == -1 && xi == -9000000000000000000LL)) return false;
                r = static_cast<double>(xi / yi);
            } else {
                r = x / y;
            }
            break;
        case Op::Mod:
            if (integral) {
                if (yi == 0 || yi == -1) return false;
                // The remainder takes the sign of the left operand, so -7 % 3 gives -1; fmod below
                // does the same for floats.
                r = static_cast<double>(xi % yi);
            } else {
                r = std::fmod(x, y);
            }
            break;
        case Op::Shl:
            // The shift goes through unsigned because shifting a negative signed value left is
            // undefined in older C++ standards. Counts outside 0 to 62 give 0. Nothing is cut to
            // 32 bits: 1 << 31 gives 2147483648.
            r = (yi < 0 || yi > 62) ? 0 : static_cast<double>(static_cast<long long>(static_cast<unsigned long long>(xi) << yi));
            break;
        case Op::Shr: r = (yi < 0 || yi > 62) ? 0 : static_cast<double>(xi >> yi); break;
        case Op::BitAnd: r = static_cast<double>(xi & yi); break;
        case Op::BitOr: r = static_cast<double>(xi | yi); break;
        case Op::BitXor: r = static_cast<double>(xi ^ yi); break;
        case Op::LogAnd: r = (x != 0 && y != 0); out.kind = ConstValue::Kind::Bool; break;
        case Op::LogOr: r = (x != 0 || y != 0); out.kind = ConstValue::Kind::Bool; break;
        case Op::Less: r = x < y; out.kind = ConstValue::Kind::Bool; break;
        case Op::Greater: r = x > y; out.kind = ConstValue::Kind::Bool; break;
        case Op::LessEq: r = x <= y; out.kind = ConstValue::Kind::Bool; break;
        case Op::GreaterEq: r = x >= y; out.kind = ConstValue::Kind::Bool; break;
        case Op::Equal: r = x == y; out.kind = ConstValue::Kind::Bool; break;
        case Op::NotEqual: r = x != y; out.kind = ConstValue::Kind::Bool; break;
        default: return false;
        }
        out.c[i] = r;
    }
    if (out.kind == ConstValue::Kind::Bool && kind != ConstValue::Kind::Bool) {
        // comparisons and logic give bool; arithmetic on bools gives int
    } else if (kind == ConstValue::Kind::Bool) {
        // With two bool operands, true + true gives the Int 2, while true == false stays Bool. The
        // range test depends on the order of the Op enumerators: those from Add to BitXor give Int
        // here, so moving or inserting an operator can change result kinds.
        out.kind = (e->op >= Op::Add && e->op <= Op::BitXor) ? ConstValue::Kind::Int : ConstValue::Kind::Bool;
    }
    return true;
}

// Two steps: the name number indexes _globalOf, whose entry is a position in _globals, or negative
// when the name is no global. Null means not found. The pointer refers into _globals, and
// evaluateName derives the slot from it.
const ConstantEvaluator::Global* ConstantEvaluator::global(int name) const
{
    if (name < 0 || static_cast<std::size_t>(name) >= _globalOf.size()) return nullptr;
    const int at = _globalOf[static_cast<std::size_t>(name)];
    return at < 0 ? nullptr : &_globals[static_cast<std::size_t>(at)];
}

// Gives the value of a global from its initializer, worked out on first use and remembered,
// failures included. Arrays and globals without an initializer are not constants here. Whether the
// global is declared const is not checked.
bool ConstantEvaluator::evaluateName(const Expr* e, ConstValue& out)
{
    const Global* found = global(_tokens.lex(e->token).name);
    if (!found) return false;
    const Global& g = *found;
    if (!g.declarator || !g.declarator->init() || g.declarator->dimCount() > 0) return false;
    // The position in _globals also indexes _memo, so the two must stay parallel.
    const auto slot = static_cast<std::size_t>(found - _globals.data());
    Memo& memo = _memo[slot];
    switch (memo.state) {
    case Memo::State::Done: out = _values[memo.value]; return true;
    case Memo::State::Busy:  // a = b, b = a
    case Memo::State::Failed: return false;
    case Memo::State::Unknown: break;
    }
    // Marked before the initializer is evaluated, so that a cycle ends: with a = b and b = a,
    // asking for a reaches b, which finds a Busy and fails, and then a fails as well.
    memo.state = Memo::State::Busy;
    std::vector<double> parts;
    // flatten takes both a brace list and a plain expression, so float3 v = {1, 2, 3} and a
    // constructor call follow one path.
    bool ok = flatten(g.declarator->init(), parts) && !parts.empty() && parts.size() <= 16;
    ConstValue v;
    if (ok) {
        v.count = static_cast<int>(parts.size());
        for (int i = 0; i < v.count; ++i) v.c[i] = parts[static_cast<std::size_t>(i)];
        v.kind = ConstValue::Kind::Float;
        // The declared type has the last word: int n = 2.7 stores 2, and float4 c = 1 stores four
        // ones. Without a numeric type the parts stay as Float.
        if (g.type && isNumeric(g.type->type.base)) ok = convert(v, g.type->type, true);
    }
    Memo& after = _memo[slot];  // flatten may have evaluated other globals
    after.state = ok ? Memo::State::Done : Memo::State::Failed;
    if (!ok) return false;
    // The size is read after flatten, since globals evaluated on the way may have appended their
    // own values, and before push_back, so that it is the index of the new entry.
    after.value = static_cast<std::uint32_t>(_values.size());
    _values.push_back(v);
    out = v;
    return true;
}

// Folds calls to the intrinsics named below with one to three arguments. kids()[0] is the callee,
// so e->count is one more than the number of arguments, and its limit of 4 matches the size of
// `args`. Any other function makes the expression non-constant.
bool ConstantEvaluator::evaluateCall(const Expr* e, ConstValue& out)
{
    const Expr* callee = e->kids()[0];
    if (callee->kind != ExprKind::Name || e->count < 2 || e->count > 4) return false;
    const std::string_view f = intrinsicCgName(_tokens.text(callee->token));
    ConstValue args[3];
    const int n = e->count - 1;
    for (int i = 0; i < n; ++i)
        if (!evaluate(e->kids()[i + 1], args[i])) return false;
    // The result takes its component count from the first argument and is always Float, so abs of
    // an int gives a Float too.
    out = args[0];
    out.kind = ConstValue::Kind::Float;
    auto each = [&](auto fn) {
        for (int i = 0; i < out.count; ++i) out.c[i] = fn(args[0].c[i]);
        return true;
    };
    // The second argument must match the first in count or be a scalar, which is then used for
    // each component. max(v, 0) folds for a vector v, but max(0, v) does not.
    auto pair = [&](auto fn) {
        if (args[1].count != args[0].count && args[1].count != 1) return false;
        for (int i = 0; i < out.count; ++i) out.c[i] = fn(args[0].c[i], args[1].c[args[1].count == 1 ? 0 : i]);
        return true;
    };
    if (n == 1) {
        if (f == "abs") return each([](double x) { return std::fabs(x); });
        if (f == "sqrt") return each([](double x) { return std::sqrt(x); });
        if (f == "rsqrt") return each([](double x) { return 1.0 / std::sqrt(x); });
        if (f == "sin") return each([](double x) { return std::sin(x); });
        if (f == "cos") return each([](double x) { return std::cos(x); });
        if (f == "tan") return each([](double x) { return std::tan(x); });
        if (f == "exp") return each([](double x) { return std::exp(x); });
        if (f == "log") return each([](double x) { return std::log(x); });
        if (f == "floor") return each([](double x) { return std::floor(x); });
        if (f == "ceil") return each([](double x) { return std::ceil(x); });
        if (f == "radians") return each([](double x) { return x * 3.14159265358979323846 / 180.0; });
        if (f == "degrees") return each([](double x) { return x * 180.0 / 3.14159265358979323846; });
        if (f == "saturate") return each([](double x) { return x < 0 ? 0.0 : (x > 1 ? 1.0 : x); });
        // Subtracting the floor keeps the result non-negative for negative input: frac(-0.25)
        // gives 0.75.
        if (f == "frac") return each([](double x) { return x - std::floor(x); });
        return false;
    }
    if (n == 2) {
        if (f == "min") return pair([](double x, double y) { return x < y ? x : y; });
        if (f == "max") return pair([](double x, double y) { return x > y ? x : y; });
        if (f == "pow") return pair([](double x, double y) { return std::pow(x, y); });
        // mod follows floor (its result takes the sign of y), fmod truncates.
        if (f == "mod") return pair([](double x, double y) { return x - y * std::floor(x / y); });
        if (f == "fmod") return pair([](double x, double y) { return std::fmod(x, y); });
        return false;
    }
    if (n == 3 && f == "lerp") {
        for (const ConstValue& a : {args[1], args[2]})
            if (a.count != args[0].count && a.count != 1) return false;
        // Lets a scalar end point or weight serve each component: lerp(2, 6, 0.25) gives 2 + 4 *
        // 0.25 = 3.
        auto at = [](const ConstValue& v, int i) { return v.c[v.count == 1 ? 0 : i]; };
        for (int i = 0; i < out.count; ++i)
            out.c[i] = at(args[0], i) + (at(args[1], i) - at(args[0], i)) * at(args[2], i);
        return true;
    }
    return false;
}

// Appends the components of `e` in source order, going down into nested brace lists. `out` is not
// cleared, which lets a constructor gather several arguments in one vector. Callers check the
// limit of 16 themselves, and on failure the parts added so far remain.
bool ConstantEvaluator::flatten(const Expr* e, std::vector<double>& out)
{
    if (!e) return false;
    if (e->kind == ExprKind::InitList) {
        for (int i = 0; i < e->count; ++i)
            if (!flatten(e->kids()[i], out)) return false;
        return true;
    }
    ConstValue v;
    if (!evaluate(e, v)) return false;
    out.insert(out.end(), v.c, v.c + v.count);
    return true;
}

// Finds a string either as a literal or by following names from global to global until a literal
// is reached. Other expressions have no text.
bool ConstantEvaluator::text(const Expr* e, std::string& out)
{
    if (!e) return false;
    if (e->kind == ExprKind::StringLiteral) {
        out.clear();
        // Adjacent literals are consecutive tokens, `count` of them from e->token, and are joined
        // into one string.
        for (int i = 0; i < e->count; ++i) out += _tokens.text(e->token + i);
        return true;
    }
    if (e->kind == ExprKind::Name) {
        const Global* found = global(_tokens.lex(e->token).name);
        if (!found) return false;
        const Global& g = *found;
        if (!g.declarator || !g.declarator->init() || _depth >= kMaxDepth) return false;
        // Strings have no memo and no Busy mark, so the depth limit is what ends a cycle such as s
        // = t, t = s.
        ++_depth;
        const bool ok = text(g.declarator->init(), out);
        --_depth;
        return ok;
    }
    return false;
}

// For callers that need one whole number. Vectors, infinities and NaN fail; a fraction is
// truncated, so 3.7 gives 3.
bool ConstantEvaluator::integer(const Expr* e, long long& out)
{
    ConstValue v;
    if (!evaluate(e, v) || v.count != 1 || !std::isfinite(v.c[0])) return false;
    // Refused here because toLong would quietly clamp such a value to its limit and return a wrong
    // number.
    if (v.c[0] > 9.0e18 || v.c[0] < -9.0e18) return false;
    out = toLong(v.c[0]);
    return true;
}

}  // namespace cgfx
