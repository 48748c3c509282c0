#pragma once

#include <cstdint>
#include <vector>

#include "reflect/EffectModel.h"

namespace cgfx {

// Reads and writes the current values of parameters. A parameter's values
// are flattened over its whole subtree, and the sub-parameters made so far
// hold copies of their slices; a write keeps all of them in step, so that a
// value set through an array reads back through its element and the other
// way round.
class ValueStore {
public:
    // Stores n components from `offset` of p's flattened values, converted
    // to the type of each component (int truncates, bool is 0 or 1).
    static void write(ParameterObject& p, std::uint64_t offset, const double* values, std::uint64_t n);
    // Up to n components of p's values from the start, converted to their
    // types; missing ones read 0.
    static std::uint64_t read(const ParameterObject& p, double* out, std::uint64_t n);

    // Component order: the flattened values are row by row; `columnMajor`
    // lists each matrix of the subtree column by column. `order[i]` is the
    // flattened index of the i-th component given (or read) in that order,
    // for the first n components.
    static std::vector<std::uint64_t> order(const TypeDesc& type, std::uint64_t n, bool columnMajor);

    // The base type of each of the first n components (Float for double,
    // half and fixed).
    static void bases(const TypeDesc& type, std::uint64_t n, std::vector<BaseType>& out);

    // Resizes an array parameter: its flattened values and its elements
    // follow (elements past the new end lose their handles).
    static void resize(ParameterObject& p, int size);
};

}  // namespace cgfx
