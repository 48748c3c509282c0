// Decode throughput of readTexture on generated 4096 x 4096 SGI images, in
// MB/s of RGBA output (10^6 bytes), side by side with:
// - the raw cost of reading the file's bytes into a freshly allocated buffer
//   of the result's size (one malloc, one fread, free), with default pages
//   and with the huge-page advice that the reader gives its result;
// - Pillow decoding the same file (Image.open(f).load()), timed inside a
//   python3 child process so that start-up is not counted (/usr/bin/python3,
//   or $TEQ_BENCH_PYTHON). Both sides count releasing the image, as the
//   raw read does: freeing 64 MB costs milliseconds of its own.
//
// The images are written once to $TEQ_BENCH_SGI_DIR (default: the system's
// temporary directory /teq_bench_sgi) and reused:
//   big_rgba_rle.sgi      4 channels, RLE, rows interleaved, ~59% of raw
//   big_rgba_verbatim.sgi 4 channels, verbatim (the same pixels)
//   big_rgb_rle.sgi       3 channels, RLE, ~78% of raw
//
// `bench_sgi --write-sized-images DIR` writes the images of the
// whole-process comparison instead (see run_sgi_peers.sh).

#include "TEQReadTexture.h"

#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned kSide = 4096;
constexpr std::size_t kRGBABytes = std::size_t{kSide} * kSide * 4;

using Bytes = std::vector<std::uint8_t>;

// ---- Image generation -------------------------------------------------

// Rows alternate flat stretches (encoded as repeat packets) and noise
// (literal packets); the mean lengths set the share of repeated samples
// and the packet count per row, close to photographs saved as RLE.
struct RunProfile {
    unsigned meanRepeat;
    unsigned meanLiteral;
};
constexpr RunProfile kRGBAProfile{14, 13}; // ~52% of samples repeated, ~307 packets per row
constexpr RunProfile kRGBProfile{8, 13};   // ~38% repeated

class Random {
public:
    explicit Random(std::uint64_t seed) : _state(seed * 0x9E3779B97F4A7C15ull + 1) {}
    std::uint32_t next()
    {
        _state ^= _state << 13;
        _state ^= _state >> 7;
        _state ^= _state << 17;
        return static_cast<std::uint32_t>(_state >> 16);
    }
    unsigned around(unsigned mean, unsigned least) { return least + next() % (2 * (mean - least) + 1); }

private:
    std::uint64_t _state;
};

void generateRow(Random& random, RunProfile profile, std::uint8_t* row, unsigned side)
{
    unsigned x = 0;
    std::uint8_t last = 0;
    bool flat = random.next() & 1;
    while (x < side) {
        unsigned stretch = flat ? random.around(profile.meanRepeat, 3) : random.around(profile.meanLiteral, 1);
        std::uint8_t value = static_cast<std::uint8_t>(random.next());
        for (unsigned k = 0; k < stretch && x < side; ++k, ++x) {
            if (!flat) {
                // Noise never repeats its neighbour, so it stays a literal.
                value = static_cast<std::uint8_t>(random.next());
                if (value == last) ++value;
            } else if (k == 0 && value == last) {
                ++value;
            }
            row[x] = last = value;
        }
        flat = !flat;
    }
}

void appendRunLength(const std::uint8_t* samples, std::size_t count, Bytes& out)
{
    std::size_t i = 0;
    while (i < count) {
        std::size_t run = 1;
        while (i + run < count && run < 127 && samples[i + run] == samples[i]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(samples[i]);
            i += run;
            continue;
        }
        std::size_t end = i;
        while (end < count && end - i < 127 &&
               !(end + 2 < count && samples[end] == samples[end + 1] && samples[end] == samples[end + 2]))
            ++end;
        out.push_back(static_cast<std::uint8_t>(0x80 | (end - i)));
        out.insert(out.end(), samples + i, samples + end);
        i = end;
    }
    out.push_back(0);
}

void putBigEndian(Bytes& bytes, std::size_t at, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * (size - 1 - i)));
}

Bytes header(bool runLength, unsigned zsize, unsigned side)
{
    Bytes h(512, 0);
    putBigEndian(h, 0, 474, 2);
    putBigEndian(h, 2, runLength ? 0x0101 : 0x0001, 2);
    putBigEndian(h, 4, 3, 2);
    putBigEndian(h, 6, side, 2);
    putBigEndian(h, 8, side, 2);
    putBigEndian(h, 10, zsize, 2);
    putBigEndian(h, 16, 255, 4);
    return h;
}

// planes[z] is channel z, row y at y * side.
std::vector<Bytes> generatePlanes(unsigned zsize, RunProfile profile, std::uint64_t seed, unsigned side = kSide)
{
    Random random(seed);
    std::vector<Bytes> planes(zsize, Bytes(std::size_t{side} * side));
    for (unsigned y = 0; y < side; ++y)
        for (unsigned z = 0; z < zsize; ++z)
            generateRow(random, profile, planes[z].data() + std::size_t{y} * side, side);
    return planes;
}

