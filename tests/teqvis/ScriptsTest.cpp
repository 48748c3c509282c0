// The README's two commands as a newcomer meets them. run-example.sh runs
// in a copy of the scripts with stand-ins for dpkg, apt-get and cmake on
// PATH: it installs only what is missing, shows the build's progress and a
// failed build's errors, and leaves standard output to teqvis. The last line
// of test.sh (skipped-tests.sh) counts skipped tests once and says why.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ReadFile.h"
#include "ToolRunner.h"

namespace fs = std::filesystem;

namespace {

// Runs two of the project's shell scripts with sh inside a scratch directory and checks their exit
// status and what they print. For the example script, a small fake clone and a bin directory of
// stub commands are laid out first. The command line then puts that bin first on PATH and sets the
// variables that tell the stubs when to fail, and a log file keeps the package installs. For the
// skipped-tests script, made-up test logs are written and passed by path. Both go through one
// helper that sends the two output streams to files and reads them back.
void writeScript(const fs::path& path, const std::string& text)
{
    // The temporary stream closes at the end of this statement, so the text is on disk, and the
    // file no longer open for writing, before anything runs it.
    std::ofstream(path) << "#!/bin/sh\n" << text;
    // A command is found through PATH only if it is executable; `add` keeps the permissions the
    // file already has.
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
}

// A status of -1 means the shell did not exit normally, for example because a signal ended it.
struct ScriptRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The redirections are appended to the command, so in "cd ... && sh ..." they cover only the last
// part, and what cd itself prints is not captured. The file names are fixed: a second run in the
// same scratch directory overwrites the first one's output.
ScriptRun runShell(const std::string& command, const fs::path& scratch)
{
    fs::path out = scratch / "script.out", err = scratch / "script.err";
    int raw = std::system((command + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
    // std::system returns a wait status, not the exit code: on Linux a script that exits with 1
    // gives 256, which WEXITSTATUS turns back into 1.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(out), readFile(err)};
}

// A clone with the two scripts, a teqvis stand-in where the build puts the
// tool, and stand-ins for the system's commands.
fs::path makeClone(const fs::path& scratch)
{
    fs::path clone = scratch / "clone";
    fs::create_directories(clone / "scripts");
    // The real scripts are copied, so the tests exercise them as they stand in the source tree.
    for (const char* script : {"run-example.sh", "install-deps.sh"})
        fs::copy_file(fs::path(TEQ_SOURCE_DIR) / "scripts" / script, clone / "scripts" / script);
    fs::create_directories(clone / "build/release/tools/teqvis");
    writeScript(clone / "build/release/tools/teqvis/teqvis", "echo \"teqvis $*\"\n");

    fs::path bin = scratch / "bin";
    fs::create_directories(bin);
    // dpkg -s PACKAGE fails for the packages in STUB_MISSING.
    writeScript(bin / "dpkg", "for p in $STUB_MISSING; do [ \"$2\" = \"$p\" ] && exit 1; done\nexit 0\n");
    // Each call appends one line, so the log does not exist until apt-get is first run.
    writeScript(bin / "apt-get", "echo \"apt-get $*\" >> \"$STUB_LOG\"\n");
    // Prints 0, root's user id, whatever it is asked, so the outcome does not depend on who runs
    // the tests.
    writeScript(bin / "id", "echo 0\n");
    // A call with --build plays the build, any other the configure step. The failing build prints
    // its error on standard output and stops before [2/2], while the failing configure writes to
    // standard error. On success the closing echo leaves status 0.
    writeScript(bin / "cmake",
                "case \"$*\" in\n"
                "  *--build*) echo '[1/2] Building CXX object tools/teqvis/main.cpp.o'\n"
                "    [ -n \"$STUB_BUILD_FAILS\" ] && { echo 'main.cpp:3:1: error: expected declaration'; exit 1; }\n"
                "    echo '[2/2] Linking CXX executable tools/teqvis/teqvis' ;;\n"
                "  *) [ -n \"$STUB_CONFIGURE_FAILS\" ] && { echo 'CMake Error: Could NOT find PNG' >&2; exit 1; }\n"
                "    echo '-- Configuring done' ;;\n"
                "esac\n");
    return clone;
}

struct ExampleCase {
    const char* label;
    // Pasted unquoted in front of sh, so a space separates two assignments, as in "STUB_MISSING=
    // STUB_BUILD_FAILS=1". A value that holds a space needs its own quotes.
    const char* environment;  // shell assignments for the stand-ins
    int status;
    std::vector<const char*> out, err, installed;  // texts each must hold
    std::vector<const char*> notInstalled;
};

// GoogleTest finds this through the type's namespace and prints the label in place of the raw
// bytes.
void PrintTo(const ExampleCase& exampleCase, std::ostream* out) { *out << exampleCase.label; }

class RunExample : public ::testing::TestWithParam<ExampleCase> {};

}  // namespace

TEST_P(RunExample, InstallsOnlyWhatIsMissingAndShowsTheBuild)
{
    const ExampleCase& c = GetParam();
    fs::path scratch = scratchDirectory();
    fs::path clone = makeClone(scratch);
    fs::path log = scratch / "apt.log";
    std::string command = "cd '" + clone.string() + "' && PATH='" + (scratch / "bin").string() + "':\"$PATH\" STUB_LOG='" +
                          log.string() + "' " + c.environment + " sh scripts/run-example.sh --lights spot";
    ScriptRun run = runShell(command, scratch);
    std::string installed = readFile(log);

    EXPECT_EQ(run.status, c.status) << run.err;
    for (const char* text : c.out) EXPECT_NE(run.out.find(text), std::string::npos) << run.out;
    for (const char* text : c.err) EXPECT_NE(run.err.find(text), std::string::npos) << run.err;
    for (const char* text : c.installed) EXPECT_NE(installed.find(text), std::string::npos) << installed;
    for (const char* text : c.notInstalled) EXPECT_EQ(installed.find(text), std::string::npos) << installed;
    // With an empty list the loop above checks nothing, so this is what proves that apt-get was
    // not called.
    if (c.installed.empty()) {
        EXPECT_EQ(installed, "");
    }
    // Standard output is teqvis's alone: nothing of the build on it.
    EXPECT_EQ(run.out.find("Building"), std::string::npos) << run.out;
}

// With STUB_MISSING=doxygen, dpkg fails for doxygen alone, so the log must name it but neither
// cmake nor g++. In BuildFails the compiler error that cmake printed on its standard output must
// turn up on the script's standard error.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunExample,
    ::testing::Values(
        ExampleCase{"EverythingPresent", "STUB_MISSING=", 0, {"teqvis inspect --lights spot"},
                    {"[1/2] Building", "[2/2] Linking"}, {}, {}},
        ExampleCase{"OnePackageMissing", "STUB_MISSING=doxygen", 0, {"teqvis inspect"}, {}, {"install", "doxygen"},
                    {"cmake", "g++"}},
        ExampleCase{"BuildFails", "STUB_MISSING= STUB_BUILD_FAILS=1", 1, {},
                    {"main.cpp:3:1: error: expected declaration", "the build failed"}, {}, {}},
        ExampleCase{"ConfigureFails", "STUB_MISSING= STUB_CONFIGURE_FAILS=1", 1, {},
                    {"Could NOT find PNG", "configuring failed"}, {}, {}}),
    [](const auto& info) { return std::string(info.param.label); });

namespace {

struct SkipCase {
    const char* label;
    const char* log;      // what ctest and GoogleTest printed
    bool corpusPresent;   // ../shared/corpus beside the clone
    const char* lastLine; // what the line must hold
};

void PrintTo(const SkipCase& skipCase, std::ostream* out) { *out << skipCase.label; }

class SkippedTestsLine : public ::testing::TestWithParam<SkipCase> {};

}  // namespace

TEST_P(SkippedTestsLine, CountsEachSkippedTestOnceAndSaysWhy)
{
    const SkipCase& c = GetParam();
    fs::path scratch = scratchDirectory();
    // Two levels deep, so that ../shared/corpus falls inside this test's own scratch directory and
    // exists only when the case creates it.
    fs::path root = scratch / "project" / "clone";
    fs::create_directories(root);
    if (c.corpusPresent) fs::create_directories(scratch / "project" / "shared" / "corpus");
    std::ofstream(scratch / "release.log") << c.log;
    // Both builds get the same log, so each test shows up at least twice, and the expected counts
    // hold only if tests are told apart by name.
    std::ofstream(scratch / "installed.log") << c.log;
    ScriptRun run = runShell("sh '" + (fs::path(TEQ_SOURCE_DIR) / "scripts" / "skipped-tests.sh").string() + "' '" +
                                 root.string() + "' '" + (scratch / "release.log").string() + "' '" +
                                 (scratch / "installed.log").string() + "'",
                             scratch);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find(c.lastLine), std::string::npos) << run.out;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}

