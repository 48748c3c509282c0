// TEQShaderValueFloat: a float parameter's value.
#include "TEQShaderValue.h"

TEQShaderValueFloat::TEQShaderValueFloat() : _value(0.0f) {}

TEQShaderValueFloat::TEQShaderValueFloat(CGparameter parameter, float value)
    : TEQShaderValue(parameter), _value(value)
{
}

TEQShaderValueFloat::TEQShaderValueFloat(TEQShaderValueFloat& other)
    : TEQShaderValue(other), _value(other._value)
{
}

TEQShaderValueFloat& TEQShaderValueFloat::operator=(const TEQShaderValueFloat& other)
{
    // Moves the Cg handle along with the number; otherwise this value would keep its former
    // parameter.
    TEQShaderValue::operator=(other);
    _value = other._value;
    return *this;
}

TEQShaderValueFloat::~TEQShaderValueFloat() = default;

void TEQShaderValueFloat::GetType(TEQShaderParameterType* type)
{
    if (type) *type = TEQShaderParameterFloat;
}

// The overloads without arguments have to exist because the base declares them pure virtual; the
// value itself travels through the overloads that take one.
void TEQShaderValueFloat::GetValue() {}

void TEQShaderValueFloat::SetValue() {}

void TEQShaderValueFloat::GetValue(float* out)
{
    // A null out is ignored.
    if (out) *out = _value;
}

void TEQShaderValueFloat::SetValue(float in)
{
    _value = in;
}
