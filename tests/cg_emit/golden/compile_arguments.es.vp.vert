#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
uniform vec4 diffuse;
uniform mat4 vp_m;
vec3 vp_scale;
float vp_k;
layout(location = 0) in vec4 _in_POSITION;
out vec4 _v_COLOR0;
vec4 vp(vec4 p, out vec4 o);

vec4 vp(vec4 p, out vec4 o)
{
    o = vec4((vp_scale * vp_k), 1.0);
    return (p * vp_m);
}

void main()
{
    vp_scale = diffuse.xyz;
    vp_k = 0.5;
    vec4 _p0;
    _p0 = _in_POSITION;
    vec4 _p1;
    vec4 _result = vp(_p0, _p1);
    _v_COLOR0 = _p1;
    gl_Position = _result;
}
