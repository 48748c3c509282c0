// Parameters: walking, names, types, values, created parameters and
// connections.
#include <cmath>
#include <cstring>
#include <string>

#include "api/ApiSupport.h"
#include "front/Limits.h"
#include "reflect/ParameterTree.h"
#include "reflect/TypeNumbers.h"

using namespace cgfx;

namespace {

// How far ahead of a walk the effect's parameters are asked for. A walk
// that does little per parameter reaches a parameter asked for two steps
// before long before it arrives from memory; eight steps cover a miss for
// the short steps of a library's walk and cost nothing to the longer ones.
constexpr std::size_t kWalkAhead = 8;

// Asks for every cache line of a parameter object; changes nothing.
void prefetchObject(const ParameterObject* p)
{
    const char* bytes = reinterpret_cast<const char*>(p);
    // The step of 64 is the assumed cache line size: an object of 200 bytes would get hints at 0,
    // 64, 128 and 192. A prefetch is only a hint and cannot fault.
    for (std::size_t offset = 0; offset < sizeof(ParameterObject); offset += 64) __builtin_prefetch(bytes + offset);
}

// Path lookups, walks and cgGetArrayParameter all reach elements through here, so they share the
// same onParameterMade hook.
ParameterObject* elementOf(ParameterObject* array, int index)
{
    return ParameterTree::element(*array, index, onParameterMade, nullptr);
}

// "name", "s.member", "arr[2]", "arr[1].m" under a top-level parameter.
ParameterObject* followPath(ParameterObject* p, const char* rest)
{
    // For "[1].m" the first turn steps to element 1 and the second to member m. An empty rest
    // returns p itself, and a step that finds nothing ends the loop with null.
    while (p && *rest) {
        if (*rest == '.') {
            ++rest;
            const char* end = rest;
            while (*end && *end != '.' && *end != '[') ++end;
            // Steps go through the connection, so the members found are those of the parameter
            // that supplies the value.
            ParameterObject* q = effectiveParameter(p);
            // The members must exist before one can be looked up by name.
            ParameterTree::makeMembers(*q, onParameterMade, nullptr);
            p = ParameterTree::member(*q, std::string_view(rest, static_cast<std::size_t>(end - rest)));
            rest = end;
        } else if (*rest == '[') {
            char* end = nullptr;
            const long index = std::strtol(rest + 1, &end, 10);
            // Tested while still a long, before the cast to int. This is the language's general
            // limit; the array's own size is not compared here.
            if (!end || *end != ']' || index < 0 || index > kLanguageLimits.maxArraySize) return nullptr;
            p = elementOf(effectiveParameter(p), static_cast<int>(index));
            rest = end + 1;
        } else {
            // After a name or a closing bracket only a dot or another bracket may follow:
            // "arr[2]x" gives null.
            return nullptr;
        }
    }
    return p;
}

bool isNumericLeaf(const ParameterObject* p)
{
    return !p->type.isArray() && isNumeric(p->type.base.base);
}

// Writes up to n components of a numeric parameter's value, converted to
// its type (int truncates, bool gives 0 or 1); returns the count.
int readValues(ParameterObject* parameter, int n, float* out)
{
    ParameterObject* p = effectiveParameter(parameter);
    const int components = p->type.base.components();
    // A float3 read with n = 4 gives 3 and leaves out[3] untouched; a float4 read with n = 2 gives
    // 2.
    const int count = n < components ? n : components;
    for (int i = 0; i < count; ++i) {
        // The stored list may be shorter than the type; components beyond its end read as 0.
        double v = static_cast<std::size_t>(i) < p->values.size() ? p->values[static_cast<std::size_t>(i)] : 0.0;
        switch (p->type.base.base) {
        case BaseType::Int:
        // 2.7 becomes 2 and -2.7 becomes -2; infinities and NaN become 0.
        case BaseType::UInt: v = std::isfinite(v) ? std::trunc(v) : 0; break;
        case BaseType::Bool: v = v != 0 ? 1 : 0; break;
        default: break;
        }
        // Narrowed last, so that the truncation above works on the full double.
        out[i] = narrowToFloat(v);
    }
    return count;
}

bool userTypesMatch(const TypeDesc& from, const TypeDesc& to)
{
    // Unless both sides are user types, their base types must compare equal; no conversion is
    // offered.
    if (from.base.base != BaseType::User || to.base.base != BaseType::User) return from.base == to.base;
    if (!from.user || !to.user) return false;
    // Compared by number, not by address, so two descriptions of the same type still match.
    if (from.user->number == to.user->number) return true;
    // A struct may feed an interface it implements.
    return to.user->kind == UserKind::Interface && from.user->parentNumber == to.user->number;
}

bool typesMatch(const TypeDesc& from, const TypeDesc& to)
{
    if (from.dims.size() != to.dims.size()) return false;
    for (std::size_t i = 0; i < to.dims.size(); ++i) {
        // Only the destination's outermost dimension may be open. A source of [4][3] fits [][3]
        // but not [][2], and an open source does not fit a destination of [4].
        const bool resizable = i == 0 && to.dims[0] == 0;
        if (!resizable && from.dims[i] != to.dims[i]) return false;
    }
    return userTypesMatch(from, to);
}

void getValues(CGparameter parameter, int n, float* values)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p) return;
    // Tested before the type, so a null pointer is reported as such even for a struct.
    if (!values) {
        raiseError(CG_INVALID_POINTER_ERROR);
        return;
    }
    // Judged on the connected parameter because readValues takes the value from there.
    if (!isNumericLeaf(effectiveParameter(p))) {
        raiseError(CG_NON_NUMERIC_PARAMETER_ERROR);
        return;
    }
    readValues(p, n, values);
}

