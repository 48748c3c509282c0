// TEQShaderEffect::Generate: the author's text with its light code written in,
// compiled, and the shader's parameter set made from it.
#include "EffectFileSearch.h"
#include "SemanticBinding.h"
#include "TEQShaderEffect.h"

namespace {

// Back to "not generated": the Cg effect and context go (the light
// instances and the light array with them), and so does the parameter set.
// The effect stays registered and shared and keeps its sources.
//
// The light model is kept: a model given with updateLightModel after the
// last generation is what the next generation writes light code for, and
// clearing it here would silently drop it.
void resetCompiledState(TEQShaderEffect& effect)
{
    cgDestroyEffect(effect._cgEffect);
    if (effect._cgContext) cgDestroyContext(effect._cgContext);
    effect._cgEffect = nullptr;
    effect._cgContext = nullptr;

    delete effect._parameters;
    effect._parameters = nullptr;

    effect._needTandB = 0;
    effect._bound = false;
    effect._technique = nullptr;
    effect._techniqueIndex = 0;
    clearSemanticHandles(effect);
    for (LightSlot& slot : effect._lightSlots) slot.Clear();
    effect._numLights = 0;
    effect._lightArray = nullptr;
}

}  // namespace

TEQShaderParameters* TEQShaderEffect::Generate()
{
    const bool fromFile = !_fileName.IsEmpty();
    TEQString workingPath(_fileName);
    // A file found nowhere changes nothing: a generated effect stays so.
    if (fromFile && !findEffectFile(_fileName, workingPath)) return nullptr;

    if (_cgEffect) resetCompiledState(*this);

    if (fromFile) {
        if (!readEffectText(workingPath, _source)) return nullptr;
        generateShaderCode();
    } else if (_buffer) {
        _source = _buffer;
        generateShaderCode();
    }
    return createEffectAndBindSemantics(fromFile ? workingPath : _bufferFile);
}
