// Semantics of program inputs and outputs as GLSL built-ins and varyings.
#include "emit/Semantics.h"

#include <array>

#include "emit/Dialect.h"
#include "emit/ProgramTranslation.h"

namespace cgfx {
namespace {

// A name followed by a decimal index ("TEXCOORD12", "ATTR3"); -1 when the
// semantic is not `prefix` with an index in [0, limit).
int indexAfter(std::string_view semantic, std::string_view prefix, int limit)
{
    // At least one digit must follow the prefix, so "TEXCOORD" alone gives -1.
    if (semantic.size() <= prefix.size() || semantic.substr(0, prefix.size()) != prefix) return -1;
    int n = 0;
    for (char c : semantic.substr(prefix.size())) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
        // Tested after each digit, so a long run of digits is refused before `n` can overflow.
        if (n >= limit) return -1;
    }
    return n;
}

struct NamedLocation {
    std::string_view semantic;
    int location;
};

// Looked up by canonical names. POSITION and POSITION0 both appear because canonicalSemantic()
// leaves them distinct, while a bare COLOR has become COLOR0 by then.
constexpr std::array<NamedLocation, 12> kAttributes = {{
    {"POSITION", 0}, {"POSITION0", 0}, {"BLENDWEIGHT", 1}, {"BLENDWEIGHT0", 1}, {"NORMAL", 2},
    {"NORMAL0", 2}, {"COLOR0", 3}, {"COLOR1", 4}, {"FOG", 5}, {"PSIZE", 6}, {"BLENDINDICES", 7},
    {"BLENDINDICES0", 7},
}};

// These fill locations 8 to 15, 24 and 25. TEXCOORD takes 0 to 7 and 16 to 23, ATTR 26 to 31, so
// no two varyings share a location.
constexpr std::array<NamedLocation, 10> kVaryings = {{
    {"COLOR0", 8}, {"COLOR1", 9}, {"FOG", 10}, {"NORMAL", 11}, {"TANGENT", 12},
    {"BINORMAL", 13}, {"COLOR2", 14}, {"COLOR3", 15}, {"BLENDWEIGHT", 24}, {"BLENDINDICES", 25},
}};

// ATTR0-5 take the last six of the 32 locations (see ProgramTranslation.h).
constexpr int kFirstGenericVarying = 26, kGenericVaryings = 6;

}  // namespace

// Upper-casing comes first, so `texcoord` ends as TEXCOORD0. A name with no alias is returned in
// upper case.
std::string canonicalSemantic(std::string_view semantic)
{
    std::string s(semantic);
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (s == "COLOR" || s == "DIFFUSE") return "COLOR0";
    if (s == "SPECULAR") return "COLOR1";
    if (s == "TEXCOORD") return "TEXCOORD0";
    if (s == "FOGC" || s == "FOGCOORD" || s == "FOG0") return "FOG";
    if (s == "TANGENT0") return "TANGENT";
    if (s == "BINORMAL0") return "BINORMAL";
    if (s == "PSIZE0") return "PSIZE";
    if (s == "DEPTH0") return "DEPTH";
    if (s == "HPOS") return "POSITION";
    return s;
}

// Accepts any spelling, unlike varyingLocation(), which expects a canonical name. Semantics may
// share a location: TANGENT and TEXCOORD6 are both 14, and ATTR14 is too.
int attributeLocation(std::string_view semantic)
{
    const std::string s = canonicalSemantic(semantic);
    for (const NamedLocation& a : kAttributes)
        if (a.semantic == s) return a.location;
    if (s == "TANGENT") return 14;
    if (s == "BINORMAL") return 15;
    if (const int t = indexAfter(s, "TEXCOORD", 8); t >= 0) return 8 + t;
    if (const int a = indexAfter(s, "ATTR", 16); a >= 0) return a;
    return -1;
}

int varyingLocation(std::string_view canonical)
{
    // The second eight follow the fixed varyings: TEXCOORD9 is 16 + (9 - 8) = 17.
    if (const int t = indexAfter(canonical, "TEXCOORD", 16); t >= 0) return t < 8 ? t : 16 + (t - 8);
    for (const NamedLocation& v : kVaryings)
        if (v.semantic == canonical) return v.location;
    if (const int a = indexAfter(canonical, "ATTR", kGenericVaryings); a >= 0) return kFirstGenericVarying + a;
    return -1;
}

std::string varyingInputDeclaration(const Dialect& dialect, std::string_view canonical)
{
    // For FOG this asks for the layout of location 10 and declares `_v_FOG`.
    return dialect.varyingLayout(varyingLocation(canonical)) + "in vec4 _v_" + std::string(canonical) + ";\n";
}

}  // namespace cgfx