CGparameter createParameter(CGcontext context, CGtype type, int length, bool array)
{
    return guarded<CGparameter>(nullptr, [&]() -> CGparameter {
        Context* c = lookupContext(context);
        if (!c) return nullptr;
        TypeDesc desc;
        // Built-in numbers are tried first; any other number must belong to a user type known to
        // this context.
        if (typeFromNumber(type, desc.base)) {
            // a built-in type
        } else if (const auto* found = c->userTypes.find(type)) {
            desc.base = TypeRef{BaseType::User, 0, 0, -1};
            desc.user = *found;
        } else {
            raiseError(CG_INVALID_VALUE_TYPE_ERROR);
            return nullptr;
        }
        if (array) {
            // A length of 0 is allowed and gives an array whose open dimension typesMatch accepts
            // any size for when it is a destination.
            if (length < 0 || length > kLanguageLimits.maxArraySize) {
                raiseError(CG_INVALID_DIMENSION_ERROR);
                return nullptr;
            }
            desc.dims.push_back(length);
        }
        auto p = std::make_unique<ParameterObject>();
        p->context = c;
        p->type = std::move(desc);
        p->resizable = array;
        // No hook is passed, because the next line registers the parameter and its members as one
        // tree.
        ParameterTree::makeMembers(*p, nullptr, nullptr);
        registerParameterTree(*p);
        ParameterObject* raw = p.get();
        // Taken before the push, so it equals the slot the parameter is about to get;
        // cgDestroyParameter finds the parameter by it.
        raw->index = static_cast<int>(c->parameters.size());  // position in the context's list
        c->parameters.push_back(std::move(p));
        return handleOf<CGparameter>(raw);
    });
}

}  // namespace

namespace cgfx {

ParameterObject* findEffectParameter(Effect& effect, std::string_view path)
{
    std::size_t end = 0;
    while (end < path.size() && path[end] != '.' && path[end] != '[') ++end;
    // The result is the position plus one, so that 0 can mean not found. For "lights[2].color" the
    // name looked up is "lights" and the rest is "[2].color".
    const std::size_t found = effect.parametersByName.find(effect.parameters, path.substr(0, end));
    if (found == 0) return nullptr;
    // Copied because followPath reads up to a terminating zero, which a string_view need not have.
    const std::string rest(path.substr(end));
    return followPath(effect.parameters[found - 1].get(), rest.c_str());
}

}  // namespace cgfx

