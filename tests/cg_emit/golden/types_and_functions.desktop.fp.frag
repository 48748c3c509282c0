#version 450 compatibility
struct Accum
{
    vec3 sum;
    int n;
};
uniform int count;
uniform bool enabled;
vec3 offset;
uniform float level;
uniform vec4 tintH;
float scale;
layout(location = 8) in vec4 _v_COLOR0;
layout(location = 0) in vec4 _v_TEXCOORD0;
layout(location = 0) out vec4 _out_COLOR0;
float twice_2(vec2 x);
float twice(float x);
vec3 Accum_mean(Accum _self);
ivec2 halfOf(ivec2 v);
void Accum_add(inout Accum _self, vec3 v);
void bump(inout int i);
void split(vec4 v, out vec3 xyz, out float w);
vec4 fp(vec4 colour, vec2 uv);

float twice_2(vec2 x)
{
    return ((2.0 * x.x) + x.y);
}

float twice(float x)
{
    return (2.0 * x);
}

vec3 Accum_mean(Accum _self)
{
    return ((_self.n > 0) ? (_self.sum / float(_self.n)) : vec3(0.0, 0.0, 0.0));
}

ivec2 halfOf(ivec2 v)
{
    return (v / 2);
}

void Accum_add(inout Accum _self, vec3 v)
{
    _self.sum += v;
    _self.n++;
}

void bump(inout int i)
{
    i = (i + 1);
}

void split(vec4 v, out vec3 xyz, out float w)
{
    xyz = v.xyz;
    w = v.w;
}

vec4 fp(vec4 colour, vec2 uv)
{
    Accum a;
    a.sum = vec3(0.0, 0.0, 0.0);
    a.n = 0;
    vec3 rgb;
    float alpha;
    split(colour, rgb, alpha);
    float values[4] = float[4](1.0, 2.0, 3.0, 4.0);
    int k = count;
    bump(k);
    for (int i = 0; ((i < k) && (i < 4)); ++i)
    {
        Accum_add(a, (rgb * values[i]));
    }
    bvec2 pick = bvec2(enabled, (uv.x > 0.5));
    ivec2 cells = halfOf(ivec2((uv * 16.0)));
    vec3 m = (Accum_mean(a) + (offset * level));
    if ((pick.y && (!pick.x)))
        m = m.zyx;
    return ((((vec4(m, alpha) * tintH) + twice(uv.x)) + twice_2(uv)) + float(cells.x));
}

void main()
{
    scale = 2.0;
    offset = (vec3(1.0, 2.0, 3.0) * scale);
    vec4 _p0;
    _p0 = _v_COLOR0;
    vec2 _p1;
    _p1 = _v_TEXCOORD0.xy;
    vec4 _result = fp(_p0, _p1);
    _out_COLOR0 = _result;
}
