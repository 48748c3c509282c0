#pragma once

/// @file
/// Everything a client of the library uses: include this header only.
///
/// Threads: the library is used from one thread at a time. The effect
/// registry and the texture registry are shared by every shader and are not
/// locked, so shaders, effects and parameter sets are made, generated,
/// streamed and deleted on one thread. Only readTexture and the other
/// functions of TEQReadTexture.h may run on any thread, several at once.
///
/// Return conventions: the int results of TEQShader and
/// TEQShaderParameters are 0 for success and -1 for an index out of range,
/// a parameter of another kind or a shader that is not generated; pointers
/// are null when there is nothing to give. Texts and objects handed out
/// belong to the library unless a function says otherwise (readTexture's
/// pixels are the caller's, released with free()).
#include "TEQExport.h"
#include "TEQVersion.h"
#include "TEQPlatform.h"
#include "TEQCgRuntime.h"
#include "TEQList.h"
#include "TEQShaderParameterType.h"
#include "TEQShaderValue.h"
#include "TEQShaderTexture.h"
#include "TEQShaderParameters.h"
#include "TEQLightSlot.h"
#include "TEQShaderEffectAndName.h"
#include "TEQShaderEffect.h"
#include "TEQShader.h"
#include "TEQReadTexture.h"

/// Marks the library as an internal module of the platform: always 1.
extern "C" TEQVIS_API int KORVIN_LABS_ZRB2_INTERNAL_TEQVisShader();
