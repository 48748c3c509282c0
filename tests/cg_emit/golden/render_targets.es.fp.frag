#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
struct Targets
{
    vec4 albedo;
    vec4 normal;
    vec4 extra;
    float depth;
};
in vec4 _v_TEXCOORD1;
in vec4 _v_COLOR0;
layout(location = 0) out vec4 _out_COLOR0;
layout(location = 1) out vec4 _out_COLOR1;
layout(location = 3) out vec4 _out_COLOR3;
Targets fp(vec3 n, vec4 c);

Targets fp(vec3 n, vec4 c)
{
    Targets t;
    t.albedo = c;
    t.normal = vec4(((n * 0.5) + 0.5), 1.0);
    t.extra = c.zyxw;
    t.depth = 0.5;
    return t;
}

void main()
{
    vec3 _p0;
    _p0 = _v_TEXCOORD1.xyz;
    vec4 _p1;
    _p1 = _v_COLOR0;
    Targets _result = fp(_p0, _p1);
    _out_COLOR0 = _result.albedo;
    _out_COLOR1 = _result.normal;
    _out_COLOR3 = _result.extra;
    gl_FragDepth = _result.depth;
}
