#version 300 es
precision highp float;
precision highp int;
precision highp sampler2D;
precision highp samplerCube;
precision highp sampler3D;
precision highp sampler2DArray;
uniform sampler2D s2;
uniform sampler3D s3;
uniform samplerCube sc;
in vec4 _v_TEXCOORD0;
layout(location = 0) out vec4 _out_COLOR0;
vec4 fp(vec4 uv);

vec4 fp(vec4 uv)
{
    vec4 r = (((((uv - vec4(0.75) * trunc(uv / vec4(0.75))) + mix(uv, uv.wzyx, vec4(0.25))) + clamp((uv * 2.0), 0.0, 1.0)) + fract((-uv))) + inversesqrt((uv + 1.0)));
    r.x += (((((atan(uv.y, uv.x) + mod(uv.z, 0.5)) + exp2(uv.w)) + (log2((uv.x + 2.0)) * 0.30103)) + sign(uv.y)) + step(0.5, uv.z));
    float s;
    float c;
    s = sin(uv.x), c = cos(uv.x);
    r += (vec4(1.0, max(uv.x, 0.0), ((uv.x < 0.0 || uv.y < 0.0) ? 0.0 : pow(uv.y, 8.0)), 1.0) + vec4(s, c, smoothstep(0.0, 1.0, uv.z), clamp(uv.w, 0.2, 0.8)));
    r += (((textureProj(s2, uv) + texture(s2, uv.xy, uv.w)) + texture(s3, uv.xyz)) + texture(sc, uv.xyz));
    r += textureGrad(s2, uv.xy, dFdx(uv.xy), dFdy(uv.xy));
    r.xyz += ((cross(uv.xyz, vec3(0.0, 0.0, 1.0)) + reflect(uv.xyz, normalize(vec3(1.0, 1.0, 0.0)))) + refract(uv.xyz, vec3(0.0, 1.0, 0.0), 0.9));
    r.w += (((((dot(uv, vec4(1)) + length(uv)) + distance(uv, vec4(0))) + max(uv.x, 2.0)) + min(abs(uv.y), 1.0)) + pow(uv.z, 2.0));
    if ((r.w - 0.01) < 0.0) discard;
    return (((r + fwidth(uv)) + float((any(greaterThan(uv, vec4(0.5))) ? 1 : 0))) + float((all(bvec4(ivec4(not(isinf(uv))) * ivec4(not(isnan(uv))))) ? 0 : 1)));
}

void main()
{
    vec4 _p0;
    _p0 = _v_TEXCOORD0;
    vec4 _result = fp(_p0);
    _out_COLOR0 = _result;
}
