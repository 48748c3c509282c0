// The implicit conversions: how well an argument fits a parameter, and the
// common type of operands.
#include "type/Conversions.h"

#include <algorithm>

namespace cgfx {

// Ranks how well an argument fits a parameter and finds the type two operands are computed in.
// conversionRank settles array dimensions, equal types, samplers and structs itself and passes
// numeric pairs on to numericRank. commonType picks base and shape separately and joins them with
// withBase. The functions keep no state, and failure is a value: -1 for a rank, a default TypeRef
// for a common type.
bool isFloating(BaseType b)
{
    return b == BaseType::Float || b == BaseType::Half || b == BaseType::Fixed || b == BaseType::Double;
}

BaseType computedBase(BaseType b) { return isFloating(b) ? BaseType::Float : b; }

TypeRef withBase(TypeRef t, BaseType b)
{
    t.base = b;
    t.user = -1;
    return t;
}

namespace {

bool samplerFits(BaseType from, BaseType to)
{
    return from == to || from == BaseType::Sampler || to == BaseType::Sampler;
}

// The shape sets the tier and the base adds 0 to 2 within it: float3 to int3 costs 2, half to
// float4 costs 4 + 1 = 5, and int3 to float2 costs 6 + 2 = 8. Vectors shrink but do not grow, so
// float2 to float3 has no rank.
int numericRank(const TypeRef& from, const TypeRef& to, bool untypedInt)
{
    int base = 0;
    if (from.base != to.base) {
        if (isFloating(from.base) && isFloating(to.base)) base = 1;
        else if (untypedInt) base = 1;
        else base = 2;
    }
    const bool sameShape = from.rows == to.rows && from.cols == to.cols;
    if (sameShape) return base;
    // float and float1 are the same value
    if (from.components() == 1 && to.components() == 1) return base + 1;
    if (from.isScalar()) return 4 + base;                 // smeared
    if (from.isVector() && to.isScalar()) return 6 + base;  // first component
    if (from.isVector() && to.isVector() && from.cols > to.cols) return 6 + base;
    if (from.components() == to.components()) return 6 + base;  // vector <-> matrix
    if (from.isMatrix() && to.isMatrix() && from.rows >= to.rows && from.cols >= to.cols) return 6 + base;
    return -1;
}

}  // namespace

int conversionRank(const Ty& from, const Ty& to, bool untypedInt)
{
    if (from.dimCount != to.dimCount) return -1;
    // A parameter dimension of -1 accepts whatever size the argument has; a sized one must match
    // exactly.
    for (int i = 0; i < from.dimCount; ++i) {
        const int a = from.dims[static_cast<std::size_t>(i)], b = to.dims[static_cast<std::size_t>(i)];
        if (a != b && b >= 0 && !(i == 0 && b < 0)) return -1;
    }
    const TypeRef& f = from.ref;
    const TypeRef& t = to.ref;
    if (f == t) return 0;
    if (isSampler(f.base) && isSampler(t.base)) return samplerFits(f.base, t.base) ? 1 : -1;
    if (f.base == BaseType::User || t.base == BaseType::User) return -1;
    if (from.dimCount != 0) return -1;
    if (isNumeric(f.base) && isNumeric(t.base)) return numericRank(f, t, untypedInt);
    return -1;
}

TypeRef commonType(const TypeRef& a, bool aUntyped, const TypeRef& b, bool bUntyped)
{
    if (!isNumeric(a.base) || !isNumeric(b.base)) return TypeRef{};
    BaseType base;
    // A literal gives way only to a typed operand: uint with 2 stays uint, while two literals give
    // Int.
    if (aUntyped && !bUntyped) base = computedBase(b.base);
    else if (bUntyped && !aUntyped) base = computedBase(a.base);
    else if (isFloating(a.base) || isFloating(b.base)) base = BaseType::Float;
    else if (a.base == BaseType::UInt || b.base == BaseType::UInt) base = BaseType::UInt;
    else if (a.base == BaseType::Bool && b.base == BaseType::Bool) base = BaseType::Bool;
    else base = BaseType::Int;
    TypeRef shape;
    const int ac = a.components(), bc = b.components();
    if (a.isScalar() || (ac == 1 && !b.isScalar())) shape = b;
    else if (b.isScalar() || bc == 1) shape = a;
    else if (a.isVector() && b.isVector()) shape = a.cols <= b.cols ? a : b;
    else if (a.isMatrix() && b.isMatrix())
        shape = TypeRef{base, std::min(a.rows, b.rows), std::min(a.cols, b.cols), -1};
    else if (ac == bc) shape = a.isVector() ? a : b;  // vector with matrix of that size: the vector
    else return TypeRef{};
    return withBase(shape, base);
}

}  // namespace cgfx
