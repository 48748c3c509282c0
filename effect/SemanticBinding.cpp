// Where the parameter of each semantic goes: a handle of the effect, or a
// value the renderer feeds.
#include "SemanticBinding.h"

#include <cstring>

namespace {

using Effect = TEQShaderEffect;

// Compared in this order; the first equal semantic decides.
constexpr SemanticBinding bindings[] = {
    {"WORLD", &Effect::_world, nullptr},
    {"WORLDIT", &Effect::_worldIT, nullptr},
    {"WORLDINVERSETRANSPOSE", &Effect::_worldIT, nullptr},
    {"WORLDINVERSE", &Effect::_worldI, nullptr},
    {"WORLDI", &Effect::_worldI, nullptr},
    {"WORLDVIEW", &Effect::_worldView, nullptr},
    {"WORLDVIEWINVERSETRANSPOSE", &Effect::_worldViewIT, nullptr},
    {"WORLDVIEWIT", &Effect::_worldViewIT, nullptr},
    {"WORLDVIEWINVERSE", &Effect::_worldViewI, nullptr},
    {"WORLDVIEWI", &Effect::_worldViewI, nullptr},
    {"WORLDVIEWPROJECTION", &Effect::_worldViewProjection, nullptr},
    {"PROJECTION", &Effect::_projection, nullptr},
    {"VIEW", &Effect::_view, nullptr},
    {"VIEWINVERSETRANSPOSE", &Effect::_viewIT, nullptr},
    {"VIEWIT", &Effect::_viewIT, nullptr},
    {"VIEWI", &Effect::_viewI, nullptr},
    {"VIEWINVERSE", &Effect::_viewI, nullptr},
    {"GLOBALAMBIENTCOLOR", &Effect::_globalAmbientColor, nullptr},
    {"AMBIENT", &Effect::_ambient, nullptr},
    {"AMBIENTCOLOR", &Effect::_ambient, nullptr},
    {"DIFFUSE", &Effect::_diffuse, nullptr},
    {"SPECULAR", &Effect::_specular, nullptr},
    {"DIFFUSETEXTURE", &Effect::_diffuseTexture, nullptr},
    {"USEDIFFUSETEXTURE", &Effect::_useDiffuseTexture, nullptr},
    {"DIFFUSETEXTUREFUNCTION", &Effect::_diffuseTextureFunction, nullptr},
    {"DIFFUSETEXTUREMAPPINGFUNCTION", &Effect::_diffuseTextureMappingFunction, nullptr},
    {"AMBIENTCOEFF", &Effect::_ambientCoeff, nullptr},
    {"DIFFUSECOEFF", &Effect::_diffuseCoeff, nullptr},
    {"SPECULARCOEFF", &Effect::_specularCoeff, nullptr},
    {"EMISSIVECOEFF", &Effect::_emissiveCoeff, nullptr},
    {"TRANSPARENCYCOEFF", &Effect::_transparencyCoeff, nullptr},
    {"SHININESSCOEFF", &Effect::_shininessCoeff, nullptr},
    {"POWERCOEFF", &Effect::_powerCoeff, nullptr},
    {"LIGHTCOLOR", nullptr, &LightSlot::LightColor},
    {"LIGHTSPECULARCOLOR", nullptr, &LightSlot::LightColorSpec},
    {"position", nullptr, &LightSlot::LightPos},
    {"LIGHTPOS", nullptr, &LightSlot::LightPos},
    {"POSITION", nullptr, &LightSlot::LightPos},
    {"LIGHTDIR", nullptr, &LightSlot::LightDir},
    {"DIRECTION", nullptr, &LightSlot::LightDir},
    {"INTENSITYANDSPOT", nullptr, &LightSlot::lightI_SCos_SExp},
};

}  // namespace

// Scans the table from the top and compares whole strings, so "WORLDINVERSE" passes over WORLD,
// WORLDIT and WORLDINVERSETRANSPOSE and stops at the fourth row, which leads to _worldI. Case
// counts: "position" and "POSITION" match through separate rows, while "Position" gets null. The
// result points into the static table, so it stays valid for the whole run and the caller must not
// free it.
const SemanticBinding* findSemanticBinding(const char* semantic)
{
    // strcmp needs a real string, so a null semantic is answered here as one that binds nothing.
    if (!semantic) return nullptr;
    // By reference, because the address of the row itself is returned; a copy would be gone after
    // the loop.
    for (const SemanticBinding& binding : bindings) {
        if (std::strcmp(semantic, binding.semantic) == 0) return &binding;
    }
    return nullptr;
}

// Walks the same table as the lookup, so a handle added there is reset here without further
// change. Only the pointers are forgotten; the Cg parameters are not destroyed.
void clearSemanticHandles(TEQShaderEffect& effect)
{
    // Rows for light slots have a null effectHandle, which must not be dereferenced. Handles with
    // two semantics, such as _viewI, are simply nulled twice.
    for (const SemanticBinding& binding : bindings)
        if (binding.effectHandle) effect.*binding.effectHandle = nullptr;
}
