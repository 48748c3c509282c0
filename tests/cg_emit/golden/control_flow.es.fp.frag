#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
uniform float threshold;
in vec4 _v_COLOR0;
in vec4 _v_TEXCOORD0;
layout(location = 0) out vec4 _out_COLOR0;
vec4 fp(vec4 c, vec4 uv, float face, vec4 wpos);

vec4 fp(vec4 c, vec4 uv, float face, vec4 wpos)
{
    if ((c.w < threshold))
        discard;
    float acc = 0.0;
    int i = 0;
    while ((i < 4))
    {
        if ((i == 2))
        {
            i++;
            continue;
        }
        acc += uv[i];
        i++;
    }
    do
    {
        acc *= 0.5;
    }
    while ((acc > 1.0));
    for (int j = 0; (j < 8); j++)
    {
        if ((acc > 4.0))
            break;
        acc += float(j);
    }
    vec4 chosen = mix((1.0 - c), c, greaterThan(uv, vec4(0.5)));
    return (((chosen * acc) * face) + (wpos * 0.001));
}

void main()
{
    vec4 _p0;
    _p0 = _v_COLOR0;
    vec4 _p1;
    _p1 = _v_TEXCOORD0;
    float _p2;
    _p2 = (gl_FrontFacing ? 1.0 : -1.0);
    vec4 _p3;
    _p3 = gl_FragCoord;
    vec4 _result = fp(_p0, _p1, _p2, _p3);
    _out_COLOR0 = _result;
}