unsigned sideOf(const std::vector<Bytes>& planes)
{
    unsigned side = 0;
    while (std::size_t{side} * side < planes[0].size()) ++side;
    return side;
}

Bytes runLengthFile(const std::vector<Bytes>& planes)
{
    const unsigned zsize = static_cast<unsigned>(planes.size());
    const unsigned side = sideOf(planes);
    const std::size_t entries = std::size_t{side} * zsize;
    Bytes file = header(true, zsize, side);
    file.resize(512 + 8 * entries);
    for (unsigned y = 0; y < side; ++y)
        for (unsigned z = 0; z < zsize; ++z) {
            const std::size_t entry = y + std::size_t{z} * side;
            const std::size_t start = file.size();
            appendRunLength(planes[z].data() + std::size_t{y} * side, side, file);
            putBigEndian(file, 512 + 4 * entry, static_cast<std::uint32_t>(start), 4);
            putBigEndian(file, 512 + 4 * (entries + entry), static_cast<std::uint32_t>(file.size() - start), 4);
        }
    return file;
}

Bytes verbatimFile(const std::vector<Bytes>& planes)
{
    Bytes file = header(false, static_cast<unsigned>(planes.size()), sideOf(planes));
    for (const Bytes& plane : planes) file.insert(file.end(), plane.begin(), plane.end());
    return file;
}

std::filesystem::path benchDir()
{
    if (const char* dir = std::getenv("TEQ_BENCH_SGI_DIR")) return dir;
    return std::filesystem::temp_directory_path() / "teq_bench_sgi";
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::rename(partial, path);
}

// Version stamp in the names: changing the generator makes new files.
const char* const kRGBARLE = "big_rgba_rle.v1.sgi";
const char* const kRGBAVerbatim = "big_rgba_verbatim.v1.sgi";
const char* const kRGBRLE = "big_rgb_rle.v1.sgi";

void ensureImages()
{
    const std::filesystem::path dir = benchDir();
    std::filesystem::create_directories(dir);
    if (!std::filesystem::exists(dir / kRGBARLE) || !std::filesystem::exists(dir / kRGBAVerbatim)) {
        const std::vector<Bytes> planes = generatePlanes(4, kRGBAProfile, 4);
        writeFile(dir / kRGBARLE, runLengthFile(planes));
        writeFile(dir / kRGBAVerbatim, verbatimFile(planes));
    }
    if (!std::filesystem::exists(dir / kRGBRLE)) writeFile(dir / kRGBRLE, runLengthFile(generatePlanes(3, kRGBProfile, 3)));
}

std::string imagePath(const char* name)
{
    return (benchDir() / name).string();
}

// ---- Measurements -----------------------------------------------------

