// Shader costs that clients pay often: generating a shader whose effect is
// already compiled (a copy of the set), parameter access by index, and
// writing and reading a shader of 50 parameters.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TEQVisShader.h"

namespace {

// 30 floats, 15 colours and 5 textures, in that order.
std::string fiftyParameterEffect()
{
    std::string text;
    for (int i = 0; i < 30; ++i) text += "float F" + std::to_string(i) + " = " + std::to_string(i) + ".5;\n";
    for (int i = 0; i < 15; ++i) text += "float4 C" + std::to_string(i) + " = { 1.0, 0.5, 0.25, 1.0 };\n";
    for (int i = 0; i < 5; ++i)
        text += "sampler2D T" + std::to_string(i) + " < string File = \"maps/t" + std::to_string(i) + ".rgb\"; >;\n";
    text += "technique Main { pass P0 { } }\n";
    return text;
}

// A shader of the 50-parameter effect, generated; it keeps the effect
// compiled for the shaders a benchmark makes. When the effect does not
// generate, the benchmark is marked as failed and ok is false.
struct Generated {
    explicit Generated(benchmark::State& state)
    {
        shader.setBuffer(text.c_str(), "bench/fifty");
        ok = shader.Generate() && shader.getNumParameters() == 51;
        if (!ok) state.SkipWithError("the effect did not generate");
    }

    // Declared first so that it goes last: the textures the shaders put on
    // the destroy list as they go are destroyed, as the renderer would.
    struct DestroyListFlush {
        ~DestroyListFlush() { TEQShaderParameters::DestroyShaderTextureFromDestroyList(); }
    } flush;
    std::string text = fiftyParameterEffect();
    TEQShader shader;
    bool ok = false;
};

void BM_GenerateWithSharedEffect(benchmark::State& state)
{
    Generated keeper(state);
    if (!keeper.ok) return;
    TEQShader shader;
    shader.setBuffer(keeper.text.c_str(), "bench/fifty");
    int round = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(shader.Generate());
        if (++round % 1024 == 0) TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    }
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
}
BENCHMARK(BM_GenerateWithSharedEffect);

void BM_GetParameterFloatByIndex(benchmark::State& state)
{
    Generated keeper(state);
    if (!keeper.ok) return;
    float value = 0.0f;
    for (auto _ : state) {
        for (int index = 1; index <= 30; ++index) {
            keeper.shader.getParameterFloat(index, value);
            benchmark::DoNotOptimize(value);
        }
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_GetParameterFloatByIndex);

void BM_SetParameterFloatByIndex(benchmark::State& state)
{
    Generated keeper(state);
    if (!keeper.ok) return;
    float value = 0.0f;
    for (auto _ : state) {
        for (int index = 1; index <= 30; ++index) keeper.shader.setParameterFloat(index, value);
        value += 1.0f;
    }
    state.SetItemsProcessed(state.iterations() * 30);
}
BENCHMARK(BM_SetParameterFloatByIndex);

void BM_SetParameterColorByIndex(benchmark::State& state)
{
    Generated keeper(state);
    if (!keeper.ok) return;
    for (auto _ : state)
        for (int index = 31; index <= 45; ++index) keeper.shader.setParameterColor(index, 0.1f, 0.2f, 0.3f, 1.0f);
    state.SetItemsProcessed(state.iterations() * 15);
}
BENCHMARK(BM_SetParameterColorByIndex);

void BM_StreamWrite50(benchmark::State& state)
{
    Generated keeper(state);
    if (!keeper.ok) return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        TEQMemoryStreamer out;
        keeper.shader.Stream(out);
        bytes = out.Buffer().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["stream_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_StreamWrite50);

void BM_StreamRead50(benchmark::State& state)
{
    Generated keeper(state);
    if (!keeper.ok) return;
    TEQMemoryStreamer out;
    keeper.shader.Stream(out);
    const std::vector<unsigned char> bytes = out.Buffer();
    TEQShader shader;
    int round = 0;
    for (auto _ : state) {
        TEQMemoryStreamer in(bytes.data(), bytes.size());
        shader.UnStream(in);
        if (++round % 256 == 0) TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    }
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_StreamRead50);

}  // namespace

BENCHMARK_MAIN();
