// TEQShader: the object a client keeps per use of an effect.
#include "TEQShader.h"

#include <climits>
#include <cmath>

#include "TEQAllocate.h"
#include "TEQShaderEffect.h"
#include "TEQShaderParameters.h"

namespace {

// A new copy of set, or null when there is none or it cannot be made.
TEQShaderParameters* copyOf(const TEQShaderParameters* set)
{
    // A set is deep-owned by one shader, so it is duplicated here, while effects are shared by
    // counting references.
    return set ? teqNew<TEQShaderParameters>(*set) : nullptr;
}

// The technique position a client's float stands for: truncated toward zero.
// Values outside the int range are clamped (a huge position selects nothing,
// a hugely negative one the first technique); NaN stands for no position.
bool techniquePosition(float value, int& position)
{
    // NaN fails both range comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return false;
    // INT_MAX as a float rounds up to 2147483648, one past the int range, so the test needs >=.
    // The largest float below it, 2147483520, still converts exactly.
    if (value >= static_cast<float>(INT_MAX))
        position = INT_MAX;
    else if (value <= static_cast<float>(INT_MIN))
        position = INT_MIN;
    else
        position = static_cast<int>(value);
    // For example, 2.9 gives position 2 and -0.5 gives 0.
    return true;
}

}  // namespace

TEQShader::TEQShader() : _effect(nullptr), _parameters(nullptr) {}

TEQShader::TEQShader(const TEQShader& other)
    : _effect(other._effect), _parameters(copyOf(other._parameters))
{
    if (_effect) _effect->AddRef();
}

TEQShader& TEQShader::operator=(const TEQShader& other)
{
    // Self-assignment leaves the values as they are and avoids a needless copy of the set.
    if (this == &other) return *this;
    // Take the new references first: other may be reached through what this
    // shader is about to release.
    TEQShaderEffect* effect = other._effect;
    if (effect) effect->AddRef();
    TEQShaderParameters* parameters = copyOf(other._parameters);

    // The old effect and set go only now, when both replacements are in hand. If copying the set
    // failed, the shader ends up with the effect but a null set.
    if (_effect) _effect->Release();
    delete _parameters;
    _effect = effect;
    _parameters = parameters;
    _fileName = other._fileName;
    _pathName = other._pathName;
    _foundPath = other._foundPath;
    _fileFoundBy = other._fileFoundBy;
    return *this;
}

TEQShader::~TEQShader()
{
    if (_effect) _effect->Release();
    delete _parameters;
}

void TEQShader::Init()
{
    _effect = nullptr;
    _parameters = nullptr;
}

void TEQShader::ReleaseShader()
{
    if (_effect) _effect->Release();
    // Cleared so that the destructor, or a second call, does not release the same reference again.
    _effect = nullptr;
}

void TEQShader::setBuffer(const char* text, const char* name)
{
    // Only the effect is swapped; the parameter set of the previous one stays in place until
    // Generate() replaces it.
    ReleaseShader();
    // AddRef is not called on the result: the reference that comes with it is the one
    // ReleaseShader() or the destructor later gives back.
    _effect = TEQShaderEffect::AddList(name);
    if (_effect) _effect->setBuffer(text);
}

void TEQShader::setBuffer(const char* text)
{
    setBuffer(text, nullptr);
}

bool TEQShader::Generate()
{
    if (!_effect) return false;

    TEQShaderParameters* source = nullptr;
    // A bound effect is already compiled, so its set is used directly and a second shader on the
    // same effect costs only a copy.
    if (_effect->_bound) {
        source = _effect->_parameters;
    } else {
        source = _effect->Generate();
        // A failed compile keeps what the shader had.
        if (!source) return _parameters != nullptr;
    }
    // The effect keeps its own set as the template; the shader edits a copy. Values changed
    // earlier through this shader are not carried over, as the new copy replaces the whole old
    // set.
    TEQShaderParameters* copy = copyOf(source);
    delete _parameters;
    _parameters = copy;
    return _parameters != nullptr;
}

int TEQShader::Generated()
{
    return _effect ? 1 : 0;
}

const TEQString& TEQShader::GetFileName() const
{
    return _fileName;
}

const TEQString& TEQShader::GetPathName() const
{
    return _pathName;
}

