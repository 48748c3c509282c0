// Values: the setters and getters of current values, strings and the size
// of unsized arrays.
#include <algorithm>

#include "api/ApiSupport.h"
#include "api/ValueStore.h"
#include "front/Limits.h"
#include "reflect/ParameterTree.h"

using namespace cgfx;

namespace {

// Implements the C entry points that write and read parameter values, mostly as thin wrappers that
// fix the component type, the count and the row or column order. The templates setComponents,
// setMatrix, setValues and getValues do the checks and convert through double, the form ValueStore
// works with. Setters hand ValueStore the parameter they were given, while getters first follow
// its connections to the source. Matrix and bulk access use ValueStore::order to map the caller's
// sequence to flattened positions. Strings and array sizes have their own entry points at the end.
bool isMatrixLeaf(const ParameterObject& p)
{
    return !p.type.isArray() && isNumeric(p.type.base.base) && p.type.base.isMatrix();
}

// Refuses what a scalar, vector or matrix setter cannot take; true when p
// takes the value.
bool checkLeafTarget(const ParameterObject& p, bool matrix)
{
    // This test comes before the numeric one and so decides the error: an array of strings reports
    // CG_INVALID_PARAMETER_ERROR, not CG_NON_NUMERIC_PARAMETER_ERROR.
    if (p.type.isArray() || p.type.base.base == BaseType::User) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return false;
    }
    if (!isNumeric(p.type.base.base)) {
        raiseError(CG_NON_NUMERIC_PARAMETER_ERROR);
        return false;
    }
    // Only the matrix setters insist on a matrix; setComponents passes false and may write the
    // first components of one.
    if (matrix && !isMatrixLeaf(p)) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return false;
    }
    return true;
}

// The parameter behind handle, when the handle is valid and the caller's
// pointer is not null; nullptr, with the error raised, otherwise.
ParameterObject* parameterAndPointer(CGparameter handle, const void* pointer)
{
    // The handle is looked up before the pointer is tested, so a call with both wrong reports the
    // handle.
    ParameterObject* p = lookupParameter(handle);
    if (p && !pointer) {
        raiseError(CG_INVALID_POINTER_ERROR);
        return nullptr;
    }
    return p;
}

// cgSetParameterNx and their v forms: the first n components.
template <typename T>
void setComponents(CGparameter parameter, const T* v, int n)
{
    guardedVoid([&] {
        ParameterObject* p = parameterAndPointer(parameter, v);
        if (!p) return;
        if (!checkLeafTarget(*p, false)) return;
        // Surplus components are ignored: four values for a float2 write two. Two values for a
        // float4 write only the first two. The buffer of 4 is enough because no wrapper passes an
        // n above 4.
        const int count = std::min(n, p->type.base.components());
        double values[4];
        for (int i = 0; i < count; ++i) values[i] = static_cast<double>(v[i]);
        ValueStore::write(*p, 0, values, static_cast<std::uint64_t>(count));
    });
}

// n values in the given order into p's flattened values.
template <typename T>
void storeOrdered(ParameterObject& p, std::uint64_t n, const T* v, bool columnMajor)
{
    // order[i] is the flattened position of the caller's i-th value, so v must hold at least
    // order.size() values.
    const std::vector<std::uint64_t> order = ValueStore::order(p.type, n, columnMajor);
    if (order.empty()) return;
    // The span reaches up to the highest position used: for positions 0, 2 and 4 it is 5.
    const std::uint64_t span = *std::max_element(order.begin(), order.end()) + 1;
    std::vector<double> values(span);
    // The current values are read first because the positions may leave gaps. With 0, 2 and 4 in
    // use, 1 and 3 are written back as they were read; without this they would become zero.
    ValueStore::read(p, values.data(), span);
    for (std::size_t i = 0; i < order.size(); ++i) values[order[i]] = static_cast<double>(v[i]);
    ValueStore::write(p, 0, values.data(), span);
}

