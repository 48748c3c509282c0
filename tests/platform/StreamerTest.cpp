// The file and memory streamers: what is written reads back the same.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ReadFile.h"
#include "ScratchDir.h"
#include "TEQViz.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Takes a text from ReadString, which must be released with free().
std::unique_ptr<char, decltype(&std::free)> take(char* text)
{
    // unique_ptr does not call its deleter on null, so a null text can be passed here too.
    return {text, &std::free};
}

std::string everyByte()
{
    std::string bytes;
    // Zero is left out because it would end the C string given to WriteString. The counter is an
    // int since an unsigned char would wrap at 255 and never end the loop.
    for (int b = 1; b < 256; ++b) bytes += static_cast<char>(b);
    return bytes;
}

// The four bytes of 0x12345678 all differ, so any change of byte order shows in the value read
// back.
const int kInts[] = {0, 1, -1, INT_MIN, INT_MAX, 0x12345678};
const float kFloats[] = {0.0f, -0.0f, 1.5f, -3.25e7f, FLT_MIN, FLT_MAX, FLT_TRUE_MIN, INFINITY};
float kColor[4] = {0.1f, 0.2f, 0.3f, 1.0f};
const std::string kLongText(100000, 'q');

// One of every primitive, and the texts that matter: null, empty, every
// byte value, a long one.
void writeAll(TEQStreamer& s)
{
    // The stream holds bare values without type tags, so the order here is the format. A change
    // must be repeated in expectAll and in the read counts of the truncation test.
    for (int v : kInts) s.WriteInt(v, 0);
    for (float v : kFloats) s.WriteFloat(v);
    // NaN is kept out of kFloats because it is checked with isnan, not by comparing its bits.
    s.WriteFloat(std::nanf(""));
    s.WriteFloat(kColor, 4);
    s.WriteString(nullptr);
    s.WriteString("");
    s.WriteString("wood.rgb");
    s.WriteString(everyByte().c_str());
    s.WriteString(kLongText.c_str());
    // A number after the last text shows that each text consumed exactly its own bytes; one byte
    // too many or too few would garble it.
    s.WriteInt(7, 0);
}

