// TEQShaderValueColor: a colour parameter's value, four floats.
#include "TEQShaderValue.h"

#include <cstring>

TEQShaderValueColor::TEQShaderValueColor() : _color{0.0f, 0.0f, 0.0f, 0.0f} {}

TEQShaderValueColor::TEQShaderValueColor(CGparameter parameter, const float* components)
    : TEQShaderValue(parameter), _color{0.0f, 0.0f, 0.0f, 0.0f}
{
    // A null pointer is ignored by SetValue(), so the zeros set in the initializer list remain the
    // value.
    SetValue(components);
}

TEQShaderValueColor::TEQShaderValueColor(TEQShaderValueColor& other) : TEQShaderValue(other)
{
    std::memcpy(_color, other._color, sizeof _color);
}

TEQShaderValueColor& TEQShaderValueColor::operator=(const TEQShaderValueColor& other)
{
    // The base assignment carries over the Cg handle; without it the new components would stay
    // tied to the old parameter.
    TEQShaderValue::operator=(other);
    std::memcpy(_color, other._color, sizeof _color);
    return *this;
}

TEQShaderValueColor::~TEQShaderValueColor() = default;

void TEQShaderValueColor::GetType(TEQShaderParameterType* type)
{
    if (type) *type = TEQShaderParameterColor;
}

void TEQShaderValueColor::GetValue() {}

void TEQShaderValueColor::SetValue() {}

void TEQShaderValueColor::GetValue(float* out)
{
    // Writes 16 bytes even for a float2 parameter, so out needs room for four floats; a null out
    // is ignored.
    if (out) std::memcpy(out, _color, sizeof _color);
}

// Always four components, whatever the size of the Cg vector the value was
// made from.
void TEQShaderValueColor::SetValue(const float* in)
{
    // A null in leaves the components as they were.
    if (in) std::memcpy(_color, in, sizeof _color);
}
