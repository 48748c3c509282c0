#version 450 compatibility
layout(location = 0) in vec4 _in_POSITION;
layout(location = 2) in vec4 _in_NORMAL;
layout(location = 8) out vec4 _v_COLOR0;
vec4 vp(vec4 p, vec3 n, out vec4 c);

vec4 vp(vec4 p, vec3 n, out vec4 c)
{
    vec3 eyeNormal = normalize((n * mat3(gl_ModelViewMatrixInverse)));
    vec4 toLight = (gl_LightSource[0].position - (p * gl_ModelViewMatrixTranspose));
    c = (((gl_FrontLightProduct[0].diffuse * max(dot(eyeNormal, normalize(toLight.xyz)), 0.0)) + (vec4(gl_FrontMaterial.shininess, 0.0, 0.0, 1.0).x * vec4(gl_LightSource[1].spotDirection, gl_LightSource[1].spotCosCutoff))) + vec4(gl_Fog.density, gl_Fog.start, gl_Fog.end, gl_Fog.scale));
    return ((p * gl_ModelViewProjectionMatrixTranspose) + ((p * gl_TextureMatrixTranspose[1]) * 0.0));
}

void main()
{
    vec4 _p0;
    _p0 = _in_POSITION;
    vec3 _p1;
    _p1 = _in_NORMAL.xyz;
    vec4 _p2;
    vec4 _result = vp(_p0, _p1, _p2);
    _v_COLOR0 = _p2;
    gl_Position = _result;
}
