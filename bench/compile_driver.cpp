// compile_driver: compiles effects as one process, for the whole-process
// comparisons of bench/run_compile_peers.sh and for timing a compile by hand.
//
//   compile_driver EFFECT
//       cgCreateEffectFromFile on a context with the OpenGL states, then
//       everything destroyed; exit status 1 when the effect does not compile
//       (its listing on standard error).
//   compile_driver --first EFFECT
//       the same, printing the seconds of that first compile of the process.
//   compile_driver --warm N EFFECT
//       compiles it from file N + 1 times and prints the median seconds of
//       the last N (the first pays the process's one-time costs).
//   compile_driver --parameters COUNT N
//       the full library road (TEQShaderEffect from a buffer, generated and
//       released) for an effect of COUNT parameters of mixed kinds, N + 1
//       times; prints the median seconds per parameter of the last N.
//   compile_driver --parameter-rounds ROUNDS SMALL N LARGE M
//       the same road for an effect of SMALL and one of LARGE parameters,
//       in turns: each round times SMALL as --parameters SMALL N does, then
//       LARGE as --parameters LARGE M, and prints one line of the two
//       medians, seconds per parameter. The machine's speed changes from
//       one moment to the next, and the two sizes of a round are timed
//       under about the same.
//   compile_driver --write-inputs DIR
//       writes the generated sources that the script times and prints one
//       line per file: its label and its path.
#include <Cg/cg.h>
#include <Cg/cgGL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GeneratedSources.h"
#include "TEQVisShader.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

bool compileFile(const char* path)
{
    CGcontext context = cgCreateContext();
    cgGLRegisterStates(context);
    cgSetAutoCompile(context, CG_COMPILE_MANUAL);
    CGeffect effect = cgCreateEffectFromFile(context, path, nullptr);
    if (!effect) {
        const char* listing = cgGetLastListing(context);
        std::fprintf(stderr, "%s does not compile\n%s", path, listing ? listing : "");
    } else {
        cgDestroyEffect(effect);
    }
    cgDestroyContext(context);
    cgGetError();
    return effect != nullptr;
}

bool generateFromBuffer(const std::string& text)
{
    TEQShaderEffect* effect = TEQShaderEffect::AddList(nullptr);
    effect->setBuffer(text.c_str());
    const bool ok = effect->Generate() != nullptr;
    effect->Release();
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    return ok;
}

// Median seconds of `runs` calls of `once` after one untimed call; negative
// when a call fails.
template <class F>
double warmMedian(int runs, F once)
{
    if (!once()) return -1;
    std::vector<double> seconds;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        if (!once()) return -1;
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

// Seconds per parameter of an effect of `count` parameters through the
// library, the median of `runs` after one untimed; negative on a failure.
double secondsPerParameter(const std::string& effect, int count, int runs)
{
    const double seconds = warmMedian(runs, [&] { return generateFromBuffer(effect); });
    if (seconds < 0) std::fprintf(stderr, "the effect of %d parameters did not generate\n", count);
    return seconds < 0 ? seconds : seconds / count;
}

int parameterRounds(int rounds, int small, int smallRuns, int large, int largeRuns)
{
    const std::string smallEffect = teqbench::scalingEffect(teqbench::Mixed, small);
    const std::string largeEffect = teqbench::scalingEffect(teqbench::Mixed, large);
    for (int round = 0; round < rounds; ++round) {
        const double smallSeconds = secondsPerParameter(smallEffect, small, smallRuns);
        if (smallSeconds < 0) return 1;
        const double largeSeconds = secondsPerParameter(largeEffect, large, largeRuns);
        if (largeSeconds < 0) return 1;
        std::printf("%.9f %.9f\n", smallSeconds, largeSeconds);
    }
    return 0;
}

int writeInputs(const fs::path& dir)
{
    constexpr std::size_t kMB = 1024 * 1024;
    fs::create_directories(dir);
    struct Input {
        std::string label;
        std::string file;
        std::string (*make)(std::size_t);
        std::size_t bytes;
    };
    // The smallest inputs: what a process costs before the first byte of
    // source (loading, start, exit) against the peer's.
    const auto onePass = [](std::size_t) -> std::string {
        return "float4 main(float4 p : POSITION) : POSITION { return p; }\n"
               "technique t { pass p { VertexProgram = compile arbvp1 main(); } }\n";
    };
    const auto oneLine = [](std::size_t) -> std::string { return "print(1)\n"; };
    std::vector<Input> all = {{"cg50KB", "effect50KB.cgfx", teqbench::generateCgfx, 50 * 1024},
                              {"cgOnePass", "effectOnePass.cgfx", onePass, 0},
                              {"luaOneLine", "sourceOneLine.lua", oneLine, 0}};
    for (std::size_t mb : {1, 10}) {
        const std::string m = std::to_string(mb) + "MB";
        all.push_back({"cg" + m, "effect" + m + ".cgfx", teqbench::generateCgfx, mb * kMB});
        all.push_back({"structs" + m, "structs" + m + ".cgfx", teqbench::generateCgfxWithStructs, mb * kMB});
        all.push_back({"lua" + m, "source" + m + ".lua", teqbench::generateLua, mb * kMB});
        all.push_back({"glsl" + m, "source" + m + ".frag", teqbench::generateGlsl, mb * kMB});
    }
    for (const Input& input : all) {
        const fs::path path = dir / input.file;
        if (!fs::exists(path)) {
            const fs::path partial = dir / (input.file + ".part");
            std::ofstream(partial, std::ios::binary) << input.make(input.bytes);
            fs::rename(partial, path);
        }
        std::printf("%s %s\n", input.label.c_str(), path.c_str());
    }
    return 0;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: compile_driver EFFECT | --first EFFECT | --warm N EFFECT |\n"
                 "       --parameters COUNT N | --parameter-rounds ROUNDS SMALL N LARGE M |\n"
                 "       --write-inputs DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 1 && a[0][0] != '-') return compileFile(argv[1]) ? 0 : 1;
    if (a.size() == 2 && a[0] == "--first") {
        const auto start = Clock::now();
        if (!compileFile(argv[2])) return 1;
        std::printf("%.9f\n", std::chrono::duration<double>(Clock::now() - start).count());
        return 0;
    }
    if (a.size() == 3 && a[0] == "--warm") {
        const double seconds = warmMedian(std::atoi(argv[2]), [&] { return compileFile(argv[3]); });
        if (seconds < 0) return 1;
        std::printf("%.9f\n", seconds);
        return 0;
    }
    if (a.size() == 3 && a[0] == "--parameters") {
        const int count = std::atoi(argv[2]);
        const std::string effect = teqbench::scalingEffect(teqbench::Mixed, count);
        const double seconds = secondsPerParameter(effect, count, std::atoi(argv[3]));
        if (seconds < 0) return 1;
        std::printf("%.9f\n", seconds);
        return 0;
    }
    if (a.size() == 6 && a[0] == "--parameter-rounds")
        return parameterRounds(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]),
                               std::atoi(argv[6]));
    if (a.size() == 2 && a[0] == "--write-inputs") return writeInputs(argv[2]);
    return usage();
}
