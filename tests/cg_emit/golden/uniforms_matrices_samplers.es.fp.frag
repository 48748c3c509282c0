#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
struct VOut
{
    vec4 position;
    vec2 uv;
    vec3 normal;
    vec4 colour;
};
uniform vec4 tint;
uniform samplerCube envMap;
uniform float weights[3];
uniform sampler2D fp_map;
in vec4 _v_TEXCOORD0;
in vec4 _v_TEXCOORD1;
in vec4 _v_COLOR0;
layout(location = 0) out vec4 _out_COLOR0;
vec4 fp(VOut IN);

vec4 fp(VOut IN)
{
    vec4 c = (texture(fp_map, IN.uv) * tint);
    c.xyz += (texture(envMap, IN.normal).xyz * (weights[0] + weights[2]));
    return (c * IN.colour);
}

void main()
{
    VOut _p0;
    _p0.position = gl_FragCoord;
    _p0.uv = _v_TEXCOORD0.xy;
    _p0.normal = _v_TEXCOORD1.xyz;
    _p0.colour = _v_COLOR0;
    vec4 _result = fp(_p0);
    _out_COLOR0 = _result;
}