// The caller gives no count, so the matrix must hold as many values as the parameter has
// components, 12 for a float3x4.
template <typename T>
void setMatrix(CGparameter parameter, const T* matrix, bool columnMajor)
{
    guardedVoid([&] {
        ParameterObject* p = parameterAndPointer(parameter, matrix);
        if (!p) return;
        if (!checkLeafTarget(*p, true)) return;
        storeOrdered(*p, static_cast<std::uint64_t>(p->type.base.components()), matrix, columnMajor);
    });
}

// cgSetParameterValue{f,d,i}{r,c}: every component of a numeric parameter,
// array or struct, at most n.
template <typename T>
void setValues(CGparameter parameter, int n, const T* v, bool columnMajor)
{
    guardedVoid([&] {
        ParameterObject* p = parameterAndPointer(parameter, v);
        if (!p) return;
        // This has to precede the cast to an unsigned type: -1 would become a huge count, be cut
        // to the total and make the code read values the caller never promised.
        if (n < 0) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return;
        }
        const std::uint64_t total = componentCount(p->type);
        if (total == 0) {
            raiseError(CG_NON_NUMERIC_PARAMETER_ERROR);
            return;
        }
        // A count above the total is cut, so n = 16 on a float4 uses at most 4 values.
        storeOrdered(*p, std::min<std::uint64_t>(static_cast<std::uint64_t>(n), total), v, columnMajor);
    });
}

template <typename T>
T asResult(double v)
{
    if constexpr (std::is_same_v<T, float>) {
        return narrowToFloat(v);
    } else if constexpr (std::is_same_v<T, int>) {
        // Only NaN differs from itself; converting it to int would be undefined behaviour.
        if (!(v == v)) return 0;
        // An out-of-range conversion would be undefined as well, so 3e9 gives 2147483647.
        if (v >= 2147483647.0) return 2147483647;
        // The lowest int is written as a difference because 2147483648 does not fit an int before
        // the minus sign applies.
        if (v <= -2147483648.0) return -2147483647 - 1;
        return static_cast<int>(v);
    } else {
        return v;
    }
}

// cgGetParameterValue{f,d,i}{r,c}: the current values, through connections.
template <typename T>
int getValues(CGparameter parameter, int n, T* out, bool columnMajor)
{
    return guarded<int>(0, [&]() -> int {
        ParameterObject* p = lookupParameter(parameter);
        if (!p) return 0;
        // A negative n shares the pointer error here, unlike in setValues, which raises
        // CG_INVALID_PARAMETER_ERROR for it.
        if (!out || n < 0) {
            raiseError(CG_INVALID_POINTER_ERROR);
            return 0;
        }
        // Type, total and values all come from the source, so that the order computed from the
        // type fits the values read.
        ParameterObject* q = effectiveParameter(p);
        const std::uint64_t total = componentCount(q->type);
        if (total == 0) {
            raiseError(CG_NON_NUMERIC_PARAMETER_ERROR);
            return 0;
        }
        // The caller's n caps the count, so that out is not asked to hold more than its stated
        // size.
        const std::uint64_t count = std::min<std::uint64_t>(static_cast<std::uint64_t>(n), total);
        const std::vector<std::uint64_t> order = ValueStore::order(q->type, count, columnMajor);
        if (order.empty()) return 0;
        const std::uint64_t span = *std::max_element(order.begin(), order.end()) + 1;
        std::vector<double> values(span);
        ValueStore::read(*q, values.data(), span);
        for (std::size_t i = 0; i < order.size(); ++i) out[i] = asResult<T>(values[order[i]]);
        // The result is the number of values written, which can be below n; the rest of out is
        // left untouched. Every failure above returns 0.
        return static_cast<int>(order.size());
    });
}

}  // namespace

