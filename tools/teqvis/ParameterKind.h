#pragma once

#include <TEQVisShader.h>

// The name a shader parameter's kind goes by in the tool's output and the
// editor's requests.
inline const char* parameterKindName(TEQShaderParameterType kind)
{
    switch (kind) {
    case TEQShaderParameterFloat: return "float";
    case TEQShaderParameterColor: return "color";
    case TEQShaderParameterString: return "string";
    default: return "none";
    }
}
