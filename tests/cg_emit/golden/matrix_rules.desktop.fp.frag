#version 450 compatibility
layout(location = 0) in vec4 _v_TEXCOORD0;
layout(location = 1) in vec4 _v_TEXCOORD1;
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