bool TEQShader::updateLightModel(unsigned int model)
{
    if (!_effect) return false;
    return _effect->updateLightModel(model);
}

int TEQShader::getParameter(const char* name)
{
    if (!_parameters) return -1;
    return _parameters->FindIndiceByName(name);
}

int TEQShader::getNumParameters()
{
    if (!_parameters) return -1;
    return _parameters->GetNumberOfParameter();
}

TEQShaderParameterType TEQShader::getParameterType(int index)
{
    if (!_parameters || index < 0) return TEQShaderParameterNone;
    return _parameters->GetParameterType(index);
}

char* TEQShader::getParameterName(int index) const
{
    if (!_parameters || index < 0) return nullptr;
    return _parameters->FindNameByIndice(index);
}

int TEQShader::getParameterFloatMinMaxStep(int index, float& min, float& max, float& step,
                                           char** widget, char** label)
{
    if (!_effect || index < 0) return -1;
    // The technique is no real effect parameter, so a null parameter stands for it. This path
    // needs just the effect, not a parameter set.
    if (index == 0) return _effect->getParameterFloatMinMaxStep(nullptr, min, max, step, widget, label);
    if (!_parameters) return -1;
    CGparameter parameter = _parameters->GetParameter(index);
    if (!parameter) return -1;
    return _effect->getParameterFloatMinMaxStep(parameter, min, max, step, widget, label);
}

int TEQShader::getParameterFloat(int index, float& value)
{
    if (!_parameters || index < 0) return -1;
    // Index 0 is answered by the effect rather than the set, so the technique is shared: shaders
    // on the same effect all see the same position.
    if (index == 0) {
        if (!_effect) return -1;
        int position = 0;
        _effect->getTechnique(&position);
        value = static_cast<float>(position);
        return 0;
    }
    // Read into a local first, so the caller's value is untouched when the call fails.
    float read = 0.0f;
    if (_parameters->GetValueFloat(index, &read) != 0) return -1;
    value = read;
    return 0;
}

int TEQShader::setParameterFloat(int index, float value)
{
    if (!_parameters || index < 0) return -1;
    if (index == 0) {
        if (!_effect) return -1;
        int position = 0;
        // A NaN is skipped yet still returns 0; -1 is kept for a bad index, a wrong kind or an
        // absent effect. Selecting here changes the shared effect, not just this shader.
        if (techniquePosition(value, position)) _effect->setTechnique(position);
        return 0;
    }
    return _parameters->ChangeValueFloat(index, value);
}

int TEQShader::getParameterColor(int index, float& r, float& g, float& b, float& a)
{
    // Index 0 is refused because the technique reads only as a float.
    if (!_parameters || index < 1) return -1;
    float components[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int result = _parameters->GetValueColor(index, components);
    // The four outputs are assigned only after success, so a failure leaves the caller's colour
    // whole.
    if (result != 0) return result;
    r = components[0];
    g = components[1];
    b = components[2];
    a = components[3];
    return 0;
}

int TEQShader::setParameterColor(int index, float r, float g, float b, float a)
{
    if (!_parameters || index < 1) return -1;
    float components[4] = {r, g, b, a};
    return _parameters->ChangeValueColor(index, components);
}

int TEQShader::getParameterString(int index, char*& value)
{
    if (!_parameters || index < 1) return -1;
    // A local pointer keeps the caller's value unchanged on failure. On success it points into
    // this shader's set, not at a copy.
    char* text = nullptr;
    int result = _parameters->GetValueString(index, &text);
    if (result != 0) return result;
    value = text;
    return 0;
}

int TEQShader::setParameterString(int index, const char* value, int flag)
{
    if (!_parameters || index < 0) return -1;
    // Unlike getParameterString(), index 0 is accepted here: a technique can be selected by name,
    // but its position is read back through getParameterFloat().
    if (index == 0) {
        if (!_effect) return -1;
        // No technique has a null name.
        if (value) _effect->setTechniqueByName(value);
        return 0;
    }
    // The set copies the text before it frees its own, so value may be the
    // text this shader handed out.
    return _parameters->ChangeValueString(index, const_cast<char*>(value),
                                          static_cast<unsigned int>(flag));
}

int TEQShader::getParameterMatrix(int, float*)
{
    return -1;
}

int TEQShader::setParameterMatrix(int, const float*)
{
    return -1;
}
