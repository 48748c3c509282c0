// What the OpenGL layer costs a renderer per frame and per material, on a
// headless llvmpipe context: setting values, setting and resetting a pass
// (uniform uploads, textures, states), and validating a technique
// (translation, compile and link). The pass is that of a light model with
// an interface array of eight lights connected the way the library
// connects them. Benchmarks that need the GLSL back end are skipped with
// its listing while it does not translate the effect. Mesa's shader cache
// is turned off (unless MESA_SHADER_CACHE_DISABLE is set already), so that
// validation pays for every compile as a first load does.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <Cg/cg.h>
#include <Cg/cgGL.h>

#include "HeadlessGL.h"

namespace {

const char* kEffect = R"(
interface Light { float3 illuminate(float3 p, float3 n); };
struct SLightPoint : Light {
    float3 position; float3 color;
    float3 illuminate(float3 p, float3 n) { return color * saturate(dot(n, normalize(position - p))); }
};
Light lights[];
float4x4 gWorldViewProjection;
float4x4 gWorld;
float4 gDiffuse = {0.8, 0.8, 0.8, 1};
float gShininess = 20;
sampler2D gMap = sampler_state { MinFilter = Linear; MagFilter = Linear; WrapS = Repeat; WrapT = Repeat; };
struct VOut { float4 position : POSITION; float3 world : TEXCOORD0; float3 normal : TEXCOORD1; float2 uv : TEXCOORD2; };
VOut vs(float4 p : POSITION, float3 n : NORMAL, float2 uv : TEXCOORD0)
{
    VOut o;
    o.position = mul(gWorldViewProjection, p);
    o.world = mul(gWorld, p).xyz;
    o.normal = mul((float3x3)gWorld, n);
    o.uv = uv;
    return o;
}
float4 fs(VOut i) : COLOR
{
    float3 c = 0;
    for (int k = 0; k < lights.length; k++) c += lights[k].illuminate(i.world, normalize(i.normal));
    return float4(c, 1) * gDiffuse * tex2D(gMap, i.uv);
}
technique Lit { pass {
    VertexProgram = compile glslv vs(); FragmentProgram = compile glslf fs();
    DepthTestEnable = true; DepthFunc = LEqual; CullFaceEnable = true; BlendEnable = false;
} }
)";

HeadlessGL& context()
{
    static const bool cacheOff = ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0) == 0;
    (void)cacheOff;
    static HeadlessGL instance;
    return instance;
}

// A Cg context with the effect and eight connected point lights.
struct Material {
    explicit Material(benchmark::State& state)
    {
        if (!context().available()) {
            state.SkipWithError(("no headless OpenGL: " + context().error()).c_str());
            return;
        }
        context().makeCurrent();
        cg = cgCreateContext();
        cgGLRegisterStates(cg);
        effect = cgCreateEffect(cg, kEffect, nullptr);
        if (!effect) {
            state.SkipWithError(cgGetLastListing(cg));
            return;
        }
        const CGtype point = cgGetNamedUserType(effect, "SLightPoint");
        CGparameter array = cgCreateParameterArray(cg, cgGetNamedUserType(effect, "Light"), 8);
        for (int i = 0; i < 8; ++i) {
            CGparameter light = cgCreateParameter(cg, point);
            cgSetParameter3f(cgGetNamedStructParameter(light, "color"), 0.1f * static_cast<float>(i), 0.5f, 0.5f);
            cgConnectParameter(light, cgGetArrayParameter(array, i));
        }
        cgConnectParameter(array, cgGetNamedEffectParameter(effect, "lights"));
        technique = cgGetFirstTechnique(effect);
        ok = true;
    }
    ~Material()
    {
        if (cg) cgDestroyContext(cg);
        if (context().available()) context().release();
    }
    bool validate(benchmark::State& state)
    {
        if (cgValidateTechnique(technique)) return true;
        state.SkipWithError(cgGetLastListing(cg));
        return false;
    }
    CGcontext cg = nullptr;
    CGeffect effect = nullptr;
    CGtechnique technique = nullptr;
    bool ok = false;
};

void BM_SetValues(benchmark::State& state)
{
    Material m(state);
    if (!m.ok) return;
    CGparameter matrix = cgGetNamedEffectParameter(m.effect, "gWorldViewProjection");
    CGparameter colour = cgGetNamedEffectParameter(m.effect, "gDiffuse");
    const float values[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (auto _ : state) {
        cgSetMatrixParameterfr(matrix, values);
        cgSetParameter4f(colour, 0.5f, 0.5f, 0.5f, 1);
    }
}
BENCHMARK(BM_SetValues);

void BM_SetAndResetPass(benchmark::State& state)
{
    Material m(state);
    if (!m.ok || !m.validate(state)) return;
    CGpass pass = cgGetFirstPass(m.technique);
    for (auto _ : state) {
        cgSetPassState(pass);
        cgResetPassState(pass);
    }
}
BENCHMARK(BM_SetAndResetPass)->Unit(benchmark::kMicrosecond);

void BM_ValidateTechnique(benchmark::State& state)
{
    Material m(state);
    if (!m.ok) return;
    for (auto _ : state) {
        // A new array size changes the programs' shape: each round translates and links anew.
        cgSetArraySize(cgGetConnectedParameter(cgGetNamedEffectParameter(m.effect, "lights")), 8 - static_cast<int>(state.iterations() % 2));
        if (!m.validate(state)) return;
    }
}
BENCHMARK(BM_ValidateTechnique)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
