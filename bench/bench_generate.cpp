// Cost of generating an effect: for every corpus effect the whole road from
// file name to parameter set (search, read, completion, compile, bind), the
// same from a buffer (no search, no read) and the compilation alone; then a
// scaling run with 100, 1,000 and 10,000 parameters in one effect, as a mix
// and per kind of parameter, with the compilation alone beside it.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "GeneratedSources.h"
#include "TEQVisShader.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {

using teqbench::Mix;
using teqbench::scalingEffect;
using enum teqbench::Mix;

std::string readWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Texture records of released sets wait on the destroy list; emptying it
// is the renderer's cost, not generation's.
void dropReleasedTextures(benchmark::State& state)
{
    state.PauseTiming();
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    state.ResumeTiming();
}

bool generateFromFile(const std::string& path)
{
    TEQShaderEffect* effect = TEQShaderEffect::AddList(nullptr);
    effect->setFileName(path.c_str());
    bool ok = effect->Generate() != nullptr;
    effect->Release();
    return ok;
}

bool generateFromBuffer(const std::string& text)
{
    TEQShaderEffect* effect = TEQShaderEffect::AddList(nullptr);
    effect->setBuffer(text.c_str());
    bool ok = effect->Generate() != nullptr;
    effect->Release();
    return ok;
}

// Runs in the effect's directory so that its includes are found.
class InDirectory {
public:
    explicit InDirectory(const fs::path& directory) : _old(fs::current_path())
    {
        fs::current_path(directory);
    }
    ~InDirectory() { fs::current_path(_old); }

private:
    fs::path _old;
};

void BM_GenerateFromFile(benchmark::State& state, const fs::path& path)
{
    InDirectory inside(path.parent_path());
    for (auto _ : state) {
        if (!generateFromFile(path.string())) {
            state.SkipWithError("did not generate");
            break;
        }
        dropReleasedTextures(state);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(path)));
}

void BM_GenerateFromBuffer(benchmark::State& state, const fs::path& path)
{
    InDirectory inside(path.parent_path());
    const std::string text = readWhole(path);
    for (auto _ : state) {
        if (!generateFromBuffer(text)) {
            state.SkipWithError("did not generate");
            break;
        }
        dropReleasedTextures(state);
    }
}

// cgCreateEffect alone, in a context set up as generation sets it up.
void compileOnly(benchmark::State& state, const std::string& text)
{
    CGcontext context = cgCreateContext();
    cgGLRegisterStates(context);
    cgSetAutoCompile(context, CG_COMPILE_MANUAL);
    for (auto _ : state) {
        CGeffect effect = cgCreateEffect(context, text.c_str(), nullptr);
        if (!effect) {
            state.SkipWithError("did not compile");
            break;
        }
        state.PauseTiming();
        cgDestroyEffect(effect);
        state.ResumeTiming();
    }
    cgDestroyContext(context);
}

void BM_CompileOnly(benchmark::State& state, const fs::path& path)
{
    InDirectory inside(path.parent_path());
    compileOnly(state, readWhole(path));
}

// The fixed cost of every first generation of an effect: its context, set
// up with the OpenGL states, and its destruction with the effect.
void BM_ContextSetup(benchmark::State& state)
{
    for (auto _ : state) {
        CGcontext context = cgCreateContext();
        cgGLRegisterStates(context);
        cgSetAutoCompile(context, CG_COMPILE_MANUAL);
        cgDestroyContext(context);
    }
}
BENCHMARK(BM_ContextSetup)->Unit(benchmark::kMicrosecond);

void BM_GenerateScaling(benchmark::State& state)
{
    const int parameters = static_cast<int>(state.range(0));
    const std::string text = scalingEffect(static_cast<Mix>(state.range(1)), parameters);
    for (auto _ : state) {
        if (!generateFromBuffer(text)) {
            state.SkipWithError("did not generate");
            break;
        }
        dropReleasedTextures(state);
    }
    // Seconds per parameter: constant when the cost grows linearly.
    state.counters["per_parameter"] = benchmark::Counter(
        parameters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CompileScaling(benchmark::State& state)
{
    const int parameters = static_cast<int>(state.range(0));
    compileOnly(state, scalingEffect(static_cast<Mix>(state.range(1)), parameters));
    state.counters["per_parameter"] = benchmark::Counter(
        parameters, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void scalingArguments(benchmark::internal::Benchmark* b)
{
    for (int mix : {Mixed, Floats, Colours, Textures, Matrices})
        for (int parameters : {100, 1000, 10000}) b->Args({parameters, mix});
    b->ArgNames({"parameters", "mix"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_GenerateScaling)->Apply(scalingArguments);
BENCHMARK(BM_CompileScaling)->Apply(scalingArguments);

std::vector<fs::path> corpusEffects()
{
    std::vector<fs::path> effects;
    const fs::path root = corpusDir() / "cgfx";
    if (!fs::is_directory(root)) return effects;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file() && entry.path().extension() == ".cgfx")
            effects.push_back(fs::canonical(entry.path()));
    std::sort(effects.begin(), effects.end());
    return effects;
}

}  // namespace

int main(int argc, char** argv)
{
    const fs::path root = corpusDir() / "cgfx";
    for (const fs::path& path : corpusEffects()) {
        std::string name = path.lexically_relative(fs::canonical(root)).string();
        // The invalid one, and the one that needs a state its application
        // registers, do not compile: they measure nothing of generation.
        if (name.find("lcUberShader") != std::string::npos ||
            name.find("custom_sa") != std::string::npos)
            continue;
        benchmark::RegisterBenchmark(("BM_GenerateFromFile/" + name).c_str(), BM_GenerateFromFile,
                                     path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_GenerateFromBuffer/" + name).c_str(),
                                     BM_GenerateFromBuffer, path)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_CompileOnly/" + name).c_str(), BM_CompileOnly, path)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
