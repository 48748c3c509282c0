#pragma once

#include "TEQExport.h"

class TEQShaderEffect;

// One entry of the effect registry: an effect (no reference held) and a copy
// of the name it is registered under.
class TEQVIS_API TEQShaderEffectAndName {
public:
    TEQShaderEffectAndName(TEQShaderEffect* effect, const char* name);
    virtual ~TEQShaderEffectAndName();
    TEQShaderEffectAndName(const TEQShaderEffectAndName&) = delete;
    TEQShaderEffectAndName& operator=(const TEQShaderEffectAndName&) = delete;

    TEQShaderEffect* _effect;
    char* _name;
};
