#pragma once

#include "emit/ProgramTranslation.h"
#include "reflect/EffectModel.h"

namespace cgfx {

// The shapes an effect's programs take from its parameters now: each
// interface parameter (or interface array element) fed by a struct
// instance, and each unsized array with the size it has (from cgSetArraySize
// or from the array connected to it).
Specialisation currentSpecialisation(Effect& effect);

}  // namespace cgfx
