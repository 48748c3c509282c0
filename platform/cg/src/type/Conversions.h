#pragma once

// The implicit conversions of the language: how well an argument fits a
// parameter (for overload resolution) and the common type of the operands
// of a binary operator or a componentwise library call.

#include "type/TypedProgram.h"

namespace cgfx {

bool isFloating(BaseType b);
// The base computed for it: half, fixed and double are computed as float.
BaseType computedBase(BaseType b);

// 0 exact, larger is a worse fit; -1 when no implicit conversion exists.
// `untypedInt`: the argument is an integer literal, which fits any numeric
// scalar as well as its own type.
int conversionRank(const Ty& from, const Ty& to, bool untypedInt);

// The type both sides of an arithmetic operator are brought to; base None
// when the operands do not combine. An untyped literal takes the other
// side's base.
TypeRef commonType(const TypeRef& a, bool aUntyped, const TypeRef& b, bool bUntyped);

// The same shape with another base.
TypeRef withBase(TypeRef t, BaseType b);

}  // namespace cgfx
