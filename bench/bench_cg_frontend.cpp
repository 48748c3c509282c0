// Front-end throughput of the Cg runtime stand-in: preprocessing, parsing,
// checks and reflection, all through cgCreateEffect. Measured on the corpus
// effects and on generated effects of many functions (1 MB and 10 MB), and,
// in the same run, two peers on generated sources of the same size:
// glslangValidator on GLSL and `luac5.4 -p` on Lua (skipped when absent).
// At the end a summary gives bytes per second, the ratios to the peers, the
// scaling from 1 MB to 10 MB and the first compile of a 50 KB effect in a
// process (this one and fresh ones).
#include <benchmark/benchmark.h>

#include <Cg/cg.h>
#include <Cg/cgGL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "GeneratedSources.h"
#include "ScopedWorkingDirectory.h"
#include "TestPaths.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t kOneMegabyte = 1024 * 1024;

using teqbench::generateCgfx;
using teqbench::generateCgfxWithStructs;
using teqbench::generateGlsl;
using teqbench::generateLua;

// ---- measurement records for the summary ----------------------------------

struct Record {
    std::size_t bytes = 0;
    double secondsPerRun = 0;
};
std::map<std::string, Record> g_records;

// With --benchmark_repetitions the summary keeps each case's fastest
// repetition: on a shared machine the slow ones measure the neighbours.
void record(const std::string& name, std::size_t bytes, double seconds, std::int64_t runs)
{
    if (runs <= 0) return;
    const Record measured{bytes, seconds / static_cast<double>(runs)};
    auto found = g_records.find(name);
    if (found == g_records.end() || measured.secondsPerRun < found->second.secondsPerRun)
        g_records[name] = measured;
}

// ---- our front end ----------------------------------------------------------

// One whole compile as the library does it: context, GL states, effect,
// then everything destroyed. Returns false when the effect did not compile.
bool compileOnce(const std::string& source, std::string* listing = nullptr)
{
    CGcontext context = cgCreateContext();
    cgGLRegisterStates(context);
    cgSetAutoCompile(context, CG_COMPILE_MANUAL);
    CGeffect effect = cgCreateEffect(context, source.c_str(), nullptr);
    const bool ok = effect != nullptr;
    if (!ok && listing) {
        const char* text = cgGetLastListing(context);
        *listing = text ? text : "";
    }
    if (effect) cgDestroyEffect(effect);
    cgDestroyContext(context);
    cgGetError();
    return ok;
}

