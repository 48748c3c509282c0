#pragma once

#include <string>
#include <string_view>

namespace cgfx {

// A semantic as the tables below know it: upper-cased, with the implied
// index written out (COLOR -> COLOR0, TEXCOORD -> TEXCOORD0, FOGC -> FOG).
std::string canonicalSemantic(std::string_view semantic);

// The location of the vec4 that carries a varying of this semantic from a
// vertex program to a fragment program (see ProgramTranslation.h); -1 when
// the semantic is not a varying.
int varyingLocation(std::string_view canonical);

class Dialect;
// The declaration of the fragment input `_v_<SEMANTIC>`.
std::string varyingInputDeclaration(const Dialect& dialect, std::string_view canonical);

}  // namespace cgfx
