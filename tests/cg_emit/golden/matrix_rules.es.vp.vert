#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
uniform mat4 M;
uniform mat2x3 A;
uniform mat3x2 B;
layout(location = 0) in vec4 _in_POSITION;
out vec4 _v_TEXCOORD0;
out vec4 _v_TEXCOORD1;
vec4 vp(vec4 p, out vec4 rowsOut, out vec4 misc);

vec4 vp(vec4 p, out vec4 rowsOut, out vec4 misc)
{
    vec4 a = (p * M);
    vec4 b = (M * p);
    mat2 ab = (B * A);
    mat3 ba = (A * B);
    mat2x3 built = mat2x3(1.0, 2.0, 3.0, 4.0, 5.0, 6.0);
    mat3x2 t = transpose(built);
    rowsOut = ((M[1] + vec4(built[1], M[0][1])) + vec4(t[2], vec2(A[0][0], A[1][2])));
    misc = vec4(determinant(ab), determinant(ba), ab[0][1], (A * vec2(1.0, 2.0)).z);
    return (a + b);
}

void main()
{
    vec4 _p0;
    _p0 = _in_POSITION;
    vec4 _p1;
    vec4 _p2;
    vec4 _result = vp(_p0, _p1, _p2);
    _v_TEXCOORD0 = _p1;
    _v_TEXCOORD1 = _p2;
    gl_Position = _result;
}
