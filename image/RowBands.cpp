// Decoding the rows of an image in bands on several threads.
#include "RowBands.h"

#include <algorithm>
#include <cstdint>
#include <thread>

namespace {

// Below this a band's decode is cheaper than starting its thread; above,
// most of a band's time is the first touch of its part of the result (page
// faults), which threads take side by side.
constexpr unsigned long long kPixelsPerBand = 1ull << 20;
constexpr unsigned kMostBands = 8;

} // namespace

unsigned bandsFor(unsigned long long pixels)
{
    const unsigned long long wanted = pixels / kPixelsPerBand;
    if (wanted <= 1) return 1; // small images never ask how many processors there are
    static const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<unsigned long long>({wanted, processors, kMostBands}));
}

bool decodeInBands(unsigned rows, unsigned bands, const std::function<bool(unsigned begin, unsigned end)>& decode)
{
    bands = std::clamp(bands, 1u, std::min(std::max(rows, 1u), kMostBands));
    auto start = [&](unsigned band) { return static_cast<unsigned>(std::uint64_t{rows} * band / bands); };
    std::thread threads[kMostBands];
    bool results[kMostBands] = {};
    for (unsigned band = 0; band + 1 < bands; ++band) {
        auto run = [&, band] { results[band] = decode(start(band), start(band + 1)); };
        try {
            threads[band] = std::thread(run);
        } catch (...) { // no thread to be had: this one does the band
            run();
        }
    }
    results[bands - 1] = decode(start(bands - 1), rows);
    for (std::thread& thread : threads)
        if (thread.joinable()) thread.join();
    return std::all_of(results, results + bands, [](bool ok) { return ok; });
}
