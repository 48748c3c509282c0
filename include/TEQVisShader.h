#pragma once

// Everything a client of the library uses.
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
