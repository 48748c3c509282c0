// Types and the conversions between them, as GLSL writes them. A Cg
// floatRxC is the GLSL matRxC that holds its transpose (R columns of C
// components): column i of the GLSL value is row i of the Cg one.
#include <charconv>
#include <cmath>

#include "emit/GlslNames.h"
#include "emit/GlslWriter.h"
#include "type/Conversions.h"
#include "type/TypeError.h"

namespace cgfx {

// Always throws. Callers count on that: convert, for one, ends several branches with it and has no
// return after them.
void GlslWriter::fail(int token, const std::string& message) const { throw TranslateError{token, message}; }

int GlslWriter::glslComponents(const TypeRef& t)
{
    if (t.isScalar()) return 1;
    if (t.isVector()) return t.cols;
    return t.rows * t.cols;
}

std::string GlslWriter::structName(int user) const
{
    const UserTypeDecl& u = _parsed.userTypes[static_cast<std::size_t>(user)];
    // A struct without a name is called after its index in userTypes, such as _struct5, so each
    // use of it gets the same name.
    if (u.name >= 0) return glslIdentifier(_tokens.text(u.name));
    return "_struct" + std::to_string(user);
}

std::string GlslWriter::fieldName(int token) const { return glslIdentifier(_tokens.text(token)); }

// The token only serves to place an error. User types and samplers leave early, and the rest is
// reduced by computedBase to float, int, uint or bool.
std::string GlslWriter::typeName(const TypeRef& t, int token) const
{
    if (t.base == BaseType::Void) return "void";
    if (t.base == BaseType::User) {
        // A uniform buffer block is written as a struct of its members: its
        // instance is then an ordinary uniform fed from the member parameters.
        const UserKind kind = _parsed.userTypes[static_cast<std::size_t>(t.user)].kind;
        if (kind == UserKind::Interface) fail(token, "an interface object as a value is not translated");
        return structName(t.user);
    }
    if (isSampler(t.base)) return std::string(_dialect.samplerType(t.base, token));
    if (!isNumeric(t.base)) fail(token, "this type has no meaning in a program");
    const BaseType b = computedBase(t.base);
    const char* scalar = b == BaseType::Float ? "float" : b == BaseType::Int ? "int" : b == BaseType::UInt ? "uint" : "bool";
    const char* prefix = b == BaseType::Float ? "vec" : b == BaseType::Int ? "ivec" : b == BaseType::UInt ? "uvec" : "bvec";
    // GLSL has no one-component vectors or 1x1 matrices, so these are written as scalars.
    if (t.isScalar() || (t.isVector() && t.cols == 1) || (t.rows == 1 && t.cols == 1)) return scalar;
    if (t.isVector()) return prefix + std::to_string(t.cols);
    if (b != BaseType::Float) fail(token, "integer and bool matrices are not translated");
    if (t.rows == 1 || t.cols == 1) fail(token, "matrices with one row or one column are not translated");
    if (t.rows == t.cols) return "mat" + std::to_string(t.rows);
    // A float3x4 becomes mat3x4: GLSL counts columns first, which gives three columns of four
    // components.
    return "mat" + std::to_string(t.rows) + "x" + std::to_string(t.cols);
}

std::string GlslWriter::arraySuffix(const Ty& t, int token) const
{
    if (t.dimCount > 1) _dialect.require(GlslFeature::ArraysOfArrays, token);
    std::string s;
    for (int i = 0; i < t.dimCount; ++i) {
        const int n = t.dims[static_cast<std::size_t>(i)];
        // This also catches the -1 that writeStructs stores for a size that is not a literal.
        if (n <= 0) fail(token, "an array without a size");
        s += "[" + std::to_string(n) + "]";
    }
    return s;
}

// Puts the sizes on the type itself, as in float[3], the form that zeroValue needs for an array
// constructor. Declarations put arraySuffix after the name instead.
std::string GlslWriter::typeName(const Ty& t, int token) const { return typeName(t.ref, token) + arraySuffix(t, token); }

std::string GlslWriter::floatLiteral(double v) const
{
    // GLSL has no literal for infinity or NaN, so they are spelled as divisions.
    if (std::isinf(v)) return v > 0 ? "(1.0/0.0)" : "(-1.0/0.0)";
    if (std::isnan(v)) return "(0.0/0.0)";
    char buffer[64];
    // Narrowing first makes to_chars give the shortest digits that read back as the same float, so
    // 0.1 is written as 0.1.
    const float f = static_cast<float>(v);
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, f);
    std::string s(buffer, end);
    // A whole number such as 2 comes out without a point and would be an int in GLSL, so it
    // becomes 2.0.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    else if (s.find('.') == std::string::npos) {
        // 1e+30 -> 1.0e+30
        s.insert(s.find('e'), ".0");
    }
    return s;
}

std::string GlslWriter::zeroValue(const Ty& t, int token) const
{
    if (t.isArray()) {
        const Ty e = t.element();
        std::string s = typeName(t, token) + "(";
        // Recurses with one dimension less each time; three floats give float[3](0.0, 0.0, 0.0).
        for (int i = 0; i < t.dims[0]; ++i) s += (i ? ", " : "") + zeroValue(e, token);
        return s + ")";
    }
    if (t.ref.base == BaseType::User) {
        std::string s = structName(t.ref.user) + "(";
        bool first = true;
        eachMember(t.ref.user, [&](const Declarator&, const Ty& mt) {
            s += (first ? "" : ", ") + zeroValue(mt, token);
            first = false;
        });
        return s + ")";
    }
    const TypeRef& r = t.ref;
    const BaseType b = computedBase(r.base);
    const std::string scalar = b == BaseType::Float ? "0.0" : b == BaseType::Bool ? "false" : b == BaseType::UInt ? "0u" : "0";
    if (glslComponents(r) == 1) return scalar;
    if (r.isMatrix()) {
        // One zero column per Cg row: a float2x3 gives mat2x3(vec3(0.0), vec3(0.0)).
        std::string column = typeName(TypeRef{BaseType::Float, 0, r.cols, -1}, token) + "(0.0)";
        std::string s = typeName(r, token) + "(";
        for (int i = 0; i < r.rows; ++i) s += (i ? ", " : "") + column;
        return s + ")";
    }
    return typeName(r, token) + "(" + scalar + ")";
}

