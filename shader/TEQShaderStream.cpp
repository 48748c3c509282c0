// A shader in the stream: its parameter-set record, then its effect record.
// A shader without a parameter set writes an empty set record, one without an
// effect an effect record whose name is the null text, so that every shader
// that is written can be read back.

#include "StreamReadFailure.h"
#include "TEQAllocate.h"
#include "TEQPlatform.h"
#include "TEQShader.h"
#include "TEQShaderEffect.h"
#include "TEQShaderParameters.h"

namespace {

void writeEmptySetRecord(TEQStreamer& streamer)
{
    streamer.WriteInt(0, 0);  // names
    streamer.WriteInt(0, 0);  // values
}

void writeNoEffectRecord(TEQStreamer& streamer)
{
    streamer.WriteString(nullptr);  // name: no effect
    streamer.WriteString(nullptr);  // buffer
}

// The saved values carried over by index onto a regenerated set; where the
// kinds differ, or the set has no parameter at an index, the effect's default
// stays.
void carryValuesOver(TEQShaderParameters& saved, TEQShaderParameters& target)
{
    const int count = saved.GetNumberOfParameter();
    for (int i = 1; i < count; ++i) {
        switch (saved.GetParameterType(i)) {
        case TEQShaderParameterFloat: {
            float value = 0.0f;
            if (saved.GetValueFloat(i, &value) == 0) target.ChangeValueFloat(i, value);
            break;
        }
        case TEQShaderParameterColor: {
            float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            if (saved.GetValueColor(i, components) == 0) target.ChangeValueColor(i, components);
            break;
        }
        case TEQShaderParameterString: {
            char* text = nullptr;
            if (saved.GetValueString(i, &text) == 0) target.ChangeValueString(i, text, 0);
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace

void TEQShader::Stream(TEQStreamer& streamer)
{
    if (_parameters)
        _parameters->Stream(streamer);
    else
        writeEmptySetRecord(streamer);
    if (_effect)
        _effect->Stream(streamer);
    else
        writeNoEffectRecord(streamer);
}

void TEQShader::UnStream(TEQStreamer& streamer)
{
    // Both records are read into temporaries first: the shader changes only
    // once the whole shader was read.
    TEQShaderParameters* saved = teqNew<TEQShaderParameters>();
    if (!saved) {
        markStreamFailed(streamer);
        return;
    }
    saved->UnStream(streamer);
    if (streamer.Failed()) {
        delete saved;
        return;
    }
    TEQShaderEffect* savedEffect = teqNew<TEQShaderEffect>();
    if (!savedEffect) {
        delete saved;
        markStreamFailed(streamer);
        return;
    }
    savedEffect->UnStream(streamer);
    if (streamer.Failed()) {
        savedEffect->Release();
        delete saved;
        return;
    }

    ReleaseShader();
    delete _parameters;
    _parameters = nullptr;
    // A null name is a shader written without an effect.
    if (savedEffect->_name) _effect = TEQShaderEffect::AddList(savedEffect->_name);

    // An empty saved source (also what a source holding a zero byte reads
    // as) is no effect: it is not compiled, and the saved values have
    // nothing to go to.
    const char* source = savedEffect->_buffer;
    if (_effect && !_effect->Generated() && !(source && !*source)) {
        _effect->setBuffer(source);
        _effect->Generate();
    }
    if (_effect && _effect->_parameters) _parameters = teqNew<TEQShaderParameters>(*_effect->_parameters);
    savedEffect->Release();

    if (_parameters) carryValuesOver(*saved, *_parameters);
    delete saved;
}
