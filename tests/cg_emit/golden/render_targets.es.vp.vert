#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
layout(location = 0) in vec4 _in_POSITION;
layout(location = 2) in vec4 _in_NORMAL;
out vec4 _v_TEXCOORD1;
out vec4 _v_COLOR0;
vec4 vp(vec4 p, vec3 n, out vec3 nOut, out vec4 c, out float size);

vec4 vp(vec4 p, vec3 n, out vec3 nOut, out vec4 c, out float size)
{
    nOut = n;
    c = vec4(1.0, 1.0, 1.0, 1.0);
    size = 2.0;
    return p;
}

void main()
{
    vec4 _p0;
    _p0 = _in_POSITION;
    vec3 _p1;
    _p1 = _in_NORMAL.xyz;
    vec3 _p2;
    vec4 _p3;
    float _p4;
    vec4 _result = vp(_p0, _p1, _p2, _p3, _p4);
    _v_TEXCOORD1 = vec4(_p2, 1.0);
    _v_COLOR0 = _p3;
    gl_PointSize = _p4;
    gl_Position = _result;
}
