// Environment variables and file access with either path separator.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ReadFile.h"
#include "ScopedEnv.h"
#include "ScratchDir.h"
#include "TEQSystem.h"

namespace {

// The same path with every "/" turned into "\", as the library writes paths.
std::string backslashed(std::string path)
{
    for (char& c : path)
        if (c == '/') c = '\\';
    return path;
}

TEST(TEQGetEnv, SetAndUnsetVariables)
{
    ::unsetenv("TEQ_TEST_VARIABLE");
    EXPECT_EQ(TEQGetEnv("TEQ_TEST_VARIABLE"), nullptr);
    {
        // The variable is set only within this block; the null expected after it depends on the
        // guard's destructor.
        ScopedEnv env("TEQ_TEST_VARIABLE", "C:\\temp");
        ASSERT_NE(TEQGetEnv("TEQ_TEST_VARIABLE"), nullptr);
        EXPECT_STREQ(TEQGetEnv("TEQ_TEST_VARIABLE"), "C:\\temp");
    }
    EXPECT_EQ(TEQGetEnv("TEQ_TEST_VARIABLE"), nullptr);
    // A null or empty name is answered with null, just like a variable that is not set.
    EXPECT_EQ(TEQGetEnv(nullptr), nullptr);
    EXPECT_EQ(TEQGetEnv(""), nullptr);
}

// The library writes "root\materials\shaders\name": such paths must reach
// the files of this system.
TEST(TEQFileAccess, BackslashAndSlashPathsReachTheSameFile)
{
    ScratchDir dir;
    dir.write("materials/shaders/plastic.cgfx", "technique t {}");
    std::string root = dir.str();
    // root uses this system's slashes, so the first three paths mix separators or use only
    // slashes, and the last has backslashes throughout, the root included.
    const std::string paths[] = {
        root + "\\materials\\shaders\\plastic.cgfx",
        root + "/materials/shaders/plastic.cgfx",
        root + "\\materials/shaders\\plastic.cgfx",
        backslashed(root) + "\\materials\\shaders\\plastic.cgfx",
    };
    for (const std::string& path : paths) {
        EXPECT_EQ(TEQFileAccess(path.c_str(), 0), 0) << path;
        std::FILE* file = TEQOpenFile(path.c_str(), "r");
        // Fatal, because the reads below need an open file.
        ASSERT_NE(file, nullptr) << path;
        // Zero-filled, and at most 31 bytes are read, so the 14 characters of the text are always
        // terminated.
        char text[32] = {};
        EXPECT_EQ(std::fread(text, 1, sizeof text - 1, file), 14u) << path;
        std::fclose(file);
        EXPECT_STREQ(text, "technique t {}");
    }
    EXPECT_EQ(TEQFileAccess((root + "\\materials\\shaders\\missing.cgfx").c_str(), 0), -1);
    EXPECT_EQ(TEQOpenFile((root + "\\missing.cgfx").c_str(), "r"), nullptr);
    EXPECT_EQ(TEQFileAccess(nullptr, 0), -1);
    EXPECT_EQ(TEQOpenFile(nullptr, "r"), nullptr);
}

TEST(TEQFileAccess, WritingThroughABackslashPath)
{
    ScratchDir dir;
    // To a POSIX system a backslash is an ordinary name character. Without translation this would
    // create a file beside the scratch directory, its name containing the backslash.
    std::string path = dir.str() + "\\out.txt";
    std::FILE* file = TEQOpenFile(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("log", file);
    std::fclose(file);
    // Reads through std::filesystem, so the result does not depend on the library's own path
    // handling.
    EXPECT_EQ(readFile(dir.path() / "out.txt"), "log");
}

TEST(TEQRenameFile, MovesAFileGivenBackslashPaths)
{
    ScratchDir dir;
    dir.write("maps/wood.rgb", "pixels");
    // Brings the target directory into being, since moving into a directory that does not exist
    // fails.
    dir.write("kpg/.keep", "");
    std::string from = dir.str() + "\\maps\\wood.rgb";
    std::string to = dir.str() + "\\kpg\\wood.rgb";
    EXPECT_EQ(TEQRenameFile(from.c_str(), to.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "maps/wood.rgb"));
    EXPECT_EQ(readFile(dir.path() / "kpg/wood.rgb"), "pixels");
}

// POSIX rename() silently replaces an existing target, so the refusal has to come from
// TEQRenameFile. Both contents are checked, as a failed call may not disturb either file.
TEST(TEQRenameFile, NeverReplacesAnExistingFile)
{
    ScratchDir dir;
    dir.write("a.rgb", "new");
    dir.write("b.rgb", "old");
    EXPECT_EQ(TEQRenameFile((dir.str() + "/a.rgb").c_str(), (dir.str() + "/b.rgb").c_str()), -1);
    EXPECT_EQ(readFile(dir.path() / "a.rgb"), "new");
    EXPECT_EQ(readFile(dir.path() / "b.rgb"), "old");
}

TEST(TEQRenameFile, FailuresLeaveEverythingInPlace)
{
    ScratchDir dir;
    dir.write("a.rgb", "x");
    std::string a = dir.str() + "/a.rgb";
    EXPECT_EQ(TEQRenameFile((dir.str() + "/missing.rgb").c_str(), (dir.str() + "/b").c_str()), -1);
    EXPECT_EQ(TEQRenameFile(a.c_str(), (dir.str() + "/no/such/dir/a.rgb").c_str()), -1);
    // Plain rename() reports success when both names are the same file; this function counts the
    // target as existing and returns -1.
    EXPECT_EQ(TEQRenameFile(a.c_str(), a.c_str()), -1) << "a file cannot replace itself";
    EXPECT_EQ(TEQRenameFile(nullptr, a.c_str()), -1);
    EXPECT_EQ(TEQRenameFile(a.c_str(), nullptr), -1);
    EXPECT_EQ(readFile(dir.path() / "a.rgb"), "x");
}

// Three directories for the search: first lacks effect.cgfx, second has it only in sub, and third
// has it directly. Each test gets its own scratch directory.
class OfficialVariable : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.write("first/other.cgfx", "");
        dir.write("second/sub/effect.cgfx", "");
        dir.write("third/effect.cgfx", "");
    }
    std::string in(const char* sub) const { return dir.str() + "/" + sub; }

