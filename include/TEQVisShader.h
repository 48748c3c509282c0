#pragma once

// Everything a client of the library uses.
//
// Threads: the library is used from one thread at a time. The effect
// registry and the texture registry are shared by every shader and are not
// locked, so shaders, effects and parameter sets are made, generated,
// streamed and deleted on one thread. Only readTexture and the other
// functions of TEQReadTexture.h may run on any thread, several at once.
#include "TEQExport.h"
#include "TEQVersion.h"
#include "TEQPlatform.h"
#include "TEQCgRuntime.h"
#include "TEQList.h"
#include "TEQShaderParameterType.h"
#include "TEQShaderValue.h"
#include "TEQShaderTexture.h"
#include "TEQShaderParameters.h"
#include "LightSlot.h"
#include "TEQShaderEffectAndName.h"
#include "TEQShaderEffect.h"
#include "TEQShader.h"
#include "TEQReadTexture.h"

extern "C" TEQVIS_API int KORVIN_LABS_ZRB2_INTERNAL_TEQVisShader();
