#include "TEQShaderEffectAndName.h"

#include <cstdlib>

#include "TEQAllocate.h"

TEQShaderEffectAndName::TEQShaderEffectAndName(TEQShaderEffect* effect, const char* name)
    : _effect(effect), _name(_strdup(name))
{
}

// The entry holds no reference: the effect is left alone.
TEQShaderEffectAndName::~TEQShaderEffectAndName()
{
    _effect = nullptr;
    std::free(_name);
    _name = nullptr;
}