extern "C" {

CG_API CGparameter cgGetFirstEffectParameter(CGeffect effect)
{
    Effect* e = lookupEffect(effect);
    if (!e || e->parameters.empty()) return nullptr;
    return handleOf<CGparameter>(e->parameters.front().get());
}

CG_API CGparameter cgGetNextParameter(CGparameter parameter)
{
    return guarded<CGparameter>(nullptr, [&]() -> CGparameter {
        ParameterObject* p = lookupParameter(parameter);
        if (!p) return nullptr;
        // The index counts within whatever holds the parameter: its parent or its effect's list.
        const std::size_t next = static_cast<std::size_t>(p->index) + 1;
        if (ParameterObject* parent = p->parent) {
            // Array siblings go through elementOf rather than the children list, so an element
            // need not have been made before the walk gets to it.
            if (parent->type.isArray()) return handleOf<CGparameter>(elementOf(parent, static_cast<int>(next)));
            return next < parent->children.size() ? handleOf<CGparameter>(parent->children[next].get()) : nullptr;
        }
        // A root created in a context has no effect, so a walk that starts there ends at once.
        if (p->effect && next < p->effect->parameters.size()) {
            // A walk over the parameters goes on to the ones after: those
            // of a large effect are asked for from memory ahead of it.
            const auto& parameters = p->effect->parameters;
            // With 20 parameters, the last hint is given when next is 11, for parameter 19; from
            // 12 on there is nothing left to ask for.
            if (next + kWalkAhead < parameters.size()) prefetchObject(parameters[next + kWalkAhead].get());
            return handleOf<CGparameter>(parameters[next].get());
        }
        return nullptr;
    });
}

CG_API CGparameter cgGetNamedEffectParameter(CGeffect effect, const char* name)
{
    return guarded<CGparameter>(nullptr, [&]() -> CGparameter {
        Effect* e = lookupEffect(effect);
        if (!e) return nullptr;
        if (!name) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return nullptr;
        }
        // A path that leads nowhere raises no error here; only a missing name does.
        return handleOf<CGparameter>(findEffectParameter(*e, name));
    });
}

CG_API const char* cgGetParameterName(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    // The text belongs to the parameter, so the pointer must not be used after the parameter is
    // destroyed.
    return p ? p->name.c_str() : nullptr;
}

CG_API const char* cgGetParameterSemantic(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    return p ? p->semantic.c_str() : nullptr;
}

CG_API CGtype cgGetParameterType(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    return p ? p->reportedType() : CG_UNKNOWN_TYPE;
}

CG_API CGtype cgGetParameterNamedType(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    return p ? p->namedType() : CG_UNKNOWN_TYPE;
}

CG_API int cgGetParameterRows(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p || !isNumeric(p->type.base.base)) return 0;
    // Zero rows are reported as 1, as cgGetParameterColumns does for columns. An array answers
    // with the shape of its elements.
    return p->type.base.rows ? p->type.base.rows : 1;
}

CG_API int cgGetParameterColumns(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p || !isNumeric(p->type.base.base)) return 0;
    return p->type.base.cols ? p->type.base.cols : 1;
}

CG_API int cgGetArrayDimension(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p) return 0;
    if (!p->type.isArray()) {
        raiseError(CG_ARRAY_PARAM_ERROR);
        return 0;
    }
    // The number of dimensions, not a size: an array declared [4][3] gives 2.
    return static_cast<int>(p->type.dims.size());
}

CG_API int cgGetArraySize(CGparameter parameter, int dimension)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p) return 0;
    // Read through the connection, so an open array reports the size of the array connected to it.
    ParameterObject* q = effectiveParameter(p);
    if (!q->type.isArray()) {
        raiseError(CG_ARRAY_PARAM_ERROR);
        return 0;
    }
    if (dimension < 0 || static_cast<std::size_t>(dimension) >= q->type.dims.size()) {
        raiseError(CG_INVALID_DIMENSION_ERROR);
        return 0;
    }
    // For [4][3], dimension 0 gives 4 and dimension 1 gives 3.
    return q->type.dims[static_cast<std::size_t>(dimension)];
}

