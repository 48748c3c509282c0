// The standard library in GLSL. Where GLSL's function of the same job
// differs from Cg's definition, Cg's is written out: fmod truncates toward
// zero, saturate clamps to [0, 1], atan2 takes (y, x), lit builds its
// vector, the projective, LOD and bias lookups read their extra component.
#include <array>

#include "check/NameTable.h"
#include "emit/GlslWriter.h"
#include "type/Builtins.h"
#include "type/Conversions.h"

namespace cgfx {
namespace {

// Turns a call of a Cg built-in into the text of a GLSL expression. builtinCall looks up the
// intrinsic that the expression info carries and chooses by its family; matrix products go on to
// mulCall and texture lookups to textureCall. Arguments are mostly written through exprAs, which
// brings them to the type the GLSL function needs, while output arguments go through expr
// unchanged. Calls that depend on the program stage check _binding.stage, and some that need the
// desktop dialect ask _dialect first. What cannot be written ends in fail() at the token of the
// call.
struct Spelling {
    std::string_view name;  // Cg
    std::string_view glsl;
};

// Calls that only change their name. Their arguments are brought to the
// type of the result first (Cg smears scalars where GLSL would not).
constexpr auto kRenamed = sortedByName(std::array<Spelling, 39>{{
    {"abs", "abs"}, {"acos", "acos"}, {"asin", "asin"}, {"atan", "atan"}, {"ceil", "ceil"},
    {"cos", "cos"}, {"cosh", "cosh"}, {"degrees", "degrees"}, {"exp", "exp"}, {"exp2", "exp2"},
    {"floor", "floor"}, {"frac", "fract"}, {"log", "log"}, {"log2", "log2"}, {"radians", "radians"},
    {"round", "round"}, {"rsqrt", "inversesqrt"}, {"sign", "sign"}, {"sin", "sin"}, {"sinh", "sinh"},
    {"sqrt", "sqrt"}, {"tan", "tan"}, {"tanh", "tanh"}, {"trunc", "trunc"}, {"max", "max"},
    {"min", "min"}, {"pow", "pow"}, {"step", "step"}, {"clamp", "clamp"}, {"lerp", "mix"},
    {"smoothstep", "smoothstep"}, {"atan2", "atan"}, {"mod", "mod"}, {"ddx", "dFdx"}, {"ddy", "dFdy"},
    {"fwidth", "fwidth"}, {"ddx_fine", "dFdx"}, {"ddy_fine", "dFdy"}, {"ddx_coarse", "dFdx"},
}});

// builtinCall refuses these names outside a fragment program before it looks at the family,
// because GLSL derivatives belong to the fragment stage.
constexpr std::array<std::string_view, 5> kDerivatives = {"ddx", "ddy", "fwidth", "ddx_fine", "ddy_fine"};

struct TextureKind {
    std::string_view name;  // after "tex"
    // For the array kinds the layer counts as a component: 2DARRAY has 2 + 1 = 3, CUBEARRAY has a
    // direction of 3 and a layer, 4.
    int coords;             // components of the plain coordinate
    // A rectangle texture has no mip levels, so its fetch and size calls are written without a
    // level argument.
    bool rect;
};

constexpr auto kTextureKinds = sortedByName(std::array<TextureKind, 9>{{
    {"1D", 1, false}, {"2D", 2, false}, {"3D", 3, false}, {"RECT", 2, true}, {"CUBE", 3, false},
    {"1DARRAY", 2, false}, {"2DARRAY", 3, false}, {"CUBEARRAY", 4, false}, {"BUF", 1, false},
}});

}  // namespace

std::string GlslWriter::builtinCall(const Expr* e)
{
    const ExprInfo& i = info(e);
    const BuiltinInfo& b = builtin(i.intrinsic);
    const std::string_view name = b.name;
    // The first kid is not an argument: a call with count 3 has two arguments, and arg(0) is
    // kids()[1].
    const int args = e->count - 1;
    auto arg = [&](int k) { return e->kids()[1 + k]; };
    auto argType = [&](int k) -> const Ty& { return info(arg(k)).type; };
    const Ty& result = i.type;
    auto allAs = [&](const Ty& t) {
        std::string s;
        for (int k = 0; k < args; ++k) s += (k ? ", " : "") + exprAs(arg(k), t);
        return s;
    };
    for (std::string_view d : kDerivatives)
        if (d == name && _binding.stage != ShaderStage::Fragment)
            fail(e->token, std::string(name) + "() in a program that is not a fragment program");
    switch (b.family) {
    case BuiltinFamily::Float:
    case BuiltinFamily::Numeric:
        if (const Spelling* s = findByName(kRenamed, name)) return std::string(s->glsl) + "(" + allAs(result) + ")";
        if (name == "saturate") return "clamp(" + exprAs(arg(0), result) + ", 0.0, 1.0)";
        if (name == "log10") return "(log2(" + exprAs(arg(0), result) + ") * 0.30103)";
        if (name == "rcp") return "(1.0 / " + exprAs(arg(0), result) + ")";
        if (name == "fmod") {
            // GLSL's mod rounds the quotient down, which differs for operands of unlike sign. For
            // x = -5.5 and y = 2 the quotient is -2.75, trunc gives -2 and the result is -5.5 + 4
            // = -1.5, where mod would give 0.5.
            const std::string x = exprAs(arg(0), result), y = exprAs(arg(1), result);
            return "(" + x + " - " + y + " * trunc(" + x + " / " + y + "))";
        }
        if (name == "mad" || name == "fma")
            return "(" + exprAs(arg(0), result) + " * " + exprAs(arg(1), result) + " + " + exprAs(arg(2), result) + ")";
        break;
    case BuiltinFamily::Test: {
        // The test runs on the float form of the argument, since GLSL's isinf and isnan take no
        // integers.
        const Ty ft{withBase(argType(0).ref, BaseType::Float)};
        const std::string x = exprAs(arg(0), ft);
        if (name != "isfinite") return std::string(name) + "(" + x + ")";
        if (glslComponents(ft.ref) == 1) return "(!isinf(" + x + ") && !isnan(" + x + "))";
        // GLSL's && takes only single bools, so the two vector tests are combined as integers: a
        // component gives 1 * 1 = 1 when it is neither infinite nor NaN and 0 otherwise, and the
        // outer constructor turns that back into bools.
        const std::string ivec = typeName(withBase(ft.ref, BaseType::Int), e->token);
        return typeName(result.ref, e->token) + "(" + ivec + "(not(isinf(" + x + "))) * " + ivec + "(not(isnan(" + x + "))))";
    }
    case BuiltinFamily::Reduce: {
        const Ty& t = argType(0);
        // GLSL's any and all accept only bool vectors. Over a single component both equal the
        // component itself, so the converted value stands alone.
        if (glslComponents(t.ref) == 1) return exprAs(arg(0), scalarTy(BaseType::Bool));
        return std::string(name) + "(" + exprAs(arg(0), Ty{withBase(t.ref, BaseType::Bool)}) + ")";
    }
    case BuiltinFamily::Dot: {
        // Both arguments are brought to one common shape first, then to float, so that integer
        // vectors also reach the GLSL function as float vectors.
        const TypeRef c = commonType(argType(0).ref, false, argType(1).ref, false);
        const Ty t{withBase(c, BaseType::Float)};
        return std::string(name == "dot" ? "dot" : "distance") + "(" + allAs(t) + ")";
    }
    case BuiltinFamily::Length:
        return "length(" + exprAs(arg(0), Ty{withBase(argType(0).ref, BaseType::Float)}) + ")";
    case BuiltinFamily::Cross: return "cross(" + allAs(vectorTy(BaseType::Float, 3)) + ")";
    case BuiltinFamily::FirstVector:
        // The third argument of refract is a scalar ratio. Passing it through allAs would widen it
        // to the vector type of the result, for which GLSL has no overload.
        if (name == "refract")
            return "refract(" + exprAs(arg(0), result) + ", " + exprAs(arg(1), result) + ", " +
                   exprAs(arg(2), scalarTy(BaseType::Float)) + ")";
        return std::string(name) + "(" + allAs(result) + ")";
    case BuiltinFamily::Mul: return mulCall(e);
    case BuiltinFamily::Transpose:
    case BuiltinFamily::Determinant:
    case BuiltinFamily::Inverse: {
        const Ty& t = argType(0);
        // Determinant and inverse need a square matrix; transpose is let through for other shapes
        // as well.
        if (!t.ref.isMatrix() || t.ref.rows != t.ref.cols) {
            if (b.family != BuiltinFamily::Transpose) fail(e->token, std::string(name) + "() of a matrix that is not square");
        }
        // det(Mᵀ) = det(M), inverse(Mᵀ) = inverse(M)ᵀ: each holds for the transposed value as well
        return std::string(name) + "(" + exprAs(arg(0), Ty{withBase(t.ref, BaseType::Float)}) + ")";
    }
    case BuiltinFamily::Lit: {
        const Ty f = scalarTy(BaseType::Float);
        // The condition keeps a negative base away from pow, where GLSL leaves the result
        // undefined. With nl = 0.5, nh = -0.2 and m = 8 the vector is (1, 0.5, 0, 1).
        const std::string nl = exprAs(arg(0), f), nh = exprAs(arg(1), f), m = exprAs(arg(2), f);
        return "vec4(1.0, max(" + nl + ", 0.0), ((" + nl + " < 0.0 || " + nh + " < 0.0) ? 0.0 : pow(" + nh + ", " + m +
               ")), 1.0)";
    }
    case BuiltinFamily::SinCos: {
        // The angle takes the type of the sine output. Both assignments are joined by a comma
        // operator in parentheses, which keeps the call a single expression; the outputs must stay
        // assignable, so they are written without conversion.
        const Ty t = argType(1);
        const std::string x = exprAs(arg(0), t);
        return "(" + expr(arg(1)) + " = sin(" + x + "), " + expr(arg(2)) + " = cos(" + x + "))";
    }
    case BuiltinFamily::OutSecond:
        if (name == "frexp") _dialect.require(GlslFeature::FrexpLdexp, e->token);
        return std::string(name) + "(" + exprAs(arg(0), result) + ", " + expr(arg(1)) + ")";
    case BuiltinFamily::Ldexp:
        _dialect.require(GlslFeature::FrexpLdexp, e->token);
        return "ldexp(" + exprAs(arg(0), result) + ", " + exprAs(arg(1), Ty{withBase(result.ref, BaseType::Int)}) + ")";
    case BuiltinFamily::Texture:
    case BuiltinFamily::TextureSize: return textureCall(e, name);
    case BuiltinFamily::Bits:
        _dialect.require(GlslFeature::BitFunctions, e->token);
        return std::string(name) + "(" + allAs(result) + ")";
    case BuiltinFamily::BitsToFloat: {
        // GLSL has one function for each source type, so the signedness of the argument picks the
        // name.
        const bool fromUnsigned = computedBase(argType(0).ref.base) == BaseType::UInt;
        return std::string(fromUnsigned ? "uintBitsToFloat(" : "intBitsToFloat(") + expr(arg(0)) + ")";
    }
    case BuiltinFamily::Void:
        if (_binding.stage != ShaderStage::Geometry)
            fail(e->token, std::string(name) + "() in a program that is not a geometry program");
        if (name == "restartStrip") return "EndPrimitive()";
        // Only restartStrip has an expression form here. fail() must not return, or control would
        // run on into the FloatToBits case.
        fail(e->token, "emitVertex() inside an expression");
    case BuiltinFamily::FloatToBits:
        return std::string(name == "asuint" ? "floatBitsToUint(" : "floatBitsToInt(") +
               exprAs(arg(0), Ty{withBase(argType(0).ref, BaseType::Float)}) + ")";
    default: break;
    }
    fail(e->token, "'" + std::string(name) + "' is not translated");
}

// Handles the shapes in order: a factor of one component, two vectors, a matrix with a vector, two
// matrices. The early cases have to come first because the later ones assume that a matrix is
// present.
std::string GlslWriter::mulCall(const Expr* e)
{
    // With G the GLSL value of a Cg matrix M (its transpose):
    // mul(M, v) = v * G, mul(v, M) = G * v, mul(A, B) = GB * GA.
    const Expr* a = e->kids()[1];
    const Expr* b = e->kids()[2];
    const TypeRef ta = info(a).type.ref, tb = info(b).type.ref;
    const Ty& result = info(e).type;
    const BaseType base = computedBase(result.ref.base == BaseType::None ? BaseType::Float : result.ref.base);
    auto as = [&](const Expr* x, const TypeRef& t) { return exprAs(x, Ty{withBase(t, base)}); };
    if (glslComponents(ta) == 1 || glslComponents(tb) == 1) return "(" + as(a, ta) + " * " + as(b, tb) + ")";
    if (ta.isVector() && tb.isVector()) {
        // Vectors of unlike length are cut to the shorter one: float4 with float3 becomes a dot
        // product of two three-component values.
        const TypeRef v{base, 0, std::min(ta.cols, tb.cols), -1};
        return "dot(" + as(a, v) + ", " + as(b, v) + ")";
    }
    if (base != BaseType::Float) fail(e->token, "mul() of integer matrices is not translated");
    // The vector is brought to the length the matrix expects. For a 3x4 matrix M, mul(M, v) needs
    // ta.cols = 4 components and gives 3; in the next line mul(v, M) needs tb.rows = 3 and gives
    // 4.
    if (ta.isMatrix() && tb.isVector()) return "(" + as(b, TypeRef{base, 0, ta.cols, -1}) + " * " + as(a, ta) + ")";
    if (ta.isVector() && tb.isMatrix()) return "(" + as(b, tb) + " * " + as(a, TypeRef{base, 0, tb.rows, -1}) + ")";
    // A 2x3 matrix times a 3x4 one passes, since 3 equals 3; a 2x3 times a 2x3 fails. The check
    // uses the Cg order, before the operands are swapped for output.
    if (ta.cols != tb.rows) fail(e->token, "mul() of matrices whose sizes do not chain");
    return "(" + as(b, tb) + " * " + as(a, ta) + ")";
}

std::string GlslWriter::textureCall(const Expr* e, std::string_view name)
{
    // tex + kind + form
    std::string_view rest = name.substr(3);
    const TextureKind* kind = nullptr;
    std::string_view form;
    // The longest matching kind wins. "1DARRAYlod" starts with both 1D and 1DARRAY; stopping at 1D
    // would leave the form "ARRAYlod", which no branch below knows.
    for (const TextureKind& k : kTextureKinds) {
        if (rest.substr(0, k.name.size()) != k.name) continue;
        if (!kind || k.name.size() > kind->name.size()) {
            kind = &k;
            form = rest.substr(k.name.size());
        }
    }
    if (!kind) fail(e->token, "'" + std::string(name) + "' is not translated");
    const int args = e->count - 1;
    const Expr* sampler = e->kids()[1];
    const std::string s = expr(sampler);
    const Ty& st = info(sampler).type;
    if (!isSampler(st.ref.base)) fail(e->token, "the first argument of '" + std::string(name) + "' is not a sampler");
    const int n = kind->coords;
    auto coordAs = [&](int k, int comps, BaseType base = BaseType::Float) {
        return exprAs(e->kids()[1 + k], vectorTy(base, comps));
    };
    auto coordComponents = [&](int k) { return glslComponents(info(e->kids()[1 + k]).type.ref); };
    // Indexed by the number of components to keep: swz[2] is ".xy".
    static const char* const swz[] = {"", ".x", ".xy", ".xyz", ".xyzw"};
    if (form.empty()) {
        if (kind->name == "BUF") return "texelFetch(" + s + ", " + coordAs(1, 1, BaseType::Int) + ")";
        const std::string c = coordAs(1, n);
        if (args == 2) return "texture(" + s + ", " + c + ")";
        if (args == 3) return "textureOffset(" + s + ", " + c + ", " + coordAs(2, n == 3 && kind->name != "2DARRAY" ? 3 : 2, BaseType::Int) + ")";
        // A layer number has no gradient, so the 1DARRAY and 2DARRAY gradients are one component
        // shorter than the coordinate: 1 instead of 2, and 2 instead of 3.
        const int g = kind->name == "1DARRAY" ? 1 : kind->name == "2DARRAY" ? 2 : n;
        const std::string grad = ", " + coordAs(2, g) + ", " + coordAs(3, g);
        if (args == 4) return "textureGrad(" + s + ", " + c + grad + ")";
        return "textureGradOffset(" + s + ", " + c + grad + ", " + coordAs(4, g, BaseType::Int) + ")";
    }
    if (form == "proj") {
        const int have = coordComponents(1);
        // GLSL has no textureProj for cube samplers, so the division by w is written out.
        if (kind->name == "CUBE") {
            const std::string c = coordAs(1, 4);
            return "texture(" + s + ", " + c + ".xyz / " + c + ".w)";
        }
        // textureProj divides by the last component, so the length decides the divisor. For
        // tex2Dproj a float3 coordinate stays at 3 and divides by z, while a float4 stays at 4 and
        // divides by w. A shorter coordinate is brought to n + 1.
        const int comps = have >= n + 1 ? (have == 4 ? 4 : n + 1) : n + 1;
        const std::string c = coordAs(1, comps);
        if (args == 3) return "textureProjOffset(" + s + ", " + c + ", " + coordAs(2, n, BaseType::Int) + ")";
        return "textureProj(" + s + ", " + c + ")";
    }
    if (form == "lod" || form == "bias") {
        if (form == "bias" && _binding.stage != ShaderStage::Fragment)
            fail(e->token, std::string(name) + "() in a program that is not a fragment program");
        const int last = kind->name == "CUBEARRAY" ? 5 : 4;
        std::string c;
        std::string extra;
        if (kind->name == "CUBEARRAY") {
            // Direction and layer already fill all four components, so the level or bias comes
            // from a separate third argument instead of w.
            c = coordAs(1, 4);
            extra = exprAs(e->kids()[3], scalarTy(BaseType::Float));
        } else {
            const std::string v = coordAs(1, 4);
            // The coordinate is the first n components and w is the level or bias: for 2D, v.xy
            // and v.w, with z unused.
            c = n == 1 ? v + ".x" : v + swz[n];
            extra = v + ".w";
        }
        (void)last;
        if (form == "lod") return "textureLod(" + s + ", " + c + ", " + extra + ")";
        return "texture(" + s + ", " + c + ", " + extra + ")";
    }
    if (form == "fetch") {
        const std::string v = coordAs(1, 4, BaseType::Int);
        const std::string c = n == 1 ? v + ".x" : v + swz[n];
        if (kind->rect) return "texelFetch(" + s + ", " + c + ")";
        return "texelFetch(" + s + ", " + c + ", " + v + ".w)";
    }
    if (form == "size") {
        std::string size = kind->rect ? "textureSize(" + s + ")"
                                      : "textureSize(" + s + ", " + exprAs(e->kids()[2], scalarTy(BaseType::Int)) + ")";
        // The size is always handed back as an ivec3, filled up with zeros: a 2D texture of 256 by
        // 128 gives ivec3(256, 128, 0). For 3D and 2DARRAY, textureSize already returns three
        // components.
        const int dims = kind->name == "1D" ? 1 : (kind->name == "3D" || kind->name == "2DARRAY" || kind->name == "CUBEARRAY") ? 3 : 2;
        if (dims == 3) return size;
        if (dims == 2) return "ivec3(" + size + ", 0)";
        return "ivec3(" + size + ", 0, 0)";
    }
    fail(e->token, "'" + std::string(name) + "' is not translated");
}

}  // namespace cgfx
