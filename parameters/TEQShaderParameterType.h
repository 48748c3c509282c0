#pragma once

// The kind of a parameter value. The numbers are part of the interface and
// of the stream format; 3 is not used.
enum TEQShaderParameterType {
    TEQShaderParameterNone = 0,
    TEQShaderParameterFloat = 1,
    TEQShaderParameterColor = 2,
    TEQShaderParameterString = 4
};