CG_API CGtype cgGetArrayType(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p) return CG_UNKNOWN_TYPE;
    if (!p->type.isArray()) {
        raiseError(CG_ARRAY_PARAM_ERROR);
        return CG_UNKNOWN_TYPE;
    }
    // One dimension is taken off: the element of a float [4][3] is still an array, that of a float
    // [4] is a float.
    const TypeDesc element = p->type.element();
    if (element.isArray()) return CG_ARRAY;
    if (element.base.base == BaseType::User) return element.user ? element.user->number : CG_STRUCT;
    return typeNumber(element.base);
}

CG_API const char* cgGetStringParameterValue(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p) return nullptr;
    if (p->type.base.base != BaseType::String || p->type.isArray()) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return nullptr;
    }
    p = effectiveParameter(p);
    // Null means that no string was set, which differs from a string set to empty text.
    return p->hasString ? p->text.c_str() : nullptr;
}

CG_API CGeffect cgGetParameterEffect(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    return p && p->effect ? reinterpret_cast<CGeffect>(p->effect->handle) : nullptr;
}

CG_API CGcontext cgGetParameterContext(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p) return nullptr;
    // A parameter without a context of its own must belong to an effect, through which the context
    // is reached.
    Context* c = p->context ? p->context : p->effect->context;
    return reinterpret_cast<CGcontext>(c->handle);
}

CG_API const char* cgGetTypeString(CGtype type)
{
    // Built-in names come first, then user types by number. No context is needed, and the result
    // is never null.
    if (const char* s = builtinTypeString(type)) return s;
    if (const char* s = UserTypeNumbers::nameOf(type)) return s;
    return "unknown";
}

CG_API CGtype cgGetType(const char* name)
{
    if (!name) return CG_UNKNOWN_TYPE;
    // Only built-in types are searched, not the user types of a context. Neither a null nor an
    // unmatched name raises an error here.
    return builtinTypeFromString(name);
}

// ------------------------------------------------------ structs and arrays

CG_API CGparameter cgGetNamedStructParameter(CGparameter parameter, const char* name)
{
    return guarded<CGparameter>(nullptr, [&]() -> CGparameter {
        ParameterObject* p = lookupParameter(parameter);
        if (!p) return nullptr;
        if (!name) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return nullptr;
        }
        // On a connected struct, the handle returned is that of the source's member, not of a
        // member of the parameter passed in.
        ParameterObject* q = effectiveParameter(p);
        if (q->type.isArray() || q->type.base.base != BaseType::User) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return nullptr;
        }
        ParameterTree::makeMembers(*q, onParameterMade, nullptr);
        return handleOf<CGparameter>(ParameterTree::member(*q, name));
    });
}

CG_API CGparameter cgGetFirstStructParameter(CGparameter parameter)
{
    return guarded<CGparameter>(nullptr, [&]() -> CGparameter {
        ParameterObject* p = lookupParameter(parameter);
        if (!p) return nullptr;
        ParameterObject* q = effectiveParameter(p);
        if (q->type.isArray() || q->type.base.base != BaseType::User) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return nullptr;
        }
        ParameterTree::makeMembers(*q, onParameterMade, nullptr);
        // A struct without members gives null and raises no error.
        return q->children.empty() ? nullptr : handleOf<CGparameter>(q->children.front().get());
    });
}

CG_API CGparameter cgGetArrayParameter(CGparameter parameter, int index)
{
    return guarded<CGparameter>(nullptr, [&]() -> CGparameter {
        ParameterObject* p = lookupParameter(parameter);
        if (!p) return nullptr;
        ParameterObject* q = effectiveParameter(p);
        if (!q->type.isArray()) {
            raiseError(CG_ARRAY_PARAM_ERROR);
            return nullptr;
        }
        // Checked against the connected array, so an open array connected to one of four elements
        // takes indices 0 to 3.
        if (index < 0 || index >= q->arraySize()) {
            raiseError(CG_OUT_OF_ARRAY_BOUNDS_ERROR);
            return nullptr;
        }
        return handleOf<CGparameter>(elementOf(q, index));
    });
}

