// The light model of an effect: the light kind of each slot, and the interface
// parameters and arrays that the light code resolves to.
#include "TEQShaderEffect.h"

namespace {

// The light code of light index in a light model: 0 ends the lights.
int lightCode(unsigned int model, int index)
{
    return static_cast<int>((model >> (2 * index)) & 3u);
}

}  // namespace

bool TEQShaderEffect::updateLightModel(unsigned int model)
{
    if (model == _lightModel) return true;
    _lightModel = model;
    return resolveInterfacesAndArrays();
}

bool TEQShaderEffect::resolveInterfacesAndArrays()
{
    const unsigned int model = _lightModel;

    if (_lightArray) {
        cgDestroyParameter(_lightArray);
        _lightArray = nullptr;
    }
    // Slots without an instance keep what the semantic binding put there.
    for (int i = 0; i < _numLights && i < kTEQMaxLights; ++i) {
        LightSlot& slot = _lightSlots[i];
        if (!slot.instance) continue;
        cgDestroyParameter(slot.instance);
        slot.Clear();
    }

    // Every light of the model counts, also one whose instance was not made.
    _numLights = 0;
    for (int i = 0; i < kTEQMaxLights; ++i) {
        int code = lightCode(model, i);
        if (code == TEQ_LIGHT_NONE) break;
        _lightSlots[i].createLightInstance(_cgContext, _cgEffect, code);
        ++_numLights;
    }

    if (!_cgEffect) return false;
    CGtype lightInterface = cgGetNamedUserType(_cgEffect, "Light");
    if (lightInterface == CG_UNKNOWN_TYPE) return false;

    _lightArray = cgCreateParameterArray(_cgContext, lightInterface, _numLights);
    for (int j = 0; j < _numLights; ++j) {
        if (_lightSlots[j].instance)
            cgConnectParameter(_lightSlots[j].instance, cgGetArrayParameter(_lightArray, j));
    }

    CGparameter lights = cgGetNamedEffectParameter(_cgEffect, "lights");
    if (!lights) return false;
    cgConnectParameter(_lightArray, lights);
    return true;
}
