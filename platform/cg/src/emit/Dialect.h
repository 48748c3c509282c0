#pragma once

// Everything that differs between the two GLSL dialects the back end
// writes, in one place: the version line, precision statements, type names
// that exist in only one of them, and the features that need the desktop
// dialect. The writer asks the dialect; it never tests `es` itself.

#include <string>
#include <string_view>

#include "ast/Type.h"
#include "emit/ProgramTranslation.h"

namespace cgfx {

enum class GlslFeature : std::uint8_t {
    Glstate,          // the compatibility built-ins behind glstate
    Sampler1D,
    SamplerRect,
    SamplerBuffer,
    SamplerMultisample,
    SamplerCubeArray,
    Sampler1DArray,
    FrexpLdexp,
    BitFunctions,     // bitCount, bitfieldExtract, findLSB, ...
    ArraysOfArrays,
    GeometryPrograms,
    TessellationPrograms,
};

class Dialect {
public:
    explicit Dialect(GlslDialect options) : _options(options) {}

    // "#version 450 compatibility\n" and, for ES, the precision statements.
    std::string preamble() const;
    // Raises a TranslateError at `token` when the dialect lacks `feature`.
    void require(GlslFeature feature, int token) const;
    bool has(GlslFeature feature) const;
    // The GLSL sampler type of a Cg sampler base (the generic `sampler` is a
    // sampler2D); checks that the dialect has it.
    std::string_view samplerType(BaseType base, int token) const;
    // The layout qualifier of a varying at a location: ES 3.00 matches
    // varyings by name only (the names are fixed by semantic as well).
    std::string varyingLayout(int location) const;
    const GlslDialect& options() const { return _options; }

private:
    GlslDialect _options;
};

}  // namespace cgfx
