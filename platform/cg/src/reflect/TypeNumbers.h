#pragma once

#include <string>
#include <string_view>
#include <vector>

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

// One number per user type name among the live contexts, so that
// cgGetTypeString can name a user type without a context. A name is held by
// the contexts whose effects declared it (TypeNames); once none holds it, its
// number is free for another name and the table does not grow for as long as
// the process runs.
class UserTypeNumbers {
public:
    static CGtype acquire(std::string_view name);  // one more holder
    static void release(CGtype number);
    static const char* nameOf(CGtype number);  // null when no live name has that number
    static std::size_t liveNames();            // for tests
    static void reserve(std::size_t more);     // room for `more` new names
    // Asks for what acquire(name) reads first, so that a caller acquiring
    // many names can have it fetched a few names ahead: the table of a
    // process that holds many names does not stay in the caches.
    static void prefetch(std::string_view name);
};

// The names one effect or context holds, released with it.
class TypeNames {
public:
    TypeNames() = default;
    TypeNames(const TypeNames&) = delete;
    TypeNames& operator=(const TypeNames&) = delete;
    ~TypeNames();
    CGtype acquire(std::string_view name);
    // Room for `more` acquires, here and among the live names.
    void reserve(std::size_t more);
    // Takes over what `other` holds; names held already are released once.
    void takeOver(TypeNames& other);

private:
    void normalise();  // sorts and drops repeats, releasing their extra holds

    std::vector<CGtype> _numbers;  // one entry per hold
    bool _sorted = true;           // ascending without repeats
};

}  // namespace cgfx
