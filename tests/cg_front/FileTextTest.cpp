// Reading source files whole: the bytes as they are, the files that are
// refused, and files of unknown size read until their end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include <sys/stat.h>

#include "ScratchDir.h"
#include "front/FileText.h"

using cgfx::readFileText;

namespace {

struct Case {
    const char* what;
    std::string bytes;  // written to the file
    std::size_t limit;
    bool read;
};

}  // namespace

TEST(FileText, RegularFilesAreReadByteForByteUpToTheLimit)
{
    const std::string big(300 * 1024 + 7, 'x');
    const Case cases[] = {
        {"empty", "", 16, true},
        {"line ends and a zero byte kept", std::string("a\r\nb\0c\n", 7), 16, true},
        {"exactly the limit", "12345678", 8, true},
        {"over the limit", "123456789", 8, false},
        {"larger than one read of a stream", big, static_cast<std::size_t>(-1), true},
    };
    const ScratchDir dir;
    for (const Case& c : cases) {
        const std::string path = dir.write("source.cgfx", c.bytes).string();
        std::string text = "left over";
        EXPECT_EQ(readFileText(path.c_str(), text, c.limit), c.read) << c.what;
        if (c.read) {
            EXPECT_EQ(text, c.bytes) << c.what;
        }
    }
}

TEST(FileText, MissingFilesAndDirectoriesAreRefused)
{
    const ScratchDir dir;
    std::string text;
    EXPECT_FALSE(readFileText(dir.file("missing.cgfx").c_str(), text));
    EXPECT_FALSE(readFileText(dir.str().c_str(), text));
}

// A pipe has no size: its text comes in pieces, more than one buffer's worth.
TEST(FileText, PipeIsReadUntilItsWriterCloses)
{
    const ScratchDir dir;
    const std::string path = dir.file("pipe.cgfx");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    std::string sent;
    for (int i = 0; i < 20000; ++i) sent += "float a" + std::to_string(i) + ";\n";
    std::thread writer([&] { std::ofstream(path, std::ios::binary) << sent; });
    std::string text;
    const bool read = readFileText(path.c_str(), text);
    writer.join();
    EXPECT_TRUE(read);
    EXPECT_EQ(text, sent);
}