extern "C" {

// The address of the by-value argument serves as an array of one, so the null test cannot fail for
// this form.
CG_API void cgSetParameter1f(CGparameter p, float x) { setComponents(p, &x, 1); }
CG_API void cgSetParameter1d(CGparameter p, double x) { setComponents(p, &x, 1); }
// An int passes through double without loss, as a double represents every 32-bit integer exactly.
CG_API void cgSetParameter1i(CGparameter p, int x) { setComponents(p, &x, 1); }
CG_API void cgSetParameter2f(CGparameter p, float x, float y)
{
    // The local array gives the separate arguments the layout of the pointer forms, so both share
    // the same checks and conversion.
    const float v[] = {x, y};
    setComponents(p, v, 2);
}
CG_API void cgSetParameter2d(CGparameter p, double x, double y)
{
    const double v[] = {x, y};
    setComponents(p, v, 2);
}
CG_API void cgSetParameter2i(CGparameter p, int x, int y)
{
    const int v[] = {x, y};
    setComponents(p, v, 2);
}
CG_API void cgSetParameter3f(CGparameter p, float x, float y, float z)
{
    const float v[] = {x, y, z};
    setComponents(p, v, 3);
}
CG_API void cgSetParameter3d(CGparameter p, double x, double y, double z)
{
    const double v[] = {x, y, z};
    setComponents(p, v, 3);
}
CG_API void cgSetParameter3i(CGparameter p, int x, int y, int z)
{
    const int v[] = {x, y, z};
    setComponents(p, v, 3);
}
CG_API void cgSetParameter4f(CGparameter p, float x, float y, float z, float w)
{
    const float v[] = {x, y, z, w};
    setComponents(p, v, 4);
}
CG_API void cgSetParameter4d(CGparameter p, double x, double y, double z, double w)
{
    const double v[] = {x, y, z, w};
    setComponents(p, v, 4);
}
CG_API void cgSetParameter4i(CGparameter p, int x, int y, int z, int w)
{
    const int v[] = {x, y, z, w};
    setComponents(p, v, 4);
}
// The pointer forms carry no length: the caller must supply as many values as the name says,
// unless the parameter has fewer components. A null pointer raises CG_INVALID_POINTER_ERROR.
CG_API void cgSetParameter1fv(CGparameter p, const float* v) { setComponents(p, v, 1); }
CG_API void cgSetParameter2fv(CGparameter p, const float* v) { setComponents(p, v, 2); }
CG_API void cgSetParameter3fv(CGparameter p, const float* v) { setComponents(p, v, 3); }
CG_API void cgSetParameter4fv(CGparameter p, const float* v) { setComponents(p, v, 4); }
CG_API void cgSetParameter1dv(CGparameter p, const double* v) { setComponents(p, v, 1); }
CG_API void cgSetParameter2dv(CGparameter p, const double* v) { setComponents(p, v, 2); }
CG_API void cgSetParameter3dv(CGparameter p, const double* v) { setComponents(p, v, 3); }
CG_API void cgSetParameter4dv(CGparameter p, const double* v) { setComponents(p, v, 4); }
CG_API void cgSetParameter1iv(CGparameter p, const int* v) { setComponents(p, v, 1); }
CG_API void cgSetParameter2iv(CGparameter p, const int* v) { setComponents(p, v, 2); }
CG_API void cgSetParameter3iv(CGparameter p, const int* v) { setComponents(p, v, 3); }
CG_API void cgSetParameter4iv(CGparameter p, const int* v) { setComponents(p, v, 4); }

// n counts single components, not array elements or matrix rows. The r forms pass false for
// columnMajor and the c forms true.
CG_API void cgSetParameterValuefr(CGparameter p, int n, const float* v) { setValues(p, n, v, false); }
CG_API void cgSetParameterValuefc(CGparameter p, int n, const float* v) { setValues(p, n, v, true); }
CG_API void cgSetParameterValuedr(CGparameter p, int n, const double* v) { setValues(p, n, v, false); }
CG_API void cgSetParameterValuedc(CGparameter p, int n, const double* v) { setValues(p, n, v, true); }
CG_API void cgSetParameterValueir(CGparameter p, int n, const int* v) { setValues(p, n, v, false); }
CG_API void cgSetParameterValueic(CGparameter p, int n, const int* v) { setValues(p, n, v, true); }

CG_API int cgGetParameterValuefr(CGparameter p, int n, float* v) { return getValues(p, n, v, false); }
CG_API int cgGetParameterValuefc(CGparameter p, int n, float* v) { return getValues(p, n, v, true); }
CG_API int cgGetParameterValuedr(CGparameter p, int n, double* v) { return getValues(p, n, v, false); }
CG_API int cgGetParameterValuedc(CGparameter p, int n, double* v) { return getValues(p, n, v, true); }
// The integer getters go through asResult, so fractions are cut, large values clamped and NaN read
// as 0.
CG_API int cgGetParameterValueir(CGparameter p, int n, int* v) { return getValues(p, n, v, false); }
CG_API int cgGetParameterValueic(CGparameter p, int n, int* v) { return getValues(p, n, v, true); }

// Unlike the bulk setters, these refuse arrays and structs; a single numeric matrix is required.
CG_API void cgSetMatrixParameterfr(CGparameter p, const float* m) { setMatrix(p, m, false); }
CG_API void cgSetMatrixParameterfc(CGparameter p, const float* m) { setMatrix(p, m, true); }
CG_API void cgSetMatrixParameterdr(CGparameter p, const double* m) { setMatrix(p, m, false); }
CG_API void cgSetMatrixParameterdc(CGparameter p, const double* m) { setMatrix(p, m, true); }

// The cgGL setters use the same templates as the cgSet forms, so they give the same checks, errors
// and stored values.
CG_API void cgGLSetParameter1f(CGparameter p, float x) { setComponents(p, &x, 1); }
CG_API void cgGLSetParameter2f(CGparameter p, float x, float y)
{
    const float v[] = {x, y};
    setComponents(p, v, 2);
}
CG_API void cgGLSetParameter3f(CGparameter p, float x, float y, float z)
{
    const float v[] = {x, y, z};
    setComponents(p, v, 3);
}
CG_API void cgGLSetParameter4f(CGparameter p, float x, float y, float z, float w)
{
    const float v[] = {x, y, z, w};
    setComponents(p, v, 4);
}
CG_API void cgGLSetParameter1fv(CGparameter p, const float* v) { setComponents(p, v, 1); }
CG_API void cgGLSetParameter2fv(CGparameter p, const float* v) { setComponents(p, v, 2); }
CG_API void cgGLSetParameter3fv(CGparameter p, const float* v) { setComponents(p, v, 3); }
CG_API void cgGLSetParameter4fv(CGparameter p, const float* v) { setComponents(p, v, 4); }
CG_API void cgGLSetMatrixParameterfr(CGparameter p, const float* m) { setMatrix(p, m, false); }
CG_API void cgGLSetMatrixParameterfc(CGparameter p, const float* m) { setMatrix(p, m, true); }

CG_API void cgSetStringParameterValue(CGparameter parameter, const char* value)
{
    guardedVoid([&] {
        ParameterObject* p = parameterAndPointer(parameter, value);
        if (!p) return;
        // Arrays of strings are refused too; each string has to be set through a parameter that is
        // not an array.
        if (p->type.base.base != BaseType::String || p->type.isArray()) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return;
        }
        p->text = value;
        // The flag is set for an empty string as well, so that a value given as empty still counts
        // as given.
        p->hasString = true;
    });
}

CG_API void cgSetArraySize(CGparameter parameter, int size)
{
    guardedVoid([&] {
        ParameterObject* p = lookupParameter(parameter);
        if (!p) return;
        if (!p->type.isArray()) {
            raiseError(CG_ARRAY_PARAM_ERROR);
            return;
        }
        // registerEffect derives this flag from a first dimension of 0, so an effect parameter
        // declared with a fixed size, or sized by its initializer, is refused.
        if (!p->resizable) {
            raiseError(CG_INVALID_PARAMETER_ERROR);
            return;
        }
        // Both ends are allowed: 0 and maxArraySize itself pass.
        if (size < 0 || size > kLanguageLimits.maxArraySize) {
            raiseError(CG_INVALID_DIMENSION_ERROR);
            return;
        }
        ValueStore::resize(*p, size);
    });
}

}  // extern "C"