void setThroughput(benchmark::State& state, const std::string& path)
{
    state.counters["MB/s"] = benchmark::Counter(kRGBABytes / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["fileMB"] = std::filesystem::file_size(path) / 1e6;
}

void BM_readTexture(benchmark::State& state, const char* name)
{
    const std::string path = imagePath(name);
    for (auto _ : state) {
        int dimension, width, height, channels;
        unsigned int* pixels = readTexture(path.c_str(), &dimension, &width, &height, &channels);
        if (!pixels) {
            state.SkipWithError("readTexture failed");
            break;
        }
        benchmark::DoNotOptimize(pixels);
        std::free(pixels);
    }
    setThroughput(state, path);
}

void adviseHugePages(void* block, std::size_t bytes)
{
    const std::uintptr_t huge = std::uintptr_t{2} << 20;
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(block) + huge - 1) & ~(huge - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(huge - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// The floor of any decoder that reads the file: one fread of the whole
// file into a new buffer of the result's size.
void BM_readFileIntoFreshBuffer(benchmark::State& state, const char* name, bool hugePages)
{
    const std::string path = imagePath(name);
    const std::size_t fileBytes = std::filesystem::file_size(path);
    for (auto _ : state) {
        void* buffer = std::malloc(std::max(kRGBABytes, fileBytes));
        if (hugePages) adviseHugePages(buffer, kRGBABytes);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::setvbuf(file, nullptr, _IONBF, 0);
        std::size_t got = std::fread(buffer, 1, fileBytes, file);
        std::fclose(file);
        benchmark::DoNotOptimize(buffer);
        std::free(buffer);
        if (got != fileBytes) {
            state.SkipWithError("short read");
            break;
        }
    }
    setThroughput(state, path);
}

// What the page faults of a fresh result cost alone.
void BM_freshBufferWrite(benchmark::State& state, const char* name)
{
    const std::string path = imagePath(name);
    for (auto _ : state) {
        void* buffer = std::malloc(kRGBABytes);
        std::memset(buffer, 0x5a, kRGBABytes);
        benchmark::DoNotOptimize(buffer);
        benchmark::ClobberMemory();
        std::free(buffer);
    }
    setThroughput(state, path);
}

// A python3 child that decodes the file named on each input line with
// Pillow and answers with the seconds it took.
class PillowPeer {
public:
    PillowPeer()
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0) return;
        _pid = fork();
        if (_pid == 0) {
            dup2(toChild[0], 0);
            dup2(fromChild[1], 1);
            close(toChild[1]);
            close(fromChild[0]);
            const std::string python = pythonProgram();
            execlp(python.c_str(), python.c_str(), "-c", kScript, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        _request = fdopen(toChild[1], "w");
        _reply = fdopen(fromChild[0], "r");
        char line[64] = {};
        _ready = _reply && std::fgets(line, sizeof line, _reply) && std::strncmp(line, "ready", 5) == 0;
    }
    ~PillowPeer()
    {
        if (_request) std::fclose(_request);
        if (_reply) std::fclose(_reply);
        if (_pid > 0) waitpid(_pid, nullptr, 0);
    }

    bool ready() const { return _ready; }

    // Seconds to decode `path`, or a negative value on failure.
    double decode(const std::string& path)
    {
        std::fprintf(_request, "%s\n", path.c_str());
        std::fflush(_request);
        char line[64] = {};
        if (!std::fgets(line, sizeof line, _reply)) return -1;
        return std::strtod(line, nullptr);
    }

private:
    // Debian's python3-pil belongs to the system's interpreter, which a
    // python3 earlier on PATH may hide; TEQ_BENCH_PYTHON overrides both.
    static std::string pythonProgram()
    {
        if (const char* chosen = std::getenv("TEQ_BENCH_PYTHON")) return chosen;
        if (access("/usr/bin/python3", X_OK) == 0) return "/usr/bin/python3";
        return "python3";
    }

    static constexpr const char* kScript =
        "import sys, time\n"
        "try:\n"
        "    from PIL import Image\n"
        "except Exception:\n"
        "    print('no PIL', flush=True); sys.exit(1)\n"
        "print('ready', flush=True)\n"
        "for line in sys.stdin:\n"
        "    path = line.rstrip('\\n')\n"
        "    try:\n"
        "        t = time.perf_counter()\n"
        "        im = Image.open(path); im.load()\n"
        "        del im\n"
        "        t = time.perf_counter() - t\n"
        "    except Exception:\n"
        "        t = -1.0\n"
        "    print(repr(t), flush=True)\n";

    pid_t _pid = -1;
    std::FILE* _request = nullptr;
    std::FILE* _reply = nullptr;
    bool _ready = false;
};

PillowPeer& pillow()
{
    static PillowPeer peer;
    return peer;
}

void BM_Pillow(benchmark::State& state, const char* name)
{
    const std::string path = imagePath(name);
    if (!pillow().ready()) {
        state.SkipWithError("python3 with PIL (Debian python3-pil) not available");
        return;
    }
    for (auto _ : state) {
        double seconds = pillow().decode(path);
        if (seconds < 0) {
            state.SkipWithError("Pillow failed to decode");
            break;
        }
        state.SetIterationTime(seconds);
    }
    setThroughput(state, path);
}

void registerImage(const char* label, const char* name)
{
    auto common = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(5)->ReportAggregatesOnly(true);
    };
    common(benchmark::RegisterBenchmark((std::string("readTexture/") + label).c_str(), BM_readTexture, name)
               ->UseRealTime());
    common(benchmark::RegisterBenchmark((std::string("Pillow/") + label).c_str(), BM_Pillow, name)->UseManualTime());
    common(benchmark::RegisterBenchmark((std::string("readFileIntoFreshBuffer/") + label).c_str(),
                                        BM_readFileIntoFreshBuffer, name, false)
               ->UseRealTime());
    common(benchmark::RegisterBenchmark((std::string("readFileIntoFreshBuffer_hugePages/") + label).c_str(),
                                        BM_readFileIntoFreshBuffer, name, true)
               ->UseRealTime());
    common(benchmark::RegisterBenchmark((std::string("freshBufferWrite/") + label).c_str(), BM_freshBufferWrite,
                                        name)
               ->UseRealTime());
}

} // namespace

// The images of the whole-process comparison (run_sgi_peers.sh): RGBA,
// run-length encoded with the photograph-like profile, one per side, as
// DIR/rgba_rle_<side>.sgi. Existing files are kept.
int writeSizedImages(const std::filesystem::path& dir)
{
    std::filesystem::create_directories(dir);
    for (unsigned side : {64u, 256u, 512u, 1024u, 4096u, 8192u}) {
        const std::filesystem::path path = dir / ("rgba_rle_" + std::to_string(side) + ".v1.sgi");
        if (!std::filesystem::exists(path)) writeFile(path, runLengthFile(generatePlanes(4, kRGBAProfile, side, side)));
        std::printf("%u %s\n", side, path.c_str());
    }
    return 0;
}

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    if (argc == 3 && std::strcmp(argv[1], "--write-sized-images") == 0) return writeSizedImages(argv[2]);
    ensureImages();
    registerImage("rgba_rle", kRGBARLE);
    registerImage("rgba_verbatim", kRGBAVerbatim);
    registerImage("rgb_rle", kRGBRLE);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
