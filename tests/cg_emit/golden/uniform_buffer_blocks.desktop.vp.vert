#version 450 compatibility
struct Lamp
{
    bool on;
    vec3 colour;
};
struct Frame
{
    mat4 mvp;
    vec4 tint;
    Lamp lamps[2];
};
struct Extra
{
    float gain;
};
uniform Frame frame;
uniform Extra extra;
layout(location = 0) in vec4 _in_POSITION;
layout(location = 8) out vec4 _v_COLOR0;
vec4 vp(vec4 p, out vec4 c);

vec4 vp(vec4 p, out vec4 c)
{
    c = (frame.tint * extra.gain);
    return (p * frame.mvp);
}

void main()
{
    vec4 _p0;
    _p0 = _in_POSITION;
    vec4 _p1;
    vec4 _result = vp(_p0, _p1);
    _v_COLOR0 = _p1;
    gl_Position = _result;
}
