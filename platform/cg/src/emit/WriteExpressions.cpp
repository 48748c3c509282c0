// Expressions. Every compound expression is written in parentheses, so any
// result can take a swizzle or an index; statements drop the outermost pair.
#include <cstdio>

#include "emit/GlslNames.h"
#include "emit/GlslWriter.h"
#include "type/Conversions.h"
#include "type/Swizzle.h"

namespace cgfx {

// The typer's results are keyed by the address of the node, so `e` must be a node of the tree that
// was typed, not a copy.
const ExprInfo& GlslWriter::info(const Expr* e) const
{
    const auto it = _typed.exprs.find(e);
    if (it == _typed.exprs.end()) fail(e->token, "expression was not typed");
    return it->second;
}

// A brace list takes its shape from the target, so it is written against `to` without a type of
// its own being looked up. Everything else is written first and then converted from its typed
// form.
std::string GlslWriter::exprAs(const Expr* e, const Ty& to)
{
    if (e->kind == ExprKind::InitList) return initializer(e, to);
    return convert(expr(e), info(e).type, to, e->token, e);
}

// Drops the outer parentheses only when they belong together: `(a + b)` becomes `a + b`, but `(a)
// + (b)` stays, since cutting its ends would leave `a) + (b`.
std::string GlslWriter::statementExpr(const Expr* e)
{
    std::string s = expr(e);
    if (s.size() >= 2 && s.front() == '(' && s.back() == ')') {
        int depth = 0;
        bool outer = true;
        // The last character is left out, so a depth of 0 inside the loop means that the first
        // parenthesis closed early.
        for (std::size_t i = 0; i + 1 < s.size(); ++i) {
            if (s[i] == '(') ++depth;
            else if (s[i] == ')') --depth;
            if (depth == 0) {
                outer = false;
                break;
            }
        }
        if (outer) return s.substr(1, s.size() - 2);
    }
    return s;
}

std::string GlslWriter::expr(const Expr* e)
{
    switch (e->kind) {
    case ExprKind::IntLiteral: {
        char buffer[32];
        const double v = e->number;
        // Above the largest signed 32-bit value a GLSL literal needs the unsigned suffix:
        // 4294967295 is written `4294967295u`.
        if (v > 2147483647.0) std::snprintf(buffer, sizeof buffer, "%.0fu", v);
        else std::snprintf(buffer, sizeof buffer, "%.0f", v);
        return buffer;
    }
    case ExprKind::FloatLiteral: return floatLiteral(e->number);
    case ExprKind::BoolLiteral: return e->number != 0 ? "true" : "false";
    case ExprKind::Name: return nameOf(e);
    case ExprKind::Unary:
    case ExprKind::Postfix: return unary(e);
    case ExprKind::Binary: return binary(e);
    case ExprKind::Assign: return assign(e);
    case ExprKind::Ternary: return ternary(e);
    case ExprKind::Comma: {
        std::string s = "(";
        for (int i = 0; i < e->count; ++i) s += (i ? ", " : "") + statementExpr(e->kids()[i]);
        return s + ")";
    }
    case ExprKind::Call: return call(e);
    case ExprKind::Construct: return construct(e, info(e).type, 0);
    // The source type comes from the operand and the target type from the cast node itself.
    case ExprKind::Cast: return convert(expr(e->kids()[0]), info(e->kids()[0]).type, info(e).type, e->token, e->kids()[0]);
    case ExprKind::Member: return member(e);
    case ExprKind::Index: return index(e);
    case ExprKind::InitList: return initializer(e, info(e).type);
    default: break;
    }
    fail(e->token, "expression not translated");
}

// Resolves a name through its symbol to the GLSL name registered in _names. GL state is handled
// first, before a symbol is demanded.
std::string GlslWriter::nameOf(const Expr* e)
{
    const ExprInfo& i = info(e);
    if (i.glstate) return glstate(e);
    const Symbol* s = i.symbol;
    if (!s) fail(e->token, "unresolved name");
    // A field named without an object belongs to the object whose method is being written; call()
    // passes that object as the first argument.
    if (s->kind == SymbolKind::Field) return "_self." + fieldName(s->name);
    const auto it = _names.find(s);
    if (it == _names.end()) {
        // An interface object has no GLSL variable behind it, so using it as a value gets a
        // message of its own.
        if (s->type.ref.base == BaseType::User &&
            _parsed.userTypes[static_cast<std::size_t>(s->type.ref.user)].kind == UserKind::Interface)
            fail(e->token, "an interface object can only be called");
        fail(e->token, "'" + text(e->token) + "' is not available here");
    }
    return it->second;
}

std::string GlslWriter::member(const Expr* e)
{
    const ExprInfo& i = info(e);
    if (i.glstate) return glstate(e);
    const Expr* object = e->kids()[0];
    const Ty& base = info(object).type;
    const std::string m = text(e->token);
    // The length is written as a number taken from the typed array, and the object expression
    // itself is not written.
    if (base.isArray()) return std::to_string(base.dims[0]);  // .length
    if (base.ref.base == BaseType::User) return expr(object) + "." + fieldName(e->token);
    const std::string o = expr(object);
    const int n = glslComponents(i.type.ref);
    if (base.ref.isMatrix()) {
        // _m01 is row 0, column 1: column 0, component 1 of the GLSL matrix
        std::vector<std::string> parts;
        std::string_view s = m;
        while (!s.empty()) {
            int r, c;
            // Two spellings may be chained: `_m01` counts from 0 and takes four characters, `_12`
            // counts from 1 and takes three. Both mean row 0, column 1. `_m01_m11` gives two
            // parts, `[0][1]` and `[1][1]`, joined in a vector constructor.
            if (s[1] == 'm') {
                r = s[2] - '0';
                c = s[3] - '0';
                s.remove_prefix(4);
            } else {
                r = s[1] - '1';
                c = s[2] - '1';
                s.remove_prefix(3);
            }
            parts.push_back(o + "[" + std::to_string(r) + "][" + std::to_string(c) + "]");
        }
        if (parts.size() == 1) return parts[0];
        std::string out = typeName(i.type.ref, e->token) + "(";
        for (std::size_t k = 0; k < parts.size(); ++k) out += (k ? ", " : "") + parts[k];
        return out + ")";
    }
    // A scalar is not swizzled in the output: `f.x` is written as `f`, and `f.xxx` as a
    // constructor that repeats it.
    if (glslComponents(base.ref) == 1) {
        if (n == 1) return o;
        return typeName(i.type.ref, e->token) + "(" + o + ")";
    }
    std::string letters;
    // Each letter goes through its index into one set of names, so `.rgb` comes out as `.xyz`.
    for (char c : m) letters += "xyzw"[swizzleIndex(c)];
    return o + "." + letters;
}

// The subscript is converted to int, since GLSL does not index with a float. A one-component value
// loses its subscript altogether.
std::string GlslWriter::index(const Expr* e)
{
    const ExprInfo& i = info(e);
    if (i.glstate) return glstate(e);
    const Expr* object = e->kids()[0];
    if (glslComponents(info(object).type.ref) == 1 && !info(object).type.isArray()) return expr(object);  // float1[0]
    return expr(object) + "[" + exprAs(e->kids()[1], scalarTy(BaseType::Int)) + "]";
}

std::string GlslWriter::unary(const Expr* e)
{
    const Expr* k = e->kids()[0];
    const Ty& t = info(k).type;
    switch (e->op) {
    // The parentheses also keep a nested minus apart: `-(-x)` is written `(-(-x))` and not as the
    // decrement `--x`.
    case Op::Neg: return "(-" + expr(k) + ")";
    case Op::Plus: return expr(k);
    case Op::Not:
        // GLSL's `!` takes a single bool; a vector needs the function not(), with the operand
        // converted to a bool vector of the same size.
        if (glslComponents(t.ref) == 1) return "(!" + exprAs(k, scalarTy(BaseType::Bool)) + ")";
        return "not(" + exprAs(k, Ty{withBase(t.ref, BaseType::Bool)}) + ")";
    case Op::BitNot: return "(~" + expr(k) + ")";
    case Op::PreInc: return "(++" + expr(k) + ")";
    case Op::PreDec: return "(--" + expr(k) + ")";
    case Op::PostInc: return "(" + expr(k) + "++)";
    case Op::PostDec: return "(" + expr(k) + "--)";
    default: break;
    }
    fail(e->token, "operator not translated");
}

namespace {

// A compound assignment shares the text of its plain operator; assign() adds the `=`.
const char* opText(Op op)
{
    switch (op) {
    case Op::Add: case Op::AddAssign: return "+";
    case Op::Sub: case Op::SubAssign: return "-";
    case Op::Mul: case Op::MulAssign: return "*";
    case Op::Div: case Op::DivAssign: return "/";
    case Op::Mod: case Op::ModAssign: return "%";
    case Op::Shl: case Op::ShlAssign: return "<<";
    case Op::Shr: case Op::ShrAssign: return ">>";
    case Op::BitAnd: case Op::AndAssign: return "&";
    case Op::BitOr: case Op::OrAssign: return "|";
    case Op::BitXor: case Op::XorAssign: return "^";
    case Op::LogAnd: return "&&";
    case Op::LogOr: return "||";
    case Op::Less: return "<";
    case Op::Greater: return ">";
    case Op::LessEq: return "<=";
    case Op::GreaterEq: return ">=";
    case Op::Equal: return "==";
    case Op::NotEqual: return "!=";
    default: return "?";
    }
}

// The GLSL function for a comparison of vectors. Null means that the operator is no comparison,
// and binary() relies on that as its test for scalars too.
const char* vectorComparison(Op op)
{
    switch (op) {
    case Op::Less: return "lessThan";
    case Op::Greater: return "greaterThan";
    case Op::LessEq: return "lessThanEqual";
    case Op::GreaterEq: return "greaterThanEqual";
    case Op::Equal: return "equal";
    case Op::NotEqual: return "notEqual";
    default: return nullptr;
    }
}

}  // namespace

// The special cases are taken in order, and what is left at the end is a plain infix operator.
// Shifts must come first, because their operands are not brought to a common type.
std::string GlslWriter::binary(const Expr* e)
{
    const Expr* a = e->kids()[0];
    const Expr* b = e->kids()[1];
    const Ty& ta = info(a).type;
    const Ty& tb = info(b).type;
    const Ty& result = info(e).type;
    // The shift amount keeps its own size and takes only the base type of the left side.
    if (e->op == Op::Shl || e->op == Op::Shr)
        return "(" + expr(a) + " " + opText(e->op) + " " + exprAs(b, Ty{withBase(tb.ref, computedBase(ta.ref.base))}) + ")";
    // Both sides as the common type; a scalar stays a scalar where GLSL
    // takes one (arithmetic against a vector or matrix).
    const TypeRef common = commonType(ta.ref, info(a).untypedInt, tb.ref, info(b).untypedInt);
    const Ty full{common};
    const bool arithmetic = e->op == Op::Add || e->op == Op::Sub || e->op == Op::Mul || e->op == Op::Div ||
                            e->op == Op::Mod || e->op == Op::BitAnd || e->op == Op::BitOr || e->op == Op::BitXor;
    // Converts one operand. In arithmetic a scalar changes its base type but is not widened: an
    // int times a float3 becomes a float times a vec3. Elsewhere both sides take the full common
    // type.
    auto side = [&](const Expr* x, const Ty& t) {
        if (arithmetic && glslComponents(t.ref) == 1)
            return exprAs(x, Ty{withBase(TypeRef{}, common.base)});
        return exprAs(x, full);
    };
    const bool vector = glslComponents(common) > 1;
    if (e->op == Op::LogAnd || e->op == Op::LogOr) {
        const Ty boolean{withBase(common, BaseType::Bool)};
        // `&&` and `||` work on single bools in GLSL, so vectors take the route through integers
        // below.
        if (!vector) return "(" + exprAs(a, boolean) + " " + opText(e->op) + " " + exprAs(b, boolean) + ")";
        // componentwise on bool vectors
        const Ty integer{withBase(common, BaseType::Int)};
        const std::string ia = exprAs(a, integer), ib = exprAs(b, integer);
        // With bool operands as 0 and 1, the product is nonzero only where both are true and the
        // sum only where at least one is; 1 + 1 = 2 still converts back to true.
        const char* op = e->op == Op::LogAnd ? " * " : " + ";
        const std::string sum = "(" + ia + op + ib + ")";
        return typeName(boolean.ref, e->token) + "(" + sum + ")";
    }
    // On vectors GLSL has no `<`, and its `==` gives one bool for the whole. The functions give
    // one bool per component, as Cg does.
    if (const char* f = vectorComparison(e->op); f && vector) {
        if (common.isMatrix()) fail(e->token, "comparison of matrices is not translated");
        return std::string(f) + "(" + exprAs(a, full) + ", " + exprAs(b, full) + ")";
    }
    if (vectorComparison(e->op)) return "(" + exprAs(a, full) + " " + opText(e->op) + " " + exprAs(b, full) + ")";
    // `*` on two matrices is componentwise in Cg but the linear algebra product in GLSL.
    if (e->op == Op::Mul && ta.ref.isMatrix() && tb.ref.isMatrix())
        return "matrixCompMult(" + exprAs(a, full) + ", " + exprAs(b, full) + ")";
    // GLSL's `%` is for integers only, and its mod() rounds down. For -5.5 % 2 the quotient -2.75
    // truncates to -2, which gives -5.5 + 4 = -1.5; mod() would give 0.5.
    if (e->op == Op::Mod && computedBase(common.base) == BaseType::Float) {
        // % on floats truncates, like fmod
        const std::string x = side(a, ta), y = side(b, tb);
        return "(" + x + " - " + y + " * trunc(" + x + " / " + y + "))";
    }
    (void)result;
    return "(" + side(a, ta) + " " + opText(e->op) + " " + side(b, tb) + ")";
}

// The target is written without a conversion, because it must remain assignable; only the value is
// converted.
std::string GlslWriter::assign(const Expr* e)
{
    const Expr* target = e->kids()[0];
    const Expr* value = e->kids()[1];
    const Ty& t = info(target).type;
    const std::string lhs = expr(target);
    if (e->op == Op::Assign) return "(" + lhs + " = " + exprAs(value, t) + ")";
    const Ty& tv = info(value).type;
    // Spelled out because GLSL's `*=` on matrices would be the linear algebra product, as in
    // binary().
    if (e->op == Op::MulAssign && t.ref.isMatrix() && tv.ref.isMatrix())
        return "(" + lhs + " = matrixCompMult(" + lhs + ", " + exprAs(value, t) + "))";
    // The truncating remainder of binary(), since GLSL has no `%=` for floats.
    if (e->op == Op::ModAssign && computedBase(t.ref.base) == BaseType::Float) {
        const std::string y = exprAs(value, t);
        return "(" + lhs + " = " + lhs + " - " + y + " * trunc(" + lhs + " / " + y + "))";
    }
    const bool shift = e->op == Op::ShlAssign || e->op == Op::ShrAssign;
    Ty operand = t;
    // A scalar operand is not widened: for a float vector `v *= 2` the 2 only becomes a float.
    if (glslComponents(tv.ref) == 1 && !shift) operand = Ty{withBase(TypeRef{}, computedBase(t.ref.base))};
    // A shift amount keeps its own size and takes the target's base type, as in binary().
    if (shift) operand = Ty{withBase(tv.ref, computedBase(t.ref.base))};
    return "(" + lhs + " " + opText(e->op) + "= " + exprAs(value, operand) + ")";
}

// Both branches are converted to the type of the result first, so the two forms below start from
// equal types.
std::string GlslWriter::ternary(const Expr* e)
{
    const Ty& t = info(e).type;
    const Expr* c = e->kids()[0];
    const Ty& tc = info(c).type;
    const std::string a = exprAs(e->kids()[1], t), b = exprAs(e->kids()[2], t);
    if (glslComponents(tc.ref) > 1 && !tc.isArray()) {
        // componentwise choice: both sides are evaluated, as in Cg
        const Ty mask{withBase(t.ref.isScalar() ? tc.ref : t.ref, BaseType::Bool)};
        // mix() picks its second argument where the mask is true, hence `b` before `a`. With the
        // condition (true, false), a = (1, 2) and b = (3, 4), the result is (1, 4).
        return "mix(" + convert(b, t, Ty{withBase(mask.ref, computedBase(t.ref.base))}, e->token) + ", " +
               convert(a, t, Ty{withBase(mask.ref, computedBase(t.ref.base))}, e->token) + ", " + exprAs(c, mask) + ")";
    }
    return "(" + condition(c) + " ? " + a + " : " + b + ")";
}

// Writes the arguments after the parameters of `f`. `firstArg` skips the callee, which is child 0
// of a call, and `leadingComma` is set when the caller has already written an argument.
std::string GlslWriter::arguments(const Expr* e, const FunctionDecl* f, int firstArg, bool leadingComma)
{
    std::string s;
    int params = f->paramCount;
    // A single parameter without a name, as in `f(void)`, counts as no parameter.
    if (params == 1 && f->params()[0].declarator().name < 0) params = 0;
    for (int i = 0; i < params; ++i) {
        const ParamDecl& p = f->params()[i];
        Ty pt{p.type->type};
        // The type the typer recorded for the parameter goes before the one written in its
        // declaration.
        if (const auto it = _typed.declared.find(&p.declarator()); it != _typed.declared.end()) pt = it->second->type;
        std::string a;
        const int k = firstArg + i;
        if (k < e->count) {
            const Expr* arg = e->kids()[k];
            // An out parameter needs something GLSL can write back to, and a converted expression
            // is not assignable.
            a = (p.qualifiers & QualOut) ? expr(arg) : exprAs(arg, pt);
        } else if (p.declarator().init()) {
            // GLSL has no default arguments, so the default value is written out at the call.
            a = exprAs(p.declarator().init(), pt);
        } else {
            fail(e->token, "too few arguments");
        }
        s += (i || leadingComma ? ", " : "") + a;
    }
    return s;
}

std::string GlslWriter::call(const Expr* e)
{
    const ExprInfo& i = info(e);
    switch (i.call) {
    case CallKind::User: return _functionNames.at(i.function) + "(" + arguments(e, i.function, 1, false) + ")";
    case CallKind::Method: {
        const Expr* callee = e->kids()[0];
        // Methods become functions that take the object first. A method called by its bare name
        // from another method hands on that method's own `_self`.
        const std::string self = callee->kind == ExprKind::Member ? expr(callee->kids()[0]) : std::string("_self");
        return _functionNames.at(i.function) + "(" + self + arguments(e, i.function, 1, true) + ")";
    }
    case CallKind::Interface: {
        const Dispatch& d = _typed.dispatches[static_cast<std::size_t>(i.dispatch)];
        const Expr* object = e->kids()[0]->kids()[0];
        // An interface object that is no array is element 0, matching the index that a name
        // without brackets gets in the specialisation.
        std::string element = "0";
        if (object->kind == ExprKind::Index) {
            // If the element's implementation can be settled here, the call goes straight to it;
            // an empty string means that the dispatcher must choose at run time.
            if (std::string direct = knownElementCall(e, d, object->kids()[1]); !direct.empty()) return direct;
            element = exprAs(object->kids()[1], scalarTy(BaseType::Int));
        }
        const std::string& dispatcher = _dispatchNames[static_cast<std::size_t>(i.dispatch)];
        // Records which dispatchers the written code calls.
        _calledDispatchers.insert(dispatcher);
        return dispatcher + "(" + element +
               arguments(e, d.prototype, 1, true) + ")";
    }
    case CallKind::Intrinsic: return builtinCall(e);
    // A call that resolves to no function is a constructor; its arguments begin after the callee.
    case CallKind::None: return construct(e, i.type, 1);
    }
    fail(e->token, "call not translated");
}

// Writes a constructor from the children of `e` starting at `firstArg`: 0 for a construct node, 1
// for a call.
std::string GlslWriter::construct(const Expr* e, const Ty& t, int firstArg)
{
    const int n = e->count - firstArg;
    // Structs and arrays take their arguments as they are, with no conversion.
    if (t.ref.base == BaseType::User || t.isArray()) {
        std::string s = typeName(t, e->token) + "(";
        for (int k = 0; k < n; ++k) s += (k ? ", " : "") + expr(e->kids()[firstArg + k]);
        return s + ")";
    }
    // A single argument is a conversion, so convert() decides how it is widened or cut.
    if (n == 1) {
        const Expr* only = e->kids()[firstArg];
        return convert(expr(only), info(only).type, t, e->token, only);
    }
    // The components in order: GLSL constructors take mixed scalars and
    // vectors the same way, and fill a matrix column by column, which is
    // row by row of the Cg matrix.
    const BaseType b = computedBase(t.ref.base);
    std::string s = typeName(t.ref, e->token) + "(";
    for (int k = 0; k < n; ++k) {
        const Expr* a = e->kids()[firstArg + k];
        const Ty& at = info(a).type;
        std::string code;
        if (at.ref.isMatrix()) {
            // GLSL does not let a matrix constructor mix a matrix with other arguments, so a
            // matrix is passed in pieces: a float3x3 `m` becomes `m[0], m[1], m[2]`, which are the
            // Cg rows.
            for (int r = 0; r < at.ref.rows; ++r) code += (r ? ", " : "") + expr(a) + "[" + std::to_string(r) + "]";
        } else {
            // Only the base type changes. In `float4(v2, 0, 1)` the float2 keeps its two
            // components and the integers become floats.
            code = convert(expr(a), at, Ty{withBase(at.ref, b)}, a->token, a);
        }
        s += (k ? ", " : "") + code;
    }
    return s + ")";
}

// Descends through the braces along with the target type; an element that is no brace list goes
// back to exprAs().
std::string GlslWriter::initializer(const Expr* init, const Ty& t)
{
    if (init->kind != ExprKind::InitList) return exprAs(init, t);
    const int n = init->count;
    if (t.isArray()) {
        const Ty e = t.element();
        // A GLSL array constructor needs exactly as many elements as the array has, so neither
        // missing nor extra ones are accepted.
        if (n != t.dims[0]) fail(init->token, "initializer has " + std::to_string(n) + " elements for an array of " + std::to_string(t.dims[0]));
        std::string s = typeName(t, init->token) + "(";
        for (int k = 0; k < n; ++k) s += (k ? ", " : "") + initializer(init->kids()[k], e);
        return s + ")";
    }
    if (t.ref.base == BaseType::User) {
        // The member types are collected first, so that the count can be checked before value k is
        // paired with member k.
        std::vector<Ty> members;
        eachMember(t.ref.user, [&](const Declarator&, const Ty& mt) { members.push_back(mt); });
        if (static_cast<int>(members.size()) != n) fail(init->token, "initializer does not match the struct's members");
        std::string s = structName(t.ref.user) + "(";
        for (int k = 0; k < n; ++k) s += (k ? ", " : "") + initializer(init->kids()[k], members[static_cast<std::size_t>(k)]);
        return s + ")";
    }
    // Braces around a single value are dropped and the value is converted to the whole type.
    if (n == 1) return initializer(init->kids()[0], t);
    const BaseType b = computedBase(t.ref.base);
    std::string s = typeName(t.ref, init->token) + "(";
    for (int k = 0; k < n; ++k) {
        const Expr* a = init->kids()[k];
        if (a->kind == ExprKind::InitList) {
            // A nested list is one row, written as a vector with the target's column count: `{{1,
            // 0}, {0, 1}}` for a float2x2 gives two vec2 inside a mat2.
            s += (k ? ", " : "") + initializer(a, Ty{TypeRef{b, 0, static_cast<std::uint8_t>(t.ref.cols), -1}});
            continue;
        }
        const Ty& at = info(a).type;
        s += (k ? ", " : "") + convert(expr(a), at, Ty{withBase(at.ref, b)}, a->token, a);
    }
    return s + ")";
}

}  // namespace cgfx
