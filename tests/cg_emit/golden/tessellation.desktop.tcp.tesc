#version 450 compatibility
layout(vertices = 4) out;
uniform vec4 main_edges;
uniform vec2 main_insides;
uniform sampler2D main_map;
layout(location = 26) in vec4 _v_ATTR0[];
layout(location = 0) in vec4 _v_TEXCOORD0[];
layout(location = 26) out vec4 _t_ATTR0[];
layout(location = 1) out vec4 _t_TEXCOORD1[];
void main_(int id, vec4 position[4], vec3 normal[4], vec2 uv[4], out vec4 oPosition, out vec3 oNormal, out float oHeight, out float oEdge[4], out float oInner[2]);

void main_(int id, vec4 position[4], vec3 normal[4], vec2 uv[4], out vec4 oPosition, out vec3 oNormal, out float oHeight, out float oEdge[4], out float oInner[2])
{
    oPosition = position[id];
    oNormal = normal[id];
    oHeight = texture(main_map, uv[id]).x;
    for (int k = 0; (k < 4); ++k)
    {
        oEdge[k] = main_edges[k];
    }
    oInner[0] = main_insides.x;
    oInner[1] = main_insides.y;
}

void main()
{
    int _p0;
    _p0 = gl_InvocationID;
    vec4 _p1[4];
    _p1[0] = gl_in[0].gl_Position;
    _p1[1] = gl_in[1].gl_Position;
    _p1[2] = gl_in[2].gl_Position;
    _p1[3] = gl_in[3].gl_Position;
    vec3 _p2[4];
    _p2[0] = _v_ATTR0[0].xyz;
    _p2[1] = _v_ATTR0[1].xyz;
    _p2[2] = _v_ATTR0[2].xyz;
    _p2[3] = _v_ATTR0[3].xyz;
    vec2 _p3[4];
    _p3[0] = _v_TEXCOORD0[0].xy;
    _p3[1] = _v_TEXCOORD0[1].xy;
    _p3[2] = _v_TEXCOORD0[2].xy;
    _p3[3] = _v_TEXCOORD0[3].xy;
    vec4 _p4;
    vec3 _p5;
    float _p6;
    float _p7[4];
    float _p8[2];
    main_(_p0, _p1, _p2, _p3, _p4, _p5, _p6, _p7, _p8);
    gl_out[gl_InvocationID].gl_Position = _p4;
    _t_ATTR0[gl_InvocationID] = vec4(_p5, 1.0);
    _t_TEXCOORD1[gl_InvocationID] = vec4(_p6, 0.0, 0.0, 1.0);
    gl_TessLevelOuter[0] = _p7[0];
    gl_TessLevelOuter[1] = _p7[1];
    gl_TessLevelOuter[2] = _p7[2];
    gl_TessLevelOuter[3] = _p7[3];
    gl_TessLevelInner[0] = _p8[0];
    gl_TessLevelInner[1] = _p8[1];
}
