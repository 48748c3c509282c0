#pragma once

#include "TEQExport.h"

class TEQShaderEffect;

/// @file
/// TEQShaderEffectAndName, an entry of the effect registry.

/// One entry of the effect registry that TEQShaderEffect::AddList() keeps:
/// an effect (no reference held) and a copy of the name it is registered
/// under. Made and deleted by the registry only.
class TEQVIS_API TEQShaderEffectAndName {
public:
    /// Records effect under a copy of name (_name is null when the copy
    /// cannot be made).
    TEQShaderEffectAndName(TEQShaderEffect* effect, const char* name);
    /// Frees the copy of the name; the effect is not touched.
    virtual ~TEQShaderEffectAndName();
    TEQShaderEffectAndName(const TEQShaderEffectAndName&) = delete;
    TEQShaderEffectAndName& operator=(const TEQShaderEffectAndName&) = delete;

    TEQShaderEffect* _effect;  ///< the registered effect, not owned
    char* _name;               ///< the registered name, owned by the entry
};