void expectAll(TEQStreamer& s)
{
    for (int expected : kInts) {
        // 99 is not among the expected values, so a read that leaves the variable untouched fails
        // the comparison.
        int v = 99;
        s.ReadInt(v);
        EXPECT_EQ(v, expected);
    }
    for (float expected : kFloats) {
        float v = 99;
        s.ReadFloat(v);
        // The bytes are compared because == treats -0.0f and 0.0f as equal.
        EXPECT_EQ(std::memcmp(&v, &expected, sizeof v), 0) << expected;  // -0 stays -0
    }
    float nan = 0;
    s.ReadFloat(nan);
    EXPECT_TRUE(std::isnan(nan));
    float color[4] = {};
    s.ReadFloat(color, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(color[i], kColor[i]);

    // A non-null start value proves that ReadString itself stores the null. The pointer is not
    // dereferenced.
    char* text = reinterpret_cast<char*>(1);
    s.ReadString(text);
    EXPECT_EQ(text, nullptr) << "null text comes back null";
    s.ReadString(text);
    // Ownership is taken before the assertion, so the text is also released when ASSERT_NE leaves
    // the function.
    auto empty = take(text);
    ASSERT_NE(empty, nullptr) << "empty text comes back empty, not null";
    EXPECT_STREQ(empty.get(), "");
    s.ReadString(text);
    // The temporary owner lives until the comparison is done and then frees the text, which leaves
    // text dangling until the next ReadString overwrites it.
    EXPECT_STREQ(take(text).get(), "wood.rgb");
    s.ReadString(text);
    EXPECT_EQ(std::string(take(text).get()), everyByte());
    s.ReadString(text);
    EXPECT_EQ(std::string(take(text).get()), kLongText);
    int last = 0;
    s.ReadInt(last);
    EXPECT_EQ(last, 7);
    EXPECT_FALSE(s.Failed());
    EXPECT_EQ(s.Remaining(), 0u);
}

Bytes encodedAll()
{
    TEQMemoryStreamer writer;
    writeAll(writer);
    // The bytes are returned by value because the writer ends with this function.
    return writer.Buffer();
}

TEST(TEQStreamer, MemoryRoundTripOfEveryPrimitive)
{
    Bytes bytes = encodedAll();
    TEQMemoryStreamer reader(bytes.data(), bytes.size());
    expectAll(reader);
}

TEST(TEQStreamer, SameMemoryStreamerWrittenThenRead)
{
    TEQMemoryStreamer s;
    writeAll(s);
    // Reading starts at the first byte written without any rewind, so the read position is
    // separate from the end where writes are appended.
    expectAll(s);
}

TEST(TEQStreamer, FileRoundTripOfEveryPrimitive)
{
    ScratchDir dir;
    // The backslash must act as a separator: the file is looked up below as shader.bin inside the
    // scratch directory.
    std::string path = dir.str() + "\\shader.bin";  // platform path
    {
        TEQFileStreamer writer(path.c_str(), TEQFileStreamer::Write);
        ASSERT_TRUE(writer.IsOpen());
        writeAll(writer);
        EXPECT_FALSE(writer.Failed());
        // Close() has to succeed before the file is read back, since buffered bytes may reach the
        // disk only then.
        EXPECT_TRUE(writer.Close());
    }
    std::string onDisk = readFile(dir.path() / "shader.bin");
    Bytes expected = encodedAll();
    EXPECT_EQ(onDisk, std::string(expected.begin(), expected.end()))
        << "memory and file encode alike";

    TEQFileStreamer reader(path.c_str(), TEQFileStreamer::Read);
    ASSERT_TRUE(reader.IsOpen());
    // Before the first read, Remaining() is the size of the whole file.
    EXPECT_EQ(reader.Remaining(), expected.size());
    expectAll(reader);
}

TEST(TEQStreamer, EncodingIsFixedWidthLittleEndian)
{
    TEQMemoryStreamer s;
    s.WriteInt(0x01020304, 0);
    s.WriteFloat(1.0f);
    s.WriteString(nullptr);
    s.WriteString("");
    s.WriteString("ab");
    // A text is a 4-byte length followed by its bytes, with no terminator stored. Length -1 stands
    // for null and 0 for empty, which is how the two stay distinct when read back.
    const Bytes expected = {0x04, 0x03, 0x02, 0x01,  // int
                            0x00, 0x00, 0x80, 0x3F,  // 1.0f
                            0xFF, 0xFF, 0xFF, 0xFF,  // null text
                            0x00, 0x00, 0x00, 0x00,  // empty text
                            0x02, 0x00, 0x00, 0x00, 'a', 'b'};
    EXPECT_EQ(s.Buffer(), expected);
}

// Whatever the cut, reading the whole sequence stays inside the data, ends
// failed, and every value after the cut is 0 or null.
TEST(TEQStreamer, TruncatedInputFailsCleanlyAtEveryCut)
{
    Bytes full = encodedAll();
    // Every cut in the numbers and the first texts, then a sample of the
    // long text.
    std::vector<std::size_t> cuts;
    // The numbers take 76 bytes and the first four texts 4 + 4 + 12 + 259, so the long text's
    // length starts at byte 355. Cuts below 400 thus pass through every field before it and some
    // way into its characters.
    for (std::size_t n = 0; n < 400 && n < full.size(); ++n) cuts.push_back(n);
    for (std::size_t n = 400; n < full.size(); n += 997) cuts.push_back(n);
    // This cut takes one byte from the final int alone, so all texts are whole and only the last
    // read fails.
    cuts.push_back(full.size() - 1);
    for (std::size_t cut : cuts) {
        // The copy holds exactly cut bytes, so a read past the end leaves the allocation instead
        // of landing unnoticed in the rest of full.
        Bytes data(full.begin(), full.begin() + static_cast<long>(cut));
        TEQMemoryStreamer s(data.data(), data.size());
        int ints[6];
        for (int& v : ints) s.ReadInt(v);
        // Nine floats are the eight of kFloats and the NaN.
        float floats[9];
        for (float& v : floats) s.ReadFloat(v);
        float color[4] = {9, 9, 9, 9};
        s.ReadFloat(color, 4);
        // The pointers start uninitialized; freeing them below relies on ReadString setting each
        // one, to null once the stream has failed.
        char* texts[5];
        for (char*& t : texts) s.ReadString(t);
        int last = 99;
        s.ReadInt(last);
        ASSERT_TRUE(s.Failed()) << cut;
        EXPECT_EQ(last, 0) << cut;
        for (char* t : texts) std::free(t);

        // After the failure, reads yield nothing even where bytes are left.
        int after = 5;
        // Failure is sticky. At cut 95, for example, "wood.rgb" has only 7 of its 8 bytes, and a
        // later int must not be built from those 7.
        s.ReadInt(after);
        EXPECT_EQ(after, 0) << cut;
        char* text = reinterpret_cast<char*>(1);
        s.ReadString(text);
        EXPECT_EQ(text, nullptr) << cut;
    }
}

TEST(TEQStreamer, CorruptLengthsAllocateNothingAndFail)
{
    struct Case {
        const char* what;
        Bytes data;
    };
    // The lengths are little-endian, so the first is INT_MAX with three bytes left and the second
    // asks for 4 of 3. FE FF FF FF is -2: among negative lengths, only -1 means null, and the
    // others are failures.
    const Case cases[] = {
        {"huge length", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b', 'c'}},
        {"one byte too long", {0x04, 0x00, 0x00, 0x00, 'a', 'b', 'c'}},
        {"negative length", {0xFE, 0xFF, 0xFF, 0xFF, 'a', 'b'}},
        {"INT_MIN length", {0x00, 0x00, 0x00, 0x80}},
        {"length cut short", {0x03, 0x00}},
    };
    for (const Case& c : cases) {
        TEQMemoryStreamer s(c.data.data(), c.data.size());
        char* text = reinterpret_cast<char*>(1);
        s.ReadString(text);
        EXPECT_EQ(text, nullptr) << c.what;
        EXPECT_TRUE(s.Failed()) << c.what;
        int after = 5;
        s.ReadInt(after);
        EXPECT_EQ(after, 0) << c.what;
    }

    // A length of exactly what is left is fine.
    const Bytes exact = {0x03, 0x00, 0x00, 0x00, 'a', 'b', 'c'};
    TEQMemoryStreamer s(exact.data(), exact.size());
    char* text = nullptr;
    s.ReadString(text);
    EXPECT_STREQ(take(text).get(), "abc");
    EXPECT_FALSE(s.Failed());
}

TEST(TEQStreamer, ShortFloatArrayIsCompletedWithZeros)
{
    TEQMemoryStreamer writer;
    // Just 8 bytes are written, with no element count, so the reader cannot tell that the array is
    // short until it runs out after the second value.
    writer.WriteFloat(kColor, 2);
    TEQMemoryStreamer reader(writer.Buffer().data(), writer.Buffer().size());
    float color[4] = {9, 9, 9, 9};
    reader.ReadFloat(color, 4);
    EXPECT_TRUE(reader.Failed());
    EXPECT_EQ(color[0], kColor[0]);
    EXPECT_EQ(color[1], kColor[1]);
    EXPECT_EQ(color[2], 0.0f);
    EXPECT_EQ(color[3], 0.0f);
}

TEST(TEQStreamer, NullArrayIsWrittenAsZerosToStayInStep)
{
    TEQMemoryStreamer s;
    // Three zero floats fill 12 bytes, which keeps the int at the offset where a reader of three
    // floats expects it. Writing nothing would make the reader take the int as the first float.
    s.WriteFloat(nullptr, 3);
    s.WriteInt(4, 0);
    float values[3] = {1, 1, 1};
    s.ReadFloat(values, 3);
    int after = 0;
    s.ReadInt(after);
    EXPECT_EQ(values[2], 0.0f);
    EXPECT_EQ(after, 4);
}

TEST(TEQFileStreamer, MissingOrUnwritableFilesFail)
{
    ScratchDir dir;
    TEQFileStreamer missing((dir.str() + "/missing.bin").c_str(), TEQFileStreamer::Read);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_TRUE(missing.Failed());
    int v = 3;
    missing.ReadInt(v);
    EXPECT_EQ(v, 0);

    // The parent directories do not exist and the streamer does not create them, so opening fails.
    // The write and Close() that follow must report failure instead of crashing.
    TEQFileStreamer unwritable((dir.str() + "/no/dir/out.bin").c_str(), TEQFileStreamer::Write);
    EXPECT_FALSE(unwritable.IsOpen());
    unwritable.WriteInt(1, 0);
    EXPECT_TRUE(unwritable.Failed());
    EXPECT_FALSE(unwritable.Close());

    TEQFileStreamer none(nullptr, TEQFileStreamer::Read);
    EXPECT_TRUE(none.Failed());

    // A directory opens on this system but has no size to bound reads by.
    TEQFileStreamer directory(dir.str().c_str(), TEQFileStreamer::Read);
    EXPECT_TRUE(directory.Failed());
    char* text = reinterpret_cast<char*>(1);
    directory.ReadString(text);
    EXPECT_EQ(text, nullptr);
}

TEST(TEQFileStreamer, TruncatedFileFailsCleanly)
{
    ScratchDir dir;
    // The explicit size 7 keeps the zero bytes, which would otherwise end the string. The literal
    // is split because "\x00abc" would be read as one long hex escape. The length says 16, but 3
    // bytes follow.
    dir.write("cut.bin", std::string("\x10\x00\x00\x00" "abc", 7));
    TEQFileStreamer s((dir.str() + "/cut.bin").c_str(), TEQFileStreamer::Read);
    ASSERT_TRUE(s.IsOpen());
    char* text = reinterpret_cast<char*>(1);
    s.ReadString(text);
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(s.Failed());
}

// A device whose every write fails: the buffered bytes fail at the latest
// when they are flushed by Close(), a write larger than the buffer at once.
TEST(TEQFileStreamer, FailedWritesAndFlushesAreReported)
{
    struct Case {
        const char* what;
        std::size_t textBytes;
        bool failedBeforeClose;
    };
    // The small case writes 4 + 4 + 16 = 24 bytes, which can wait in the buffer. The large one
    // writes over a megabyte, which has to reach the device during the write.
    const Case cases[] = {{"small, still buffered", 16, false}, {"larger than the buffer", 1 << 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TEQFileStreamer full("/dev/full", TEQFileStreamer::Write);
        if (!full.IsOpen()) GTEST_SKIP() << "this system has no /dev/full";
        const std::string text(c.textBytes, 'x');
        full.WriteInt(1, 0);
        full.WriteString(text.c_str());
        // Nothing is asserted for the small case at this point, because its failure need not show
        // until the flush.
        if (c.failedBeforeClose) {
            EXPECT_TRUE(full.Failed());
        }
        EXPECT_FALSE(full.Close());
        // The failure found by Close() must remain visible through Failed() afterwards.
        EXPECT_TRUE(full.Failed());
    }
}

}  // namespace
