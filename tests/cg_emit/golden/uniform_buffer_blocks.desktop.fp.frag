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
uniform Frame frame;
layout(location = 8) in vec4 _v_COLOR0;
layout(location = 0) out vec4 _out_COLOR0;
vec4 fp(vec4 c);

vec4 fp(vec4 c)
{
    vec3 sum = vec3(0);
    for (int i = 0; (i < 2); i++)
    {
        if (frame.lamps[i].on)
            sum += frame.lamps[i].colour;
    }
    return (c + vec4(sum, frame.tint.w));
}

void main()
{
    vec4 _p0;
    _p0 = _v_COLOR0;
    vec4 _result = fp(_p0);
    _out_COLOR0 = _result;
}
