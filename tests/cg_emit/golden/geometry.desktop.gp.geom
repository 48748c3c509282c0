#version 450 compatibility
layout(triangles) in;
layout(triangle_strip, max_vertices = 85) out;
uniform float gp_shrink;
layout(location = 8) out vec4 _v_COLOR0;
layout(location = 0) out vec4 _v_TEXCOORD0;
layout(location = 8) in vec4 _g_COLOR0[];
vec4 centre(vec4 p[3]);
void gp(vec4 position[3], vec3 colour[3]);

vec4 centre(vec4 p[3])
{
    return (((p[0] + p[1]) + p[2]) / 3.0);
}

void gp(vec4 position[3], vec3 colour[3])
{
    vec4 mid = centre(position);
    for (int i = 0; (i < 3); i++)
    {
        vec2 uv = vec2(float((i == 1)), float((i == 2)));
        gl_Position = mix(position[i], mid, vec4(gp_shrink));
        _v_COLOR0 = vec4(colour[i], 1.0);
        _v_TEXCOORD0 = vec4(uv, 0.0, 1.0);
        EmitVertex();
    }
    EndPrimitive();
}

void main()
{
    vec4 _p0[3];
    _p0[0] = gl_in[0].gl_Position;
    _p0[1] = gl_in[1].gl_Position;
    _p0[2] = gl_in[2].gl_Position;
    vec3 _p1[3];
    _p1[0] = _g_COLOR0[0].xyz;
    _p1[1] = _g_COLOR0[1].xyz;
    _p1[2] = _g_COLOR0[2].xyz;
    gp(_p0, _p1);
}
