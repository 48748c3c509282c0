// libFuzzer harness for readTexture, which takes a file name: each input is
// written to an in-memory file that is opened again through /proc/self/fd.

#include "TEQReadTexture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// The reader accepts any size an encoded file's tables account for, which
// lets a 100 KB input claim gigabytes of pixels. Decoding such images finds
// nothing new and only trips the fuzzer's memory limit, so they are skipped.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 22;

bool claimsTooManyPixels(const std::uint8_t* data, std::size_t size)
{
    if (size < 10) return false;
    const std::uint64_t xsize = (data[6] << 8) | data[7];
    const std::uint64_t ysize = (data[8] << 8) | data[9];
    return xsize * ysize > kMaxPixels;
}

int inputFile()
{
    static const int fd = [] {
        int created = memfd_create("fuzz_read_texture", 0);
        if (created < 0) {
            std::perror("memfd_create");
            std::abort();
        }
        return created;
    }();
    return fd;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (claimsTooManyPixels(data, size)) return 0;
    const int fd = inputFile();
    if (ftruncate(fd, 0) != 0) std::abort();
    for (std::size_t written = 0; written < size;) {
        ssize_t n = pwrite(fd, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0) std::abort();
        written += static_cast<std::size_t>(n);
    }
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);

    int dimension = -1, width = -1, height = -1, channels = -1;
    unsigned int* pixels = readTexture(path, &dimension, &width, &height, &channels);
    if (pixels) {
        // Read every pixel back so that the sanitizers check the buffer's
        // extent against the reported size.
        const std::size_t count = std::size_t(width) * std::size_t(height);
        volatile unsigned int sum = 0;
        for (std::size_t i = 0; i < count; ++i) sum = sum + pixels[i];
        std::free(pixels);
    }
    return 0;
}
