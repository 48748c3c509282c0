#pragma once

#include "TEQShaderEffect.h"

// Where the parameter of one semantic goes: a handle of the effect (the
// matrices, material coefficients, colours and texture controls) or a
// handle of one of its light slots. Exactly one of the two is set.
struct SemanticBinding {
    const char* semantic;
    CGparameter TEQShaderEffect::*effectHandle;
    CGparameter LightSlot::*lightHandle;
};

// The first binding whose semantic equals the given one, byte for byte;
// null when the semantic binds nothing.
const SemanticBinding* findSemanticBinding(const char* semantic);

// Every effect handle that a semantic binds, back to null (the light
// slots' handles are cleared with their slots).
void clearSemanticHandles(TEQShaderEffect& effect);