namespace {

const char* swizzleOf(int n)
{
    static const char* const k[] = {"", "x", "xy", "xyz", "xyzw"};
    return k[n];
}

}  // namespace

// Rewrites code, an expression of type from, so that it has type to, or fails at token. The text
// may get .x or [0] appended, so an operator expression must come with its own parentheses.
// Source, when given, is the expression behind code and lets literals be rewritten instead of
// cast.
std::string GlslWriter::convert(const std::string& code, const Ty& from, const Ty& to, int token,
                                const Expr* source) const
{
    if (from == to) return code;
    if (to.isArray() || from.isArray()) {
        if (from.isArray() && to.isArray() && from.dimCount == to.dimCount && from.ref.base == to.ref.base) return code;
        if (from.isArray() != to.isArray()) fail(token, "an array and a non-array do not convert");
        return code;
    }
    if (to.ref.base == BaseType::User) {
        if (from.ref.base == BaseType::User && from.ref.user == to.ref.user) return code;
        if (isNumeric(from.ref.base) && from.ref.components() == 1) return zeroValue(to, token);  // (S)0
        fail(token, "no conversion to this struct");
    }
    if (isSampler(to.ref.base) || isSampler(from.ref.base)) {
        if (isSampler(to.ref.base) && isSampler(from.ref.base)) return code;
        fail(token, "samplers do not convert to numbers");
    }
    if (!isNumeric(from.ref.base) || !isNumeric(to.ref.base)) fail(token, "these types do not convert");
    const TypeRef& f = from.ref;
    const TypeRef& t = to.ref;
    const std::string target = typeName(t, token);
    const std::string source_ = typeName(f, token);
    const int fc = glslComponents(f), tc = glslComponents(t);
    // An int literal takes the target's own form: 5 becomes 5.0 for a float, true for a bool and
    // 5u for a uint.
    if (source && source->kind == ExprKind::IntLiteral && tc == 1) {
        const BaseType b = computedBase(t.base);
        if (b == BaseType::Float) return floatLiteral(source->number);
        if (b == BaseType::Bool) return source->number != 0 ? "true" : "false";
        if (b == BaseType::UInt) return code + "u";
    }
    if (source && source->kind == ExprKind::FloatLiteral && tc == 1 && computedBase(t.base) == BaseType::Float)
        return code;
    // Types that differ in Cg can share a GLSL name, such as a one-component vector and a scalar,
    // and then need no cast.
    if (target == source_) return code;
    const bool sameBase = computedBase(f.base) == computedBase(t.base);
    auto cast = [&](const std::string& c) { return target + "(" + c + ")"; };
    if (tc == 1) {
        if (fc == 1) return cast(code);
        // Only the first component is kept: a float3 v gives v.x for a float and int(v.x) for an
        // int.
        std::string first = f.isMatrix() ? code + "[0][0]" : code + ".x";
        return sameBase ? first : cast(first);
    }
    if (!t.isMatrix()) {
        if (fc == 1) return cast(code);
        if (!f.isMatrix()) {
            if (fc == tc) return cast(code);
            // A longer vector is cut, so float4 to float2 gives v.xy. A shorter one is filled up
            // with zeros below: float2 to float4 gives vec4(v, 0.0, 0.0).
            if (fc > tc) return sameBase ? code + "." + swizzleOf(tc) : cast(code + "." + swizzleOf(tc));
            std::string s = target + "(" + code;
            for (int i = fc; i < tc; ++i) s += computedBase(t.base) == BaseType::Float ? ", 0.0" : ", 0";
            return s + ")";
        }
        if (fc == tc) {
            // the rows in order
            std::string s = target + "(";
            for (int i = 0; i < f.rows; ++i) s += (i ? ", " : "") + code + "[" + std::to_string(i) + "]";
            return s + ")";
        }
        fail(token, "a matrix does not convert to this vector");
    }
    if (fc == 1) {
        // GLSL's mat3(s) would set just the diagonal, so the scalar is spread over whole columns
        // to fill every component.
        std::string column = typeName(TypeRef{BaseType::Float, 0, t.cols, -1}, token) + "(" + code + ")";
        std::string s = target + "(";
        for (int i = 0; i < t.rows; ++i) s += (i ? ", " : "") + column;
        return s + ")";
    }
    if (f.isMatrix()) {
        // The GLSL constructor keeps the upper left part, so mat3(m) cuts a 4x4. For a larger
        // target it would fill in from the identity matrix, and that case fails instead.
        if (f.rows >= t.rows && f.cols >= t.cols) return cast(code);
        fail(token, "a matrix does not convert to a larger one");
    }
    // GLSL fills columns in order, and those are the Cg rows: a float4 v becomes mat2(v) with v.xy
    // as row 0.
    if (fc == tc) return cast(code);
    fail(token, "a vector does not convert to this matrix");
}

}  // namespace cgfx
