// The completed source is copied to "<TEQTemp>\<file name>", or to
// "<TEQTemp>\teqsh" for an effect made from a buffer.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CodegenSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the generator with "TEQTemp" pointing at a directory of the test's own, then compares the
// files found there with the effect's completed source. The directory starts empty and is removed
// afterwards, which lets a test check which files were written as well as what they hold. Tests
// set the variable through setTemp before generating, since the base fixture leaves it unset.
class GeneratedCopy : public GeneratorTest {
protected:
    void SetUp() override
    {
        // The base goes first and clears "TEQTemp". The process id and test name then keep test
        // processes running at the same time out of each other's directory.
        GeneratorTest::SetUp();
        directory = fs::temp_directory_path() /
                    ("teq-codegen-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover directory with the same name would add its files to filesWritten.
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override
    {
        fs::remove_all(directory);
        GeneratorTest::TearDown();
    }

    void setTemp(const std::string& value) { setenv("TEQTemp", value.c_str(), 1); }

    // A file that cannot be opened reads as an empty string, so a missing copy looks like an empty
    // one. Binary mode keeps the bytes as they are.
    static std::string read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The iteration order is unspecified, so comparing the result with a list holds for at most
    // one file.
    std::vector<std::string> filesWritten() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path directory;
};

}  // namespace

TEST_F(GeneratedCopy, CopyIsNamedAfterTheLastComponentOfTheFileName)
{
    struct {
        const char* fileName;
        const char* copy;
    } const cases[] = {
        {"E:\\fx\\metal.cgfx", "metal.cgfx"},
        {"metal.cgfx", "metal.cgfx"},
        {"", "teqsh"},
        {"/home/fx/metal.cgfx", "metal.cgfx"},
        {"fx/sub\\metal.cgfx", "metal.cgfx"},
        {"fx\\sub/metal.cgfx", "metal.cgfx"},
        // Only separator first: the name is appended whole, two separators in
        // a row, which the system reads as one.
        {"\\metal.cgfx", "metal.cgfx"},
    };
    setTemp(directory.string());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("file name \"") + c.fileName + "\"");
        EffectWithSource effect(authorSource(), 6u);
        effect.effect->_fileName = c.fileName;
        effect.generate();
        EXPECT_EQ(filesWritten(), std::vector<std::string>{c.copy});
        EXPECT_EQ(read(directory / c.copy), effect.source());
        // Most cases expect the same name, so a copy left behind would let the next case pass
        // without writing one.
        fs::remove(directory / c.copy);
    }
}

// The second source is shorter than the first, so the check fails if the old copy is not
// truncated. It also has no markers: a generation that fills nothing still writes a copy.
TEST_F(GeneratedCopy, BufferEffectsOverwriteTheSameCopy)
{
    setTemp(directory.string());
    EffectWithSource first("first\n//ZORVA_LAMPS{\n//ZORVA_LAMPS}\n", 1u);
    EffectWithSource second("second\n", 0u);
    first.generate();
    EXPECT_EQ(read(directory / "teqsh"), first.source());
    second.generate();
    EXPECT_EQ(read(directory / "teqsh"), "second\n");
}

// On this system a backslash is an ordinary character in a name, so the directory is found only if
// the separators are converted.
TEST_F(GeneratedCopy, DirectoryGivenWithBackslashesIsFound)
{
    std::string withBackslashes = directory.string();
    for (char& c : withBackslashes)
        if (c == '/') c = '\\';
    setTemp(withBackslashes);
    EffectWithSource effect("text\n", 0u);
    effect.effect->_fileName = "D:\\fx\\plain.fx";
    effect.generate();
    EXPECT_EQ(read(directory / "plain.fx"), "text\n");
}

TEST_F(GeneratedCopy, NoCopyWithoutAUsableDirectoryAndTheSameResult)
{
    EffectWithSource reference(authorSource(), 14u);
    setTemp(directory.string());
    const int count = reference.generate();
    const std::string generated = reference.source();
    // The reference run did write a copy. It has to go before the loop expects an empty directory.
    fs::remove(directory / "teqsh");

    // The cast gives the list one element type, as a bare nullptr would not deduce to const char*.
    // Null stands for an unset variable and must not reach setTemp, which builds a std::string.
    for (const char* temp : {static_cast<const char*>(nullptr), "", "/nonexistent-teq-dir/x"}) {
        SCOPED_TRACE(temp ? temp : "unset");
        if (temp)
            setTemp(temp);
        else
            unsetenv("TEQTemp");
        EffectWithSource effect(authorSource(), 14u);
        EXPECT_EQ(effect.generate(), count);
        EXPECT_EQ(effect.source(), generated);
        EXPECT_TRUE(filesWritten().empty());
    }
    EXPECT_FALSE(fs::exists("/teqsh")) << "an empty TEQTemp must not put the copy at the root";
}

// With no markers and model 0 the source stays as it is, so the copy is compared with the input
// itself. CR LF and bytes that are not valid UTF-8 would expose a text conversion on the way.
TEST_F(GeneratedCopy, CopyHoldsEveryByteOfTheSource)
{
    setTemp(directory.string());
    const std::string source = "a\r\nb\xE9\xFF\x01 tail\r\n";
    EffectWithSource effect(source, 0u);
    effect.generate();
    EXPECT_EQ(read(directory / "teqsh"), source);
}
