#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
uniform int mode;
in vec4 _v_TEXCOORD0;
layout(location = 0) out vec4 _out_COLOR0;
vec4 fp(vec4 uv);

vec4 fp(vec4 uv)
{
    vec4 r = vec4(0.0);
    switch (mode)
    {
    case 0:
        r = mix(uv, uv.yxwz, vec4(0.5));
        break;
    case 1:
        r = (fract((uv * 3.0)) + mod((-uv), vec4(0.25)));
        break;
    default:
        r = vec4(inversesqrt((uv.x + 1.0)));
        break;
    }
    return r;
}

void main()
{
    vec4 _p0;
    _p0 = _v_TEXCOORD0;
    vec4 _result = fp(_p0);
    _out_COLOR0 = _result;
}
