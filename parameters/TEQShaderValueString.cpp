// TEQShaderValueString: a string parameter's value (a texture file name,
// mostly).
#include "TEQShaderValue.h"

#include <cstdlib>

#include "TEQAllocate.h"

TEQShaderValueString::TEQShaderValueString() : _string(nullptr) {}

// The text is duplicated, so the caller keeps ownership of its own buffer.
TEQShaderValueString::TEQShaderValueString(CGparameter parameter, const char* text)
    : TEQShaderValue(parameter), _string(_strdup(text))
{
}

TEQShaderValueString::TEQShaderValueString(TEQShaderValueString& other)
    : TEQShaderValue(other), _string(_strdup(other._string))
{
}

TEQShaderValueString& TEQShaderValueString::operator=(const TEQShaderValueString& other)
{
    if (this == &other) return *this;
    TEQShaderValue::operator=(other);
    // Gives this value its own buffer; sharing other's pointer would make both destructors free
    // the same text.
    SetValue(other._string);
    return *this;
}

TEQShaderValueString::~TEQShaderValueString()
{
    std::free(_string);
}

void TEQShaderValueString::GetType(TEQShaderParameterType* type)
{
    if (type) *type = TEQShaderParameterString;
}

void TEQShaderValueString::GetValue() {}

void TEQShaderValueString::SetValue() {}

void TEQShaderValueString::GetValue(char** out)
{
    // The caller receives the internal pointer, which dangles after the next SetValue(),
    // assignment or successful UnStream().
    if (out) *out = _string;
}

void TEQShaderValueString::SetValue(const char* in)
{
    // Copy first: in may be the current text.
    char* copy = _strdup(in);
    // Runs only once the copy exists, since in may point into this buffer; freeing null is
    // harmless when there was no text.
    std::free(_string);
    _string = copy;
}