void runCompile(benchmark::State& state, const std::string& name, const std::string& source)
{
    std::string listing;
    if (!compileOnce(source, &listing)) {
        state.SkipWithError(("the effect does not compile: " + listing.substr(0, 300)).c_str());
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(compileOnce(source));
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
    record(name, source.size(), seconds, state.iterations());
}

const std::string& generatedCgfx(std::size_t bytes)
{
    static std::map<std::size_t, std::string> cache;
    auto& text = cache[bytes];
    if (text.empty()) text = generateCgfx(bytes);
    return text;
}

void BM_Generated(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    runCompile(state, "cg/" + std::to_string(bytes / 1024) + "KB", generatedCgfx(bytes));
}
BENCHMARK(BM_Generated)->Arg(50 * 1024)->Arg(kOneMegabyte)->Arg(10 * kOneMegabyte)->Unit(benchmark::kMillisecond);

// Listing the user types of an effect (number, name, parent of each), next
// to the compile of the same effect in the same run: the listing must stay
// a small part of what the compile costs.
void BM_UserTypeListing(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    static std::map<std::size_t, std::string> cache;
    std::string& source = cache[bytes];
    if (source.empty()) source = generateCgfxWithStructs(bytes);
    CGcontext context = cgCreateContext();
    cgGLRegisterStates(context);
    CGeffect effect = cgCreateEffect(context, source.c_str(), nullptr);
    if (!effect) {
        state.SkipWithError("the effect of structs does not compile");
        cgDestroyContext(context);
        return;
    }
    double seconds = 0;
    int types = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        types = cgGetNumUserTypes(effect);
        std::size_t characters = 0;
        for (int i = 0; i < types; ++i) {
            const CGtype type = cgGetUserType(effect, i);
            characters += std::strlen(cgGetTypeString(type));
            benchmark::DoNotOptimize(cgGetUserTypeParent(effect, type));
        }
        benchmark::DoNotOptimize(characters);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["types"] = types;
    record("cg/" + std::to_string(bytes / 1024) + "KB of structs, user-type listing", bytes, seconds, state.iterations());
    cgDestroyEffect(effect);
    cgDestroyContext(context);
}
BENCHMARK(BM_UserTypeListing)->Arg(10 * kOneMegabyte)->Unit(benchmark::kMillisecond);

void BM_GeneratedWithStructs(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    runCompile(state, "cg/" + std::to_string(bytes / 1024) + "KB of structs", generateCgfxWithStructs(bytes));
}
BENCHMARK(BM_GeneratedWithStructs)->Arg(10 * kOneMegabyte)->Unit(benchmark::kMillisecond);

// The first compile in the process pays the runtime's one-time set-up
// (keyword, library and state tables); it is timed before anything else runs.
double g_firstCompileSeconds = -1;

void BM_First50KBCompileInProcess(benchmark::State& state)
{
    for (auto _ : state) state.SetIterationTime(g_firstCompileSeconds);
    record("cg/50KB first in process", 50 * 1024, g_firstCompileSeconds, 1);
}
BENCHMARK(BM_First50KBCompileInProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One first compile is one sample of a noisy quantity: the same measure is
// also taken in fresh processes (this program run again with
// kFirstCompileFlag, which prints its first compile's seconds and exits).
constexpr const char* kFirstCompileFlag = "--first-compile-only";
constexpr int kFreshProcesses = 21;
std::vector<double> g_freshFirstCompiles;  // sorted, in seconds

double timeFirstCompile()
{
    const std::string& source = generatedCgfx(50 * 1024);
    const auto start = Clock::now();
    std::string listing;
    const bool ok = compileOnce(source, &listing);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (!ok) std::fprintf(stderr, "the generated 50 KB effect does not compile:\n%s", listing.c_str());
    return ok ? seconds : -1;
}

void measureFreshFirstCompiles()
{
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return;
    self[length] = '\0';
    const std::string command = std::string("'") + self + "' " + kFirstCompileFlag;
    for (int i = 0; i < kFreshProcesses; ++i) {
        FILE* child = popen(command.c_str(), "r");
        if (!child) return;
        double seconds = -1;
        if (std::fscanf(child, "%lf", &seconds) != 1) seconds = -1;
        if (pclose(child) == 0 && seconds > 0) g_freshFirstCompiles.push_back(seconds);
    }
    std::sort(g_freshFirstCompiles.begin(), g_freshFirstCompiles.end());
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The corpus effects resolve their includes relative to the current
// directory when compiled from text, so each is compiled from its directory.
void registerCorpus()
{
    const fs::path root = corpusDir() / "cgfx";
    if (!fs::is_directory(root)) return;
    std::vector<fs::path> effects;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().extension() == ".cgfx") effects.push_back(entry.path());
    }
    std::sort(effects.begin(), effects.end());
    for (const fs::path& path : effects) {
        const std::string name = fs::relative(path, root).string();
        benchmark::RegisterBenchmark(("BM_Corpus/" + name).c_str(), [path, name](benchmark::State& state) {
            const ScopedWorkingDirectory inEffectDirectory(path.parent_path());
            runCompile(state, "corpus/" + name, readFile(path));
        })->Unit(benchmark::kMicrosecond);
    }
}

// ---- peers --------------------------------------------------------------------

fs::path scratchDirectory()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("bench_cg_frontend." + std::to_string(getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

bool haveProgram(const char* name)
{
    const std::string command = std::string("command -v ") + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Wall time of one run of the command, output discarded; negative on failure.
double timeCommand(const std::string& command)
{
    const auto start = Clock::now();
    const int status = std::system((command + " >/dev/null 2>&1").c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return (status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) ? seconds : -1;
}

void runPeer(benchmark::State& state, const std::string& name, const std::string& program,
             const std::string& fileName, const std::string& text, const std::string& commandPrefix)
{
    if (!haveProgram(program.c_str())) {
        state.SkipWithError((program + " is not installed").c_str());
        return;
    }
    const fs::path file = scratchDirectory() / fileName;
    std::ofstream(file, std::ios::binary) << text;
    const std::string command = commandPrefix + " " + file.string();
    if (timeCommand(command) < 0) {
        state.SkipWithError(("the peer rejects its input: " + command).c_str());
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        const double t = timeCommand(command);
        state.SetIterationTime(t);
        seconds += t;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    record(name, text.size(), seconds, state.iterations());
}

std::string sizeLabel(std::size_t bytes)
{
    return bytes < 1024 ? "startup" : std::to_string(bytes / 1024) + "KB";
}

void BM_PeerGlslang(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    runPeer(state, "glslang/" + sizeLabel(bytes), "glslangValidator",
            "generated" + std::to_string(bytes) + ".frag", generateGlsl(bytes), "glslangValidator");
}
BENCHMARK(BM_PeerGlslang)->Arg(1)->Arg(kOneMegabyte)->Arg(10 * kOneMegabyte)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PeerLuac(benchmark::State& state)
{
    const auto bytes = static_cast<std::size_t>(state.range(0));
    runPeer(state, "luac/" + sizeLabel(bytes), "luac5.4",
            "generated" + std::to_string(bytes) + ".lua", generateLua(bytes), "luac5.4 -p");
}
BENCHMARK(BM_PeerLuac)->Arg(1)->Arg(kOneMegabyte)->Arg(10 * kOneMegabyte)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- summary ------------------------------------------------------------------------

double megabytesPerSecond(const Record& r) { return static_cast<double>(r.bytes) / kOneMegabyte / r.secondsPerRun; }

const Record* find(const std::string& name)
{
    auto found = g_records.find(name);
    return found == g_records.end() ? nullptr : &found->second;
}

void printSummary()
{
    std::printf("\n%-60s %10s %12s %10s\n", "front end / peer", "bytes", "ms per run", "MB/s");
    for (const auto& [name, r] : g_records)
        std::printf("%-60s %10zu %12.3f %10.2f\n", name.c_str(), r.bytes, r.secondsPerRun * 1e3,
                    megabytesPerSecond(r));
    std::printf("\ngoals (in brackets: the peer's start-up time taken off):\n");
    for (const char* size : {"1024KB", "10240KB"}) {
        const Record* cg = find(std::string("cg/") + size);
        for (const auto& [peer, goal] : {std::pair<std::string, double>{"glslang", 10}, {"luac", 2}}) {
            const Record* other = find(peer + "/" + size);
            if (!cg || !other) continue;
            const Record* startup = find(peer + "/startup");
            Record corrected = *other;
            if (startup && other->secondsPerRun > startup->secondsPerRun)
                corrected.secondsPerRun -= startup->secondsPerRun;
            std::printf("  %-8s cg vs %-8s %6.2fx [%6.2fx] (goal >= %gx)\n", size, (peer + ":").c_str(),
                        megabytesPerSecond(*cg) / megabytesPerSecond(*other),
                        megabytesPerSecond(*cg) / megabytesPerSecond(corrected), goal);
        }
    }
    const Record* one = find("cg/1024KB");
    const Record* ten = find("cg/10240KB");
    if (one && ten)
        std::printf("  10 MB / 1 MB time: %.2f (goal <= 12)\n", ten->secondsPerRun / one->secondsPerRun);
    const Record* first = find("cg/50KB first in process");
    const Record* warm = find("cg/50KB");
    if (first) std::printf("  50 KB, first compile in this process: %.3f ms\n", first->secondsPerRun * 1e3);
    if (!g_freshFirstCompiles.empty()) {
        const auto& t = g_freshFirstCompiles;
        std::printf("  50 KB, first compile in %zu fresh processes: median %.3f ms, fastest %.3f, slowest %.3f "
                    "(goal < 2 ms)\n",
                    t.size(), t[t.size() / 2] * 1e3, t.front() * 1e3, t.back() * 1e3);
    }
    if (warm) std::printf("  50 KB, later compiles: %.3f ms\n", warm->secondsPerRun * 1e3);
    const Record* structs = find("cg/10240KB of structs");
    const Record* listing = find("cg/10240KB of structs, user-type listing");
    if (structs && listing)
        std::printf("  10 MB of structs: user-type listing %.3f ms = %.2f%% of its compile (%.1f ms; goal <= 10%%)\n",
                    listing->secondsPerRun * 1e3, 100.0 * listing->secondsPerRun / structs->secondsPerRun,
                    structs->secondsPerRun * 1e3);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == kFirstCompileFlag) {
        std::printf("%.9f\n", timeFirstCompile());
        return 0;
    }
    // Timed before anything else runs, so that it pays the one-time set-up.
    g_firstCompileSeconds = timeFirstCompile();
    measureFreshFirstCompiles();
    registerCorpus();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printSummary();
    std::error_code ignored;
    fs::remove_all(scratchDirectory(), ignored);
    return 0;
}
