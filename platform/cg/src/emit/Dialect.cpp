// What differs between the two GLSL dialects the back end writes.
#include "emit/Dialect.h"

#include <array>

#include "type/TypeError.h"

namespace cgfx {
namespace {

// Decides what the chosen GLSL dialect can express and supplies the text that depends on it. One
// table lists the features that are not available everywhere, the other maps each sampler type to
// its GLSL name and the feature it needs. samplerType goes through require, which goes through
// has, so the feature table alone settles availability; a refusal is thrown as a TranslateError
// that carries the token of the source.
struct FeatureRow {
    GlslFeature feature;
    bool desktop;
    bool es;
    std::string_view what;  // for the listing: "<what> needs the desktop dialect"
};

constexpr std::array<FeatureRow, 12> kFeatures = {{
    {GlslFeature::Glstate, true, false, "glstate"},
    {GlslFeature::Sampler1D, true, false, "a 1D sampler"},
    {GlslFeature::SamplerRect, true, false, "a RECT sampler"},
    {GlslFeature::SamplerBuffer, true, false, "a buffer sampler"},
    {GlslFeature::SamplerMultisample, true, false, "a multisample sampler"},
    {GlslFeature::SamplerCubeArray, true, false, "a cube array sampler"},
    {GlslFeature::Sampler1DArray, true, false, "a 1D array sampler"},
    {GlslFeature::FrexpLdexp, true, false, "frexp and ldexp"},
    {GlslFeature::BitFunctions, true, false, "the bit functions"},
    {GlslFeature::ArraysOfArrays, true, false, "an array of arrays"},
    {GlslFeature::GeometryPrograms, true, false, "a geometry program"},
    {GlslFeature::TessellationPrograms, true, false, "a tessellation program"},
}};

struct SamplerRow {
    BaseType base;
    std::string_view glsl;
    // Read only when always is false. The rows that exist in both dialects hold Glstate merely to
    // fill the field, and it has no effect on them.
    GlslFeature needs;
    bool always;  // in both dialects
};

constexpr std::array<SamplerRow, 13> kSamplers = {{
    {BaseType::Sampler, "sampler2D", GlslFeature::Glstate, true},
    {BaseType::Sampler1D, "sampler1D", GlslFeature::Sampler1D, false},
    {BaseType::Sampler2D, "sampler2D", GlslFeature::Glstate, true},
    {BaseType::Sampler3D, "sampler3D", GlslFeature::Glstate, true},
    {BaseType::SamplerRECT, "sampler2DRect", GlslFeature::SamplerRect, false},
    {BaseType::SamplerCUBE, "samplerCube", GlslFeature::Glstate, true},
    {BaseType::Sampler1DArray, "sampler1DArray", GlslFeature::Sampler1DArray, false},
    {BaseType::Sampler2DArray, "sampler2DArray", GlslFeature::Glstate, true},
    {BaseType::SamplerCUBEArray, "samplerCubeArray", GlslFeature::SamplerCubeArray, false},
    {BaseType::Sampler2DMS, "sampler2DMS", GlslFeature::SamplerMultisample, false},
    {BaseType::Sampler2DMSArray, "sampler2DMSArray", GlslFeature::SamplerMultisample, false},
    {BaseType::SamplerBUF, "samplerBuffer", GlslFeature::SamplerBuffer, false},
    {BaseType::SamplerRBUF, "samplerBuffer", GlslFeature::SamplerBuffer, false},
}};

}  // namespace

std::string Dialect::preamble() const
{
    // GLSL allows only comments and white space before #version, so this text has to open the
    // output.
    if (!_options.es) return "#version " + std::to_string(_options.version) + " compatibility\n";
    // ES gives samplers other than 2D and cube no default precision.
    return "#version " + std::to_string(_options.version) +
           " es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n"
           "precision highp samplerCube;\nprecision highp sampler3D;\nprecision highp sampler2DArray;\n";
}

std::string Dialect::varyingLayout(int location) const
{
    // Without a location, ES matches varyings by name, so both stages must then use the same
    // names.
    if (_options.es) return "";
    return "layout(location = " + std::to_string(location) + ") ";
}

bool Dialect::has(GlslFeature feature) const
{
    for (const FeatureRow& row : kFeatures)
        if (row.feature == feature) return _options.es ? row.es : row.desktop;
    // A feature without a row counts as available in both dialects, so a new restricted feature
    // needs a row in kFeatures.
    return true;
}

void Dialect::require(GlslFeature feature, int token) const
{
    if (has(feature)) return;
    // has() returns false only for a feature that has a row, so the search finds one and throws.
    for (const FeatureRow& row : kFeatures)
        if (row.feature == feature) throw TranslateError{token, std::string(row.what) + " needs the desktop dialect"};
}

std::string_view Dialect::samplerType(BaseType base, int token) const
{
    for (const SamplerRow& row : kSamplers) {
        if (row.base != base) continue;
        // A sampler1D under ES ends here with "a 1D sampler needs the desktop dialect"; a
        // sampler2D skips the check.
        if (!row.always) require(row.needs, token);
        return row.glsl;
    }
    // Reached for a base type without a row, including one that is no sampler at all.
    throw TranslateError{token, "this sampler type is not translated"};
}

}  // namespace cgfx
