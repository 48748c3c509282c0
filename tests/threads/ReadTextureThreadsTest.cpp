// readTexture may run on any thread, several at once: eight threads reading
// the same images and missing files together get what one thread gets, and
// each sees its own last status. Built with ThreadSanitizer (TEQ_TSAN) this
// also shows that the calls share no unguarded state.
#include <TEQVisShader.h>

#include <gtest/gtest.h>

#include <barrier>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kThreads = 8;
constexpr int kReadsPerThread = 20;

struct Read {
    std::vector<unsigned int> pixels;
    int width = 0, height = 0;
    TEQTextureReadStatus status = TEQ_TEXTURE_READ_OK;
};

Read readOnce(const std::string& path)
{
    Read read;
    int dimension = 0, channels = 0;
    unsigned int* pixels = readTexture(path.c_str(), &dimension, &read.width, &read.height, &channels);
    read.status = readTextureStatus();
    if (pixels) {
        read.pixels.assign(pixels, pixels + static_cast<std::size_t>(read.width) * read.height);
        std::free(pixels);
    }
    return read;
}

}  // namespace

TEST(ReadTextureThreads, EightThreadsReadTogetherAsOneDoes)
{
    const std::string image = std::string(TEQ_SOURCE_DIR) + "/examples/checker.sgi";
    const std::string missing = std::string(TEQ_SOURCE_DIR) + "/examples/no-such-image.sgi";
    const Read expected = readOnce(image);
    ASSERT_FALSE(expected.pixels.empty());

    std::barrier start(kThreads);
    std::vector<int> mismatches(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < kReadsPerThread; ++i) {
                // Odd threads alternate with a missing file: the status each
                // thread sees is its own call's.
                const bool miss = t % 2 == 1 && i % 2 == 1;
                const Read read = readOnce(miss ? missing : image);
                if (miss) {
                    mismatches[t] += !read.pixels.empty() || read.status != TEQ_TEXTURE_CANNOT_OPEN;
                } else {
                    mismatches[t] += read.pixels != expected.pixels || read.width != expected.width ||
                                     read.height != expected.height || read.status != TEQ_TEXTURE_READ_OK;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}
