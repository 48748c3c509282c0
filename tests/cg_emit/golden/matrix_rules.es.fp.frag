#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
in vec4 _v_TEXCOORD0;
in vec4 _v_TEXCOORD1;
layout(location = 0) out vec4 _out_COLOR0;
vec4 fp(vec4 rows, vec4 misc);

vec4 fp(vec4 rows, vec4 misc)
{
    return (rows + misc);
}

void main()
{
    vec4 _p0;
    _p0 = _v_TEXCOORD0;
    vec4 _p1;
    _p1 = _v_TEXCOORD1;
    vec4 _result = fp(_p0, _p1);
    _out_COLOR0 = _result;
}
