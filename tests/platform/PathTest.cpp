// Splitting and joining paths within the caller's buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TEQSystem.h"

namespace {

// A caller buffer of exactly the size the callers give, followed by guard
// bytes that must survive the call.
class GuardedBuffer {
public:
    // The pattern is non-zero, so a zero byte found in the buffer later can only have been written
    // by the call under test. _size must stay declared before _bytes to match the initializer
    // order.
    explicit GuardedBuffer(std::size_t size) : _size(size), _bytes(size + kGuard, kPattern) {}
    char* data() { return _bytes.data(); }
    std::string text() const { return std::string(_bytes.data()); }
    bool guardIntact() const
    {
        for (std::size_t i = _size; i < _bytes.size(); ++i)
            if (_bytes[i] != kPattern) return false;
        // The search stops at _size, so a terminator that lands in the guard does not count as
        // termination.
        return std::memchr(_bytes.data(), '\0', _size) != nullptr;  // terminated inside
    }

private:
    static constexpr std::size_t kGuard = 32;
    static constexpr char kPattern = '\x5A';
    std::size_t _size;
    std::vector<char> _bytes;
};

TEST(TEQSplitPath, SplitsAtTheLastSeparatorWithinTheBuffers)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* file;
    };
    // Either kind of separator counts and the last one wins, whatever the mix: "a/b\\c.rgb" splits
    // after the backslash. The separator stays with the directory part, so the two parts joined
    // end to end give the path again.
    const Case cases[] = {
        {"C:\\textures\\wood.rgb", "C:\\textures\\", "wood.rgb"},
        {"/tmp/tex/wood.rgb", "/tmp/tex/", "wood.rgb"},
        {"a/b\\c.rgb", "a/b\\", "c.rgb"},
        {"a\\b/c.rgb", "a\\b/", "c.rgb"},
        {"wood.rgb", "", "wood.rgb"},
        {"dir\\", "dir\\", ""},
        {"\\", "\\", ""},
        {"/x", "/", "x"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // Either part can be the whole path: "dir\\" goes entirely to the directory and "wood.rgb"
        // entirely to the file. Each buffer therefore needs the full length plus the terminator.
        std::size_t size = std::strlen(c.path) + 1;
        GuardedBuffer directory(size), file(size);
        TEQSplitPath(c.path, directory.data(), file.data());
        EXPECT_EQ(directory.text(), c.directory) << c.path;
        EXPECT_EQ(file.text(), c.file) << c.path;
        EXPECT_TRUE(directory.guardIntact()) << c.path;
        EXPECT_TRUE(file.guardIntact()) << c.path;
    }
}

TEST(TEQSplitPath, NullArgumentsAreTolerated)
{
    // One byte holds just the terminator, so a null path must give two empty texts and write
    // nothing more.
    GuardedBuffer directory(1), file(1);
    TEQSplitPath(nullptr, directory.data(), file.data());
    EXPECT_EQ(directory.text(), "");
    EXPECT_EQ(file.text(), "");
    GuardedBuffer onlyFile(8);
    // A null directory buffer is skipped, and the file part is still written.
    TEQSplitPath("d\\f.rgb", nullptr, onlyFile.data());
    EXPECT_EQ(onlyFile.text(), "f.rgb");
}

TEST(TEQMakePath, JoinsWithOneSeparatorWithinTheBuffer)
{
    struct Case {
        const char* directory;
        const char* file;
        const char* path;
    };
    // The separator that gets added follows the directory's own style: "C:\\kpg" gets a backslash,
    // while "/tmp/kpg" and the bare "kpg" get a slash. An empty directory gets none, so the file
    // name stays relative.
    const Case cases[] = {
        {"/tmp/kpg", "wood.rgb", "/tmp/kpg/wood.rgb"},
        {"/tmp/kpg/", "wood.rgb", "/tmp/kpg/wood.rgb"},
        {"C:\\kpg", "wood.rgb", "C:\\kpg\\wood.rgb"},
        {"C:\\kpg\\", "wood.rgb", "C:\\kpg\\wood.rgb"},
        {"kpg", "wood.rgb", "kpg/wood.rgb"},
        {"", "wood.rgb", "wood.rgb"},
        {"kpg", "", "kpg/"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        // The extra 2 bytes are for an added separator and the terminator. "/tmp/kpg" and
        // "wood.rgb" give 8 + 8 + 2 = 18, which the 17-character result fills exactly.
        GuardedBuffer out(std::strlen(c.directory) + std::strlen(c.file) + 2);
        TEQMakePath(c.directory, c.file, out.data());
        EXPECT_EQ(out.text(), c.path) << c.directory << " + " << c.file;
        EXPECT_TRUE(out.guardIntact()) << c.directory << " + " << c.file;
    }
}

// How the stream writer uses both: split a texture path, join the file part
// to another directory, in buffers of exactly the sizes it computes.
TEST(TEQMakePath, SplitThenJoinFitsTheWritersBuffers)
{
    const char* text = "D:\\project\\maps\\stone.rgb";
    const char* target = "/srv/kpg";
    std::size_t part = std::strlen(text) + 1;
    GuardedBuffer directory(part), file(part);
    TEQSplitPath(text, directory.data(), file.data());
    // The size depends on the file part, so the split has to come first. Here it is 8 + 9 + 2 = 19
    // bytes for 18 characters and the terminator.
    GuardedBuffer joined(std::strlen(target) + std::strlen(file.data()) + 2);
    TEQMakePath(target, file.data(), joined.data());
    EXPECT_EQ(joined.text(), "/srv/kpg/stone.rgb");
    EXPECT_TRUE(directory.guardIntact());
    EXPECT_TRUE(file.guardIntact());
    EXPECT_TRUE(joined.guardIntact());
}

}  // namespace