CG_API CGparameter cgCreateParameter(CGcontext context, CGtype type)
{
    return createParameter(context, type, 0, false);
}

CG_API CGparameter cgCreateParameterArray(CGcontext context, CGtype type, int length)
{
    return createParameter(context, type, length, true);
}

CG_API void cgConnectParameter(CGparameter from, CGparameter to)
{
    guardedVoid([&] {
        ParameterObject* source = lookupParameter(from);
        if (!source) return;
        ParameterObject* destination = lookupParameter(to);
        if (!destination) return;
        // Only a parameter held by a context can feed others; one that belongs to an effect can
        // only be a destination.
        if (!source->context) {
            raiseError(CG_PARAMETER_IS_NOT_SHARED_ERROR);
            return;
        }
        if (!typesMatch(source->type, destination->type)) {
            raiseError(CG_PARAMETERS_DO_NOT_MATCH_ERROR);
            return;
        }
        // Follows the chain upwards from the source. If b already reads from a, connecting b to a
        // meets a on the second step; connecting a parameter to itself is caught on the first.
        for (ParameterObject* p = source; p; p = p->source) {
            if (p == destination) {
                raiseError(CG_BIND_CREATES_CYCLE_ERROR);
                return;
            }
        }
        // A destination has one source, so the old one must forget it first. All checks come
        // before this, so a refused call leaves the old connection in place.
        if (ParameterObject* old = destination->source) {
            auto& list = old->destinations;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (*it == destination) {
                    list.erase(it);
                    break;
                }
        }
        destination->source = source;
        // The link is kept on both ends, and the two must always agree.
        source->destinations.push_back(destination);
        // Nothing in this function clears the flag again when a connection is replaced.
        for (ParameterObject* end : {source, destination})
            if (end->effect) end->effect->connected = true;
    });
}

CG_API CGparameter cgGetConnectedParameter(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    // The direct source only: in a chain a to b to c, asking for c gives b.
    return p ? handleOf<CGparameter>(p->source) : nullptr;
}

CG_API void cgDestroyParameter(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    if (!p) return;
    if (!p->context) {
        raiseError(CG_PARAMETER_IS_NOT_SHARED_ERROR);
        return;
    }
    if (p->parent) {
        raiseError(CG_NOT_ROOT_PARAMETER_ERROR);
        return;
    }
    Context* c = p->context;
    // Links and handles go first, while the object still exists; dropping it from the list below
    // destroys it. The context pointer was copied for the same reason.
    disconnectTree(*p);
    unregisterParameterTree(*p);
    // Swap with the last root and drop it: constant time whatever the count.
    const std::size_t at = static_cast<std::size_t>(p->index);
    if (at < c->parameters.size() && c->parameters[at].get() == p) {
        // With five roots and index 1, root 4 moves to slot 1 and takes index 1, so the order of
        // roots is not kept. The last root needs no swap.
        if (at + 1 != c->parameters.size()) {
            std::swap(c->parameters[at], c->parameters.back());
            c->parameters[at]->index = static_cast<int>(at);
        }
        c->parameters.pop_back();
    }
}

// ------------------------------------------------------------ GL values

CG_API void cgGLGetParameter1f(CGparameter parameter, float* values) { getValues(parameter, 1, values); }
// No count is returned: for a scalar only values[0] is written and values[1] keeps what the caller
// had there.
CG_API void cgGLGetParameter2f(CGparameter parameter, float* values) { getValues(parameter, 2, values); }
CG_API void cgGLGetParameter3f(CGparameter parameter, float* values) { getValues(parameter, 3, values); }
CG_API void cgGLGetParameter4f(CGparameter parameter, float* values) { getValues(parameter, 4, values); }

}  // extern "C"