    ScratchDir dir;
};

TEST_F(OfficialVariable, SearchesTheDirectoriesInOrder)
{
    struct Case {
        std::string value;
        const char* file;
        int result;
        std::string found;
    };
    // Both ";" and ":" separate entries, and the earliest directory holding the file wins. Empty
    // entries are skipped, and a trailing slash is not doubled: "second/sub/" gives
    // "second/sub/effect.cgfx". Results use slashes even when the variable or the file name has
    // backslashes. The file name may carry a subdirectory, but the search does not descend by
    // itself, so "first;second" finds nothing. An empty variable or file name also yields -1.
    const Case cases[] = {
        {in("first") + ";" + in("third"), "effect.cgfx", 0, in("third") + "/effect.cgfx"},
        {in("first") + ":" + in("third"), "effect.cgfx", 0, in("third") + "/effect.cgfx"},
        {in("third") + ";" + in("second/sub"), "effect.cgfx", 0, in("third") + "/effect.cgfx"},
        {";;" + in("first") + "::" + in("second") + "/sub/;", "effect.cgfx", 0,
         in("second") + "/sub/effect.cgfx"},
        {backslashed(in("third")), "effect.cgfx", 0, in("third") + "/effect.cgfx"},
        {in("second"), "sub\\effect.cgfx", 0, in("second") + "/sub/effect.cgfx"},
        {in("first") + ";" + in("second"), "effect.cgfx", -1, ""},
        {"", "effect.cgfx", -1, ""},
        {in("third"), "", -1, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv env("TEQ_TEST_GRAPHIC_PATH", c.value);
        // Marker text that shows whether a failed search wrote to the buffer.
        char out[TEQ_MAX_PATH] = "untouched";
        // A null buffer asks only whether the file is found; the result must match that of the
        // call with a buffer.
        EXPECT_EQ(TEQGetFilePathFromOfficialVariable(c.file, "TEQ_TEST_GRAPHIC_PATH", nullptr),
                  c.result)
            << c.value << " / " << c.file;
        EXPECT_EQ(TEQGetFilePathFromOfficialVariable(c.file, "TEQ_TEST_GRAPHIC_PATH", out),
                  c.result)
            << c.value << " / " << c.file;
        EXPECT_EQ(std::string(out), c.result == 0 ? c.found : "untouched") << c.value;
    }
}

TEST_F(OfficialVariable, UnsetVariableFindsNothing)
{
    ::unsetenv("TEQ_TEST_GRAPHIC_PATH");
    EXPECT_EQ(TEQGetFilePathFromOfficialVariable("effect.cgfx", "TEQ_TEST_GRAPHIC_PATH", nullptr),
              -1);
    // A missing file name or variable name is reported as not found, like an unset variable.
    EXPECT_EQ(TEQGetFilePathFromOfficialVariable(nullptr, "TEQ_TEST_GRAPHIC_PATH", nullptr), -1);
    EXPECT_EQ(TEQGetFilePathFromOfficialVariable("effect.cgfx", nullptr, nullptr), -1);
}

// A path cut to fit the buffer would name another file: it is not reported.
TEST_F(OfficialVariable, PathLongerThanTheBufferIsNotUsed)
{
    ScopedEnv env("TEQ_TEST_GRAPHIC_PATH", in("third"));
    std::string found = in("third") + "/effect.cgfx";
    // Room for the path and its terminator, plus 8 guard bytes. For a 30-character path the size
    // passed is 31, and exact[31] is the first byte that must stay 'Z'.
    std::vector<char> exact(found.size() + 1 + 8, 'Z');
    EXPECT_EQ(TEQGetFilePathFromOfficialVariable("effect.cgfx", "TEQ_TEST_GRAPHIC_PATH",
                                                 exact.data(), found.size() + 1),
              0);
    EXPECT_EQ(std::string(exact.data()), found);
    EXPECT_EQ(exact[found.size() + 1], 'Z');

    // One byte short: the characters would fit but not the terminator, so the call must fail and
    // leave the buffer's first byte alone.
    std::vector<char> small(found.size(), 'Z');
    EXPECT_EQ(TEQGetFilePathFromOfficialVariable("effect.cgfx", "TEQ_TEST_GRAPHIC_PATH",
                                                 small.data(), small.size()),
              -1);
    EXPECT_EQ(small[0], 'Z');
}

// A character device or a FIFO at the path is a destination: the bytes go
// into it and the node stays what it was. Renaming a new file over it would
// leave a regular file in its place (as root, over /dev/null).
TEST(TEQReplaceFile, WritesIntoAFifoAndLeavesItAFifo)
{
    ScratchDir dir;
    const std::string fifo = dir.str() + "/out.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    // No reader: refused at once, never waiting for one.
    EXPECT_EQ(TEQReplaceFile(fifo.c_str(), "abc", 3), -1);
    // ENXIO is what a non-blocking open for writing gives on a FIFO that nobody reads.
    EXPECT_EQ(errno, ENXIO);

    // O_NONBLOCK lets this open return without a writer. A blocking one would hang, because the
    // same thread does the writing afterwards.
    int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(TEQReplaceFile(fifo.c_str(), "abc", 3), 0);
    // Zero-filled, so the 3 bytes read from the pipe form a terminated string.
    char got[8] = {};
    EXPECT_EQ(::read(reader, got, sizeof got), 3);
    EXPECT_STREQ(got, "abc");
    ::close(reader);

    struct stat info;
    // lstat looks at the node itself and would not follow a link put in its place.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
