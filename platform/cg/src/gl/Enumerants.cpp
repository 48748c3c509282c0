// What a state's enumerant stands for in OpenGL, by state kind.
#include "gl/Enumerants.h"

#include <strings.h>

#include <array>

#include "gl/GLFunctions.h"

namespace cgfx {
namespace {

// Turns the name written for an effect state into the number OpenGL expects. enumerantValue first
// tries the few names whose meaning depends on the kind of state, then falls back to a linear
// search of one constant table. Both steps compare whole names without regard to letter case.
// Nothing here changes after compilation, so lookups need no set-up and no particular order.
struct Enumerant {
    const char* name;
    unsigned value;
};

// GL_MIRROR_CLAMP_EXT and friends (EXT_texture_mirror_clamp).
constexpr unsigned kMirrorClamp = 0x8742, kMirrorClampToEdge = 0x8743, kMirrorClampToBorder = 0x8912;

// The size must match the number of entries: one too many does not compile, and one too few leaves
// a last entry with a null name, which find would hand to length(). Several spellings may share a
// value, as LEqual and LessEqual do, but a repeated name would be dead, since the first match
// wins.
constexpr std::array<Enumerant, 131> kGeneral{{
    {"Never", GL_NEVER}, {"Less", GL_LESS}, {"LEqual", GL_LEQUAL}, {"LessEqual", GL_LEQUAL},
    {"Equal", GL_EQUAL}, {"Greater", GL_GREATER}, {"NotEqual", GL_NOTEQUAL}, {"GEqual", GL_GEQUAL},
    {"GreaterEqual", GL_GEQUAL}, {"Always", GL_ALWAYS},
    {"Zero", GL_ZERO}, {"One", GL_ONE}, {"DestColor", GL_DST_COLOR}, {"DstColor", GL_DST_COLOR},
    {"OneMinusDestColor", GL_ONE_MINUS_DST_COLOR}, {"OneMinusDstColor", GL_ONE_MINUS_DST_COLOR},
    {"InvDestColor", GL_ONE_MINUS_DST_COLOR}, {"SrcAlpha", GL_SRC_ALPHA},
    {"OneMinusSrcAlpha", GL_ONE_MINUS_SRC_ALPHA}, {"InvSrcAlpha", GL_ONE_MINUS_SRC_ALPHA},
    {"DstAlpha", GL_DST_ALPHA}, {"DestAlpha", GL_DST_ALPHA}, {"OneMinusDstAlpha", GL_ONE_MINUS_DST_ALPHA},
    {"OneMinusDestAlpha", GL_ONE_MINUS_DST_ALPHA}, {"InvDestAlpha", GL_ONE_MINUS_DST_ALPHA},
    {"SrcAlphaSaturate", GL_SRC_ALPHA_SATURATE}, {"SrcAlphaSat", GL_SRC_ALPHA_SATURATE},
    {"SrcColor", GL_SRC_COLOR}, {"OneMinusSrcColor", GL_ONE_MINUS_SRC_COLOR},
    {"InvSrcColor", GL_ONE_MINUS_SRC_COLOR}, {"ConstantColor", GL_CONSTANT_COLOR},
    {"BlendFactor", GL_CONSTANT_COLOR}, {"OneMinusConstantColor", GL_ONE_MINUS_CONSTANT_COLOR},
    {"InvBlendFactor", GL_ONE_MINUS_CONSTANT_COLOR}, {"ConstantAlpha", GL_CONSTANT_ALPHA},
    {"OneMinusConstantAlpha", GL_ONE_MINUS_CONSTANT_ALPHA},
    {"FuncAdd", GL_FUNC_ADD}, {"Add", GL_FUNC_ADD}, {"FuncSubtract", GL_FUNC_SUBTRACT},
    {"Subtract", GL_FUNC_SUBTRACT}, {"FuncReverseSubtract", GL_FUNC_REVERSE_SUBTRACT},
    {"ReverseSubtract", GL_FUNC_REVERSE_SUBTRACT}, {"RevSubtract", GL_FUNC_REVERSE_SUBTRACT},
    {"Min", GL_MIN}, {"Max", GL_MAX}, {"LogicOp", GL_LOGIC_OP},
    {"Front", GL_FRONT}, {"Back", GL_BACK}, {"FrontAndBack", GL_FRONT_AND_BACK},
    {"Keep", GL_KEEP}, {"Replace", GL_REPLACE}, {"Incr", GL_INCR}, {"Decr", GL_DECR},
    {"Invert", GL_INVERT}, {"IncrWrap", GL_INCR_WRAP}, {"DecrWrap", GL_DECR_WRAP},
    {"IncrSat", GL_INCR}, {"DecrSat", GL_DECR},
    {"Clear", GL_CLEAR}, {"And", GL_AND}, {"AndReverse", GL_AND_REVERSE}, {"Copy", GL_COPY},
    {"AndInverted", GL_AND_INVERTED}, {"Noop", GL_NOOP}, {"Xor", GL_XOR}, {"Or", GL_OR},
    {"Nor", GL_NOR}, {"Equiv", GL_EQUIV}, {"OrReverse", GL_OR_REVERSE},
    {"CopyInverted", GL_COPY_INVERTED}, {"OrInverted", GL_OR_INVERTED}, {"Nand", GL_NAND},
    {"Set", GL_SET},
    {"CW", GL_CW}, {"CCW", GL_CCW}, {"None", GL_NONE},
    {"Point", GL_POINT}, {"Line", GL_LINE}, {"Fill", GL_FILL},
    {"LowerLeft", GL_LOWER_LEFT}, {"UpperLeft", GL_UPPER_LEFT},
    {"Flat", GL_FLAT}, {"Smooth", GL_SMOOTH}, {"Gouraud", GL_SMOOTH}, {"Phong", GL_SMOOTH},
    {"SingleColor", GL_SINGLE_COLOR}, {"SeparateSpecular", GL_SEPARATE_SPECULAR_COLOR},
    {"Emission", GL_EMISSION}, {"Emissive", GL_EMISSION}, {"Ambient", GL_AMBIENT},
    {"Diffuse", GL_DIFFUSE}, {"Specular", GL_SPECULAR}, {"AmbientAndDiffuse", GL_AMBIENT_AND_DIFFUSE},
    {"Linear", GL_LINEAR}, {"Exp", GL_EXP}, {"Exp2", GL_EXP2},
    {"FragmentDepth", GL_FRAGMENT_DEPTH}, {"FogCoord", GL_FOG_COORD},
    {"Modulate", GL_MODULATE}, {"Decal", GL_DECAL}, {"Blend", GL_BLEND},
    {"ObjectLinear", GL_OBJECT_LINEAR}, {"EyeLinear", GL_EYE_LINEAR}, {"SphereMap", GL_SPHERE_MAP},
    {"ReflectionMap", GL_REFLECTION_MAP}, {"NormalMap", GL_NORMAL_MAP},
    {"Repeat", GL_REPEAT}, {"Wrap", GL_REPEAT}, {"Clamp", GL_CLAMP}, {"ClampToEdge", GL_CLAMP_TO_EDGE},
    {"ClampToBorder", GL_CLAMP_TO_BORDER}, {"Border", GL_CLAMP_TO_BORDER},
    {"MirroredRepeat", GL_MIRRORED_REPEAT}, {"Mirror", GL_MIRRORED_REPEAT},
    {"MirrorClamp", kMirrorClamp}, {"MirrorClampToEdge", kMirrorClampToEdge},
    {"MirrorClampToBorder", kMirrorClampToBorder}, {"MirrorOnce", kMirrorClampToEdge},
    {"Nearest", GL_NEAREST}, {"NearestMipMapNearest", GL_NEAREST_MIPMAP_NEAREST},
    {"LinearMipMapNearest", GL_LINEAR_MIPMAP_NEAREST}, {"NearestMipMapLinear", GL_NEAREST_MIPMAP_LINEAR},
    {"LinearMipMapLinear", GL_LINEAR_MIPMAP_LINEAR}, {"Anisotropic", GL_LINEAR_MIPMAP_LINEAR},
    {"CompareRToTexture", GL_COMPARE_R_TO_TEXTURE}, {"Alpha", GL_ALPHA}, {"Intensity", GL_INTENSITY},
    {"Luminance", GL_LUMINANCE}, {"Null", 0}, {"True", 1}, {"False", 0},
}};

// The result points into the static table, so it stays valid and is not to be freed.
const Enumerant* find(std::string_view name)
{
    // The view need not end in a zero, so the lengths are compared first and strncasecmp is
    // bounded by the view's size. Equal lengths also keep a prefix from matching: "Less" does not
    // stop at "LessEqual", nor "LessEqual" at "Less".
    for (const Enumerant& e : kGeneral)
        if (name.size() == std::char_traits<char>::length(e.name) && strncasecmp(name.data(), e.name, name.size()) == 0)
            return &e;
    return nullptr;
}

// The same whole-word comparison as in find, against a single word.
bool is(std::string_view name, const char* word)
{
    return name.size() == std::char_traits<char>::length(word) && strncasecmp(name.data(), word, name.size()) == 0;
}

}  // namespace

// Zero is a real answer here: "Zero", "False" and "Null" give an optional holding 0, while an
// unknown name gives an empty one. Callers must test the optional and not the number.
std::optional<double> enumerantValue(std::string_view name, EnumerantUse use)
{
    // This has to run before the table search, because the table holds some of these names with
    // another meaning. A name that a case does not list breaks out and is still looked up, so
    // Filter with "Linear" gets GL_LINEAR from the table.
    switch (use) {
    case EnumerantUse::Filter:
        // The table would give GL_POINT, the polygon mode, which is no texture filter.
        if (is(name, "Point")) return GL_NEAREST;
        if (is(name, "None")) return GL_NONE;
        if (is(name, "PyramidalQuad") || is(name, "GaussianQuad")) return GL_LINEAR;
        break;
    case EnumerantUse::FillMode:
        // Solid and Wireframe are not in the table, so they are known only for this use.
        if (is(name, "Solid")) return GL_FILL;
        if (is(name, "Wireframe")) return GL_LINE;
        break;
    case EnumerantUse::TextureEnv:
        // The table's Add is GL_FUNC_ADD, a blend equation; the texture environment takes GL_ADD.
        if (is(name, "Add")) return GL_ADD;
        break;
    case EnumerantUse::General: break;
    }
    // The constants are small integers, which a double holds exactly.
    if (const Enumerant* e = find(name)) return static_cast<double>(e->value);
    return std::nullopt;
}

}  // namespace cgfx
