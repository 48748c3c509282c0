#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
uniform vec4 diffuse;
uniform vec4 lightColour;
vec4 fp_tint;
bool fp_invert;
in vec4 _v_COLOR0;
layout(location = 0) out vec4 _out_COLOR0;
vec4 fp(vec4 c);

vec4 fp(vec4 c)
{
    return (fp_invert ? (1.0 - (c * fp_tint)) : (c * fp_tint));
}

void main()
{
    fp_tint = (diffuse * lightColour);
    fp_invert = true;
    vec4 _p0;
    _p0 = _v_COLOR0;
    vec4 _result = fp(_p0);
    _out_COLOR0 = _result;
}
