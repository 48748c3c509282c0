#pragma once

/// @file
/// TEQShaderParameterType, the kinds of parameter values.

/// The kind of a parameter value. The numbers are part of the interface and
/// of the stream format; 3 is not used.
enum TEQShaderParameterType {
    TEQShaderParameterNone = 0,    ///< no parameter (an index out of range)
    TEQShaderParameterFloat = 1,   ///< one float: floats, ints and bools of the effect, and the technique
    TEQShaderParameterColor = 2,   ///< four floats: float2, float3 and float4 of the effect
    TEQShaderParameterString = 4   ///< a text: the texture file name of a sampler or a string
};
