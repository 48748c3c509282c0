// TEQShaderValue: the value of one parameter of a set, and what the kinds of
// value share.
#include "TEQShaderValue.h"

TEQShaderValue::TEQShaderValue() : _parameter(nullptr) {}

TEQShaderValue::TEQShaderValue(CGparameter parameter) : _parameter(parameter) {}

TEQShaderValue::TEQShaderValue(const TEQShaderValue& other) : _parameter(other._parameter) {}

TEQShaderValue& TEQShaderValue::operator=(const TEQShaderValue& other)
{
    _parameter = other._parameter;
    return *this;
}

TEQShaderValue::~TEQShaderValue() = default;

void TEQShaderValue::GetType(TEQShaderParameterType* type)
{
    if (type) *type = TEQShaderParameterNone;
}

CGparameter TEQShaderValue::GetParameter()
{
    return _parameter;
}

void TEQShaderValue::SetParameter(CGparameter parameter)
{
    _parameter = parameter;
}
