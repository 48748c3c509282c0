// TEQShaderEffectAndName: an entry of the effect registry, an effect under the
// name it was asked for.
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
