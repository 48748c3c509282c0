#version 450 compatibility
layout(quads, fractional_odd_spacing, cw) in;
layout(location = 26) in vec4 _t_ATTR0[];
layout(location = 1) in vec4 _t_TEXCOORD1[];
layout(location = 26) out vec4 _v_ATTR0;
layout(location = 0) out vec4 _v_TEXCOORD0;
void main_(vec2 uv, vec4 position[4], vec3 normal[4], float height[4], float edge[4], out vec4 oPosition, out vec3 oNormal, out vec2 oUV);

void main_(vec2 uv, vec4 position[4], vec3 normal[4], float height[4], float edge[4], out vec4 oPosition, out vec3 oNormal, out vec2 oUV)
{
    vec4 bottom = mix(position[0], position[1], vec4(uv.x));
    vec4 top = mix(position[2], position[3], vec4(uv.x));
    oPosition = (mix(bottom, top, vec4(uv.y)) + vec4(0.0, 0.0, (height[0] * edge[0] + 0.0), 0.0));
    oNormal = normal[0];
    oUV = uv;
}

void main()
{
    vec2 _p0;
    _p0 = vec4(gl_TessCoord, 0.0).xy;
    vec4 _p1[4];
    _p1[0] = gl_in[0].gl_Position;
    _p1[1] = gl_in[1].gl_Position;
    _p1[2] = gl_in[2].gl_Position;
    _p1[3] = gl_in[3].gl_Position;
    vec3 _p2[4];
    _p2[0] = _t_ATTR0[0].xyz;
    _p2[1] = _t_ATTR0[1].xyz;
    _p2[2] = _t_ATTR0[2].xyz;
    _p2[3] = _t_ATTR0[3].xyz;
    float _p3[4];
    _p3[0] = _t_TEXCOORD1[0].x;
    _p3[1] = _t_TEXCOORD1[1].x;
    _p3[2] = _t_TEXCOORD1[2].x;
    _p3[3] = _t_TEXCOORD1[3].x;
    float _p4[4];
    _p4[0] = gl_TessLevelOuter[0];
    _p4[1] = gl_TessLevelOuter[1];
    _p4[2] = gl_TessLevelOuter[2];
    _p4[3] = gl_TessLevelOuter[3];
    vec4 _p5;
    vec3 _p6;
    vec2 _p7;
    main_(_p0, _p1, _p2, _p3, _p4, _p5, _p6, _p7);
    gl_Position = _p5;
    _v_ATTR0 = vec4(_p6, 1.0);
    _v_TEXCOORD0 = vec4(_p7, 0.0, 1.0);
}
