#version 450 compatibility
struct Light
{
    vec3 position;
    vec4 colour;
};
struct VIn
{
    vec4 position;
    vec3 normal;
    vec2 uv;
};
struct VOut
{
    vec4 position;
    vec2 uv;
    vec3 normal;
    vec4 colour;
};
uniform mat4 worldViewProj;
uniform mat3x4 rows;
uniform Light key;
uniform mat4 vp_mvp;
layout(location = 0) in vec4 _in_POSITION;
layout(location = 2) in vec4 _in_NORMAL;
layout(location = 8) in vec4 _in_TEXCOORD0;
layout(location = 0) out vec4 _v_TEXCOORD0;
layout(location = 1) out vec4 _v_TEXCOORD1;
layout(location = 8) out vec4 _v_COLOR0;
VOut vp(VIn IN);

VOut vp(VIn IN)
{
    VOut OUT;
    OUT.position = (IN.position * vp_mvp);
    OUT.uv = IN.uv;
    OUT.normal = (mat3(worldViewProj) * IN.normal);
    OUT.colour = (vec4((IN.position * rows), 1.0) * key.colour);
    return OUT;
}

void main()
{
    VIn _p0;
    _p0.position = _in_POSITION;
    _p0.normal = _in_NORMAL.xyz;
    _p0.uv = _in_TEXCOORD0.xy;
    VOut _result = vp(_p0);
    gl_Position = _result.position;
    _v_TEXCOORD0 = vec4(_result.uv, 0.0, 1.0);
    _v_TEXCOORD1 = vec4(_result.normal, 1.0);
    _v_COLOR0 = _result.colour;
}
