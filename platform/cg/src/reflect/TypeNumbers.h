#pragma once

#include <string>

#include <Cg/cg.h>

#include "ast/Type.h"

namespace cgfx {

// The CGtype number of a built-in type, and back. User types are numbered
// by UserTypeNumbers.
CGtype typeNumber(const TypeRef& type);
bool typeFromNumber(CGtype number, TypeRef& type);
// The Cg spelling of a built-in type ("float4x4", "sampler2D", ...); null
// for numbers that are no built-in type.
const char* builtinTypeString(CGtype number);
CGtype builtinTypeFromString(const std::string& name);

// One number per user type name, process-wide, so that cgGetTypeString can
// name a user type without a context.
class UserTypeNumbers {
public:
    static CGtype numberOf(const std::string& name);
    static const char* nameOf(CGtype number);  // null when not a user type number
};

}  // namespace cgfx