// In EachReasonCountedOncePerTest, Render.Sphere appears both in its own block and in the closing
// list but counts once: with Render.Cube, BlockCache.Keeps and Untold.Case that makes 4.
// Untold.Case is only in the list, hence "no reason given", and the two back end messages share
// one reason once the text from ": error" on is dropped.
INSTANTIATE_TEST_SUITE_P(
    Logs, SkippedTestsLine,
    ::testing::Values(
        SkipCase{"NothingSkipped", "100% tests passed, 0 tests failed out of 9\n", true, "none skipped"},
        SkipCase{"CorpusAbsent",
                 "[ RUN      ] CorpusImages.Decode\nCorpusImagesTest.cpp:40: Skipped\n"
                 "the corpus is absent: /x/shared/corpus\n[  SKIPPED ] CorpusImages.Decode (0 ms)\n"
                 "[ RUN      ] Corpus/TeqvisCorpus.Inspects/3\nCorpusTest.cpp:20: Skipped\n"
                 "the corpus is absent: /x/shared/corpus\n"
                 "[  SKIPPED ] Corpus/TeqvisCorpus.Inspects/3, where GetParam() = 3 (0 ms)\n"
                 "[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] Corpus/TeqvisCorpus.Inspects/3\n"
                 "The following tests did not run:\n\t 12 - CorpusImages.Decode (Skipped)\n",
                 false, "2 skipped (2: the corpus is absent). The shared corpus"},
        SkipCase{"EachReasonCountedOncePerTest",
                 "[ RUN      ] Render.Sphere\nRenderTest.cpp:9: Skipped\n"
                 "the GLSL back end does not translate this effect yet: error: no back end\n"
                 "[ RUN      ] Render.Cube\nRenderTest.cpp:9: Skipped\n"
                 "the GLSL back end does not translate this effect yet: error: no back end\n"
                 "[ RUN      ] BlockCache.Keeps\nBlockCacheTest.cpp:5: Skipped\nsanitizer builds keep no blocks\n"
                 "\t 40 - Render.Sphere (Skipped)\n\t 41 - Untold.Case (Skipped)\n",
                 true,
                 "4 skipped (2: the GLSL back end does not translate this effect yet; "
                 "1: no reason given; 1: sanitizer builds keep no blocks)"},
        SkipCase{"SkippedInOneBuildOnly",
                 "[ RUN      ] BlockCache.Keeps\nBlockCacheTest.cpp:5: Skipped\nsanitizer builds keep no blocks\n"
                 "[ RUN      ] BlockCache.Keeps\n[       OK ] BlockCache.Keeps (0 ms)\n",
                 true,
                 "none skipped; 1 ran in one build and were skipped in another (1: sanitizer builds keep no blocks)"}),
    [](const auto& info) { return std::string(info.param.label); });
