// The current values of parameters, flattened over each parameter's subtree.
#include "api/ValueStore.h"

#include <cmath>

#include "api/Context.h"
#include "api/Handles.h"

namespace cgfx {
namespace {

// Calls visit(offset, leafType) for every numeric leaf of `type` placed at
// `base` that starts before `end`, skipping those that end before `begin`.
template <typename Visit>
void forEachLeaf(const TypeView& type, std::uint64_t base, std::uint64_t begin, std::uint64_t end, Visit&& visit)
{
    // The range is half open, and a subtree that lies wholly outside it is dropped before any
    // recursion. With begin 8, a float4 at base 4 ends at 8 and is skipped. A subtree without
    // numeric components also stops here.
    const std::uint64_t size = componentCount(type);
    if (size == 0 || base >= end || base + size <= begin) return;
    if (type.isArray()) {
        const TypeView element = type.element();
        const std::uint64_t each = componentCount(element);
        if (each == 0) return;
        const std::uint64_t count = static_cast<std::uint64_t>(type.dims.front());
        // Jumps straight to the element that holds `begin` instead of walking the array. For
        // float4[10] at base 0 with begin 9, first is 9 / 4 = 2, whose values start at 8.
        const std::uint64_t first = begin > base ? (begin - base) / each : 0;
        for (std::uint64_t i = first; i < count && base + i * each < end; ++i)
            forEachLeaf(element, base + i * each, begin, end, visit);
        return;
    }
    if (type.base.base == BaseType::User) {
        if (!type.user) return;
        std::uint64_t at = base;
        for (const UserMember& m : type.user->members()) {
            const TypeView member = type.user->memberType(m);
            forEachLeaf(member, at, begin, end, visit);
            // Skipped members advance the offset too, since each member's place depends on all
            // those before it.
            at += componentCount(member);
            if (at >= end) break;
        }
        return;
    }
    // The leaf is reported whole, from its own start, even when it straddles `begin` or `end`.
    // Visitors therefore clip to their own range.
    visit(base, type.base);
}

double converted(BaseType base, double v)
{
    switch (base) {
    case BaseType::Int:
    case BaseType::UInt:
        // Tested before the clamps because NaN fails both comparisons and would come out of trunc
        // unchanged.
        if (!std::isfinite(v)) return 0;
        if (v > 4294967295.0) return 4294967295.0;
        if (v < -2147483648.0) return -2147483648.0;
        return std::trunc(v);
    case BaseType::Bool: return v != 0 ? 1 : 0;
    default: return v;
    }
}

// The offset of a sub-parameter inside its parent's flattened values.
std::uint64_t offsetInParent(const ParameterObject& p)
{
    // Needs a parent: callers check it or reach p through its parent's children.
    const ParameterObject& parent = *p.parent;
    if (parent.type.isArray()) return componentCount(TypeView(parent.type).element()) * static_cast<std::uint64_t>(p.index);
    std::uint64_t at = 0;
    if (const UserType* user = parent.type.user.get()) {
        // Members have no fixed stride, so the sizes of the earlier ones are summed. In a struct
        // of float3, float4x4 and float, the member with index 2 starts at 3 + 16 = 19.
        const std::span<const UserMember> members = user->members();
        for (int i = 0; i < p.index && static_cast<std::size_t>(i) < members.size(); ++i)
            at += componentCount(user->memberType(members[static_cast<std::size_t>(i)]));
    }
    return at;
}

// Grows the vector with zeros when the write ends past it, and never shrinks it. `values` must not
// point into p.values, because the resize may move that storage.
void storeRaw(ParameterObject& p, std::uint64_t offset, const double* values, std::uint64_t n)
{
    if (p.values.size() < offset + n) p.values.resize(offset + n, 0.0);
    for (std::uint64_t i = 0; i < n; ++i) p.values[offset + i] = values[i];
}

// The write reaches every made sub-parameter that overlaps it.
void storeDown(ParameterObject& p, std::uint64_t offset, const double* values, std::uint64_t n)
{
    storeRaw(p, offset, values, n);
    for (auto& child : p.children) {
        if (!child) continue;
        const std::uint64_t at = offsetInParent(*child);
        const std::uint64_t size = componentCount(child->type);
        // Overlap of the write with the child's slice, in the parent's offsets. Writing 4 values
        // at offset 2 of a float4[3] covers [2, 6): element 0 takes two values at its offset 2,
        // and element 1 takes the other two at its offset 0.
        const std::uint64_t from = offset > at ? offset : at;
        const std::uint64_t to = offset + n < at + size ? offset + n : at + size;
        if (from >= to) continue;
        storeDown(*child, from - at, values + (from - offset), to - from);
    }
}

}  // namespace

void ValueStore::write(ParameterObject& p, std::uint64_t offset, const double* values, std::uint64_t n)
{
    // A private copy lets the conversion work in place, and keeps the source valid while the
    // vectors below are resized.
    std::vector<double> stored(values, values + n);
    // Stored converted, so that every reader sees what the type holds.
    forEachLeaf(p.type, 0, offset, offset + n, [&](std::uint64_t at, const TypeRef& leaf) {
        const std::uint64_t count = static_cast<std::uint64_t>(leaf.components());
        for (std::uint64_t i = 0; i < count; ++i)
            if (at + i >= offset && at + i < offset + n) stored[at + i - offset] = converted(leaf.base, stored[at + i - offset]);
    });
    storeDown(p, offset, stored.data(), n);
    // ... and every enclosing parameter.
    std::uint64_t at = offset;
    // Going up, only the raw values are stored, since siblings do not overlap the write. Offset 1
    // in element 2 of a float4 array becomes 1 + 8 = 9 in the array, and 12 in a struct where a
    // float3 precedes that array.
    for (ParameterObject* q = &p; q->parent; q = q->parent) {
        at += offsetInParent(*q);
        storeRaw(*q->parent, at, stored.data(), n);
    }
}

// Fills all n outputs and returns n, even when fewer values are stored.
std::uint64_t ValueStore::read(const ParameterObject& p, double* out, std::uint64_t n)
{
    for (std::uint64_t i = 0; i < n; ++i) out[i] = i < p.values.size() ? p.values[i] : 0.0;
    // Initial values are kept as written: int and bool components read converted.
    forEachLeaf(p.type, 0, 0, n, [&](std::uint64_t at, const TypeRef& leaf) {
        if (leaf.base != BaseType::Int && leaf.base != BaseType::UInt && leaf.base != BaseType::Bool) return;
        const std::uint64_t count = static_cast<std::uint64_t>(leaf.components());
        for (std::uint64_t i = at; i < at + count && i < n; ++i) out[i] = converted(leaf.base, out[i]);
    });
    return n;
}

std::vector<std::uint64_t> ValueStore::order(const TypeDesc& type, std::uint64_t n, bool columnMajor)
{
    std::vector<std::uint64_t> out;
    out.reserve(n);
    forEachLeaf(type, 0, 0, n, [&](std::uint64_t at, const TypeRef& leaf) {
        const int count = leaf.components();
        for (int i = 0; i < count && out.size() < n; ++i) {
            // A float2x3 read by columns gives the indices 0, 3, 1, 4, 2, 5.
            if (columnMajor && leaf.isMatrix()) {
                // The i-th value given column by column is row i % rows of column i / rows.
                const int row = i % leaf.rows, column = i / leaf.rows;
                out.push_back(at + static_cast<std::uint64_t>(row * leaf.cols + column));
            } else {
                out.push_back(at + static_cast<std::uint64_t>(i));
            }
        }
    });
    return out;
}

// The components of a leaf share one base, so the result fits both component orders.
void ValueStore::bases(const TypeDesc& type, std::uint64_t n, std::vector<BaseType>& out)
{
    out.clear();
    forEachLeaf(type, 0, 0, n, [&](std::uint64_t, const TypeRef& leaf) {
        const int count = leaf.components();
        for (int i = 0; i < count && out.size() < n; ++i) out.push_back(leaf.base);
    });
}

void ValueStore::resize(ParameterObject& p, int size)
{
    if (p.childrenMade) {
        // `size` must not be negative, as it is cast to an unsigned index. Dropped elements are
        // disconnected and unregistered while `children` still holds them.
        for (std::size_t i = static_cast<std::size_t>(size); i < p.children.size(); ++i)
            if (p.children[i]) {
                disconnectTree(*p.children[i]);
                const std::size_t dropped = unregisterParameterTree(*p.children[i]);
                if (p.effect) noteDroppedHandles(*p.effect, dropped);
            }
        p.children.resize(static_cast<std::size_t>(size));
    }
    p.type.dims.front() = size;
    const std::uint64_t total = componentCount(p.type);
    // Growing leaves the vector short: read supplies zeros and storeRaw extends it on demand.
    if (p.values.size() > total) p.values.resize(total);
}

}  // namespace cgfx
