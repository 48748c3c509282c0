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

// Every declared size is let through to the reader: its own checks must
// bound what an input costs. Without the decoded-size limit (raised out of
// the way here) only the check of the bytes behind the samples stands
// between a small input and a huge image, so that is what is fuzzed; it
// keeps a result under about 254 bytes per input byte, well inside the
// fuzzer's memory limit. Inputs with bit 1 of the magic number set (the
// reader does not check it) keep the default limit, so that both paths run.
constexpr unsigned long long kNoLimit = 65535ull * 65535ull;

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
    setTextureMaxPixels(size > 0 && (data[0] & 2) ? 0 : kNoLimit);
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
    if (!pixels && readTextureStatus() == TEQ_TEXTURE_READ_OK) std::abort(); // a refusal always has its reason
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
