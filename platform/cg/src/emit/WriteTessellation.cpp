// The tessellation stages' part of the shader interface: the patch size and
// tessellator layout from the entry's modifiers, per-vertex inputs as
// arrays, per-control-point outputs, the tessellation levels and the
// domain coordinate.
#include <array>

#include "emit/GlslWriter.h"
#include "emit/Semantics.h"
#include "type/TypeError.h"

namespace cgfx {
namespace {

// The largest PATCH_n: every OpenGL 4 driver takes patches of 32 vertices.
constexpr int kMaxPatchVertices = 32;

struct LayoutWord {
    std::string_view modifier;
    std::string_view glsl;
    int slot;  // 0 domain, 1 spacing, 2 winding, 3 point mode
};

// One row per accepted spelling, so two modifiers may give the same GLSL word. The slot indexes
// the four-entry layout array in readTessellationModifiers without a check and must stay between 0
// and 3.
constexpr std::array<LayoutWord, 12> kLayoutWords = {{
    {"TRIANGLES", "triangles", 0},
    {"QUADS", "quads", 0},
    {"ISOLINES", "isolines", 0},
    {"SPACING_EQUAL", "equal_spacing", 1},
    {"SPACE_EQUAL", "equal_spacing", 1},
    {"SPACING_FRACTIONAL_EVEN", "fractional_even_spacing", 1},
    {"SPACE_FRACTIONAL_EVEN", "fractional_even_spacing", 1},
    {"SPACING_FRACTIONAL_ODD", "fractional_odd_spacing", 1},
    {"SPACE_FRACTIONAL_ODD", "fractional_odd_spacing", 1},
    {"ORDER_CW", "cw", 2},
    {"ORDER_CCW", "ccw", 2},
    {"POINT_MODE", "point_mode", 3},
}};

// n of PATCH_n, or -1 when the modifier is not one.
int patchSize(std::string_view modifier)
{
    constexpr std::string_view prefix = "PATCH_";
    // The size test also turns away a bare PATCH_ with no digits after it.
    if (modifier.size() <= prefix.size() || modifier.substr(0, prefix.size()) != prefix) return -1;
    int n = 0;
    for (char c : modifier.substr(prefix.size())) {
        // Testing n before the multiplication keeps it from overflowing: the largest value that
        // can form is 32 * 10 + 9 = 329. PATCH_40 still comes back as 40, so that the caller can
        // report it.
        if (c < '0' || c > '9' || n > kMaxPatchVertices) return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

// k of EDGETESSk (k < 4) or INNERTESSk (k < 2), or -1.
int levelIndex(std::string_view semantic, std::string_view levels, int count)
{
    // Exactly one character may follow the prefix. With a count of 4, EDGETESS3 gives 3, while
    // EDGETESS4 and EDGETESSA fall outside the range and give -1.
    if (semantic.size() != levels.size() + 1 || semantic.substr(0, levels.size()) != levels) return -1;
    const int k = semantic.back() - '0';
    return k >= 0 && k < count ? k : -1;
}

}  // namespace

// Fills patchVertices and tessellationLayout in the binding, which tessellationLayout() later
// prints. A later modifier replaces an earlier one of the same slot, and modifiers that are
// neither a patch size nor a layout word are passed over.
void readTessellationModifiers(const TokenView& tokens, const FunctionDecl& entry, int token, ProgramBinding& binding)
{
    // OpenGL's defaults where the entry names none.
    std::array<std::string_view, 4> layout = {"triangles", "equal_spacing", "ccw", ""};
    // Zero stands for no PATCH_n seen; an explicit PATCH_0 throws in the loop and cannot be
    // mistaken for it.
    binding.patchVertices = 0;
    for (int i = 0; i < entry.modifierCount; ++i) {
        const std::string_view m = tokens.text(entry.modifiers()[i]);
        if (const int n = patchSize(m); n >= 0) {
            if (n < 1 || n > kMaxPatchVertices)
                throw TranslateError{entry.modifiers()[i], "a patch has 1 to 32 vertices, not " + std::string(m)};
            binding.patchVertices = n;
        }
        for (const LayoutWord& w : kLayoutWords)
            if (w.modifier == m) layout[static_cast<std::size_t>(w.slot)] = w.glsl;
    }
    if (binding.patchVertices == 0)
        throw TranslateError{token, "a tessellation program's entry needs PATCH_n, the vertices of its patch"};
    binding.tessellationLayout.clear();
    // The words are joined in slot order, whatever order the entry named them in. Without
    // modifiers the result is triangles, equal_spacing, ccw; the empty point mode slot is left
    // out.
    for (std::string_view word : layout)
        if (!word.empty()) binding.tessellationLayout += (binding.tessellationLayout.empty() ? "" : ", ") + std::string(word);
}

// For a patch of 3 a control program gets layout(vertices = 3) out; and an evaluation program gets
// its joined words as an in layout. Other stages get an empty string.
std::string GlslWriter::tessellationLayout() const
{
    if (_binding.stage == ShaderStage::TessControl)
        return "layout(vertices = " + std::to_string(_binding.patchVertices) + ") out;\n";
    if (_binding.stage == ShaderStage::TessEvaluation) return "layout(" + _binding.tessellationLayout + ") in;\n";
    return "";
}

// Returns the GLSL expression that reads one input, converted to the leaf's type, and declares a
// varying when it is first read. Semantics that belong to the whole patch or invocation are tried
// first, because they need no vertex index.
std::string GlslWriter::tessellationInput(const Leaf& leaf)
{
    const std::string& s = leaf.semantic;
    const bool control = _binding.stage == ShaderStage::TessControl;
    const char* stage = control ? "tessellation control" : "tessellation evaluation";
    if (s == "PRIMITIVEID") return convert("gl_PrimitiveID", scalarTy(BaseType::Int), leaf.type, leaf.token);
    if (control && s == "CONTROLPOINT_ID") return convert("gl_InvocationID", scalarTy(BaseType::Int), leaf.type, leaf.token);
    if (!control) {
        // gl_TessCoord is a vec3, so it is widened to the vec4 that fromVec4 starts from.
        if (s == "UV") return fromVec4("vec4(gl_TessCoord, 0.0)", leaf.type);
        if (const int k = levelIndex(s, "EDGETESS", 4); k >= 0)
            return convert("gl_TessLevelOuter[" + std::to_string(k) + "]", scalarTy(BaseType::Float), leaf.type, leaf.token);
        if (const int k = levelIndex(s, "INNERTESS", 2); k >= 0)
            return convert("gl_TessLevelInner[" + std::to_string(k) + "]", scalarTy(BaseType::Float), leaf.type, leaf.token);
    }
    // From here on each input is an element of a per-vertex array, so a leaf without a vertex
    // number cannot be read.
    if (leaf.vertex < 0)
        fail(leaf.token, std::string(stage) + " input semantic " + s +
                             " is not translated (inputs per vertex are AttribArray parameters)");
    const std::string vertex = "[" + std::to_string(leaf.vertex) + "]";
    if (s == "POSITION") return fromVec4("gl_in" + vertex + ".gl_Position", leaf.type);
    if (s == "PSIZE") return convert("gl_in" + vertex + ".gl_PointSize", scalarTy(BaseType::Float), leaf.type, leaf.token);
    const int location = varyingLocation(s);
    if (location < 0) fail(leaf.token, std::string(stage) + " input semantic " + s + " is not a varying");
    // A control program reads the vertex program's varyings, an evaluation
    // program the control program's per-control-point outputs.
    const std::string name = (control ? "_v_" : "_t_") + s;
    // insert reports true only for a new name, so reading TEXCOORD0 of three vertices declares
    // _v_TEXCOORD0[] once and then indexes it with [0], [1] and [2].
    if (_declaredInputs.insert(name).second)
        _ioDeclarations += _dialect.varyingLayout(location) + "in vec4 " + name + "[];\n";
    return fromVec4(name + vertex, leaf.type);
}

// Every invocation of a control program writes the outputs of its own
// control point, and the patch's levels (all of them the same values).
void GlslWriter::tessellationControlOutput(const Leaf& leaf, const std::string& pad)
{
    const std::string& s = leaf.semantic;
    const Ty level = scalarTy(BaseType::Float);
    // The levels belong to the patch, so these two branches write without the control point index
    // that the outputs below use.
    if (const int k = levelIndex(s, "EDGETESS", 4); k >= 0) {
        _main += pad + "gl_TessLevelOuter[" + std::to_string(k) + "] = " + convert(leaf.access, leaf.type, level, leaf.token) + ";\n";
        return;
    }
    if (const int k = levelIndex(s, "INNERTESS", 2); k >= 0) {
        _main += pad + "gl_TessLevelInner[" + std::to_string(k) + "] = " + convert(leaf.access, leaf.type, level, leaf.token) + ";\n";
        return;
    }
    // GLSL lets an invocation write per-vertex outputs only at its own gl_InvocationID.
    const std::string point = "[gl_InvocationID]";
    if (s == "POSITION") {
        _main += pad + "gl_out" + point + ".gl_Position = " + toVec4(leaf.access, leaf.type, leaf.token) + ";\n";
        return;
    }
    if (s == "PSIZE") {
        _main += pad + "gl_out" + point + ".gl_PointSize = " + convert(leaf.access, leaf.type, level, leaf.token) + ";\n";
        return;
    }
    const int location = varyingLocation(s);
    if (location < 0) fail(leaf.token, "tessellation control output semantic " + s + " is not a varying");
    // tessellationInput builds the same _t_ name and location for the evaluation program; a change
    // to one must be made in the other as well.
    const std::string name = "_t_" + s;
    if (_declaredOutputs.insert(name).second)
        _ioDeclarations += _dialect.varyingLayout(location) + "out vec4 " + name + "[];\n";
    _main += pad + name + point + " = " + toVec4(leaf.access, leaf.type, leaf.token) + ";\n";
}

}  // namespace cgfx
