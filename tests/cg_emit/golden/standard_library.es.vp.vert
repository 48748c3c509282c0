#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
uniform sampler2D s2;
layout(location = 0) in vec4 _in_POSITION;
layout(location = 8) in vec4 _in_TEXCOORD0;
out vec4 _v_TEXCOORD0;
vec4 vp(vec4 p, vec4 uv, out vec4 t);

vec4 vp(vec4 p, vec4 uv, out vec4 t)
{
    t = uv;
    return (p + textureLod(s2, uv.xy, uv.w));
}

void main()
{
    vec4 _p0;
    _p0 = _in_POSITION;
    vec4 _p1;
    _p1 = _in_TEXCOORD0;
    vec4 _p2;
    vec4 _result = vp(_p0, _p1, _p2);
    _v_TEXCOORD0 = _p2;
    gl_Position = _result;
}
