// Running the teqvis program as a user would: by path, in its own process.
#include "ToolRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "ReadFile.h"

// Starts the tool as a child process, waits for it with a time limit, and hands back its exit
// status, signal and output. runTeqvis builds the argument and environment lists, and spawnToFiles
// starts the child with its output going to files. These are read after the wait, so there is no
// pipe that could fill up and block the child. Scratch paths lie under one directory named after
// this process's id, which a global test environment removes after the last test.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// Copies the inherited variables except those named in changes, then appends the ones that have a
// value. A changed variable is therefore not listed twice, and one set to nullopt is simply left
// out.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry; ++entry) {
        std::string text = *entry;
        std::string name = text.substr(0, text.find('='));
        if (changes.count(name) == 0) result.push_back(text);
    }
    for (const auto& [name, value] : changes)
        if (value) result.push_back(name + "=" + *value);
    return result;
}

// The result points into the caller's strings, so texts must outlive it and stay unmodified
// meanwhile. The closing null marks the end of the list for posix_spawn.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts) result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

fs::path scratchRoot() { return fs::temp_directory_path() / ("teqvis-e2e-" + std::to_string(getpid())); }

// Removes this program's scratch files when every test has run.
class ScratchCleanup : public ::testing::Environment {
public:
    void TearDown() override
    {
        // The overload with an error code does not throw on a file system error, so a failed
        // removal does not fail the tests.
        std::error_code error;
        fs::remove_all(scratchRoot(), error);
    }
};

// GoogleTest owns the registered environment and deletes it, so nothing here may.
[[maybe_unused]] ::testing::Environment* const cleanup =
    ::testing::AddGlobalTestEnvironment(new ScratchCleanup);

}  // namespace

nlohmann::json ToolRun::json() const
{
    try {
        return nlohmann::json::parse(out);
    } catch (const nlohmann::json::exception& error) {
        ADD_FAILURE() << "teqvis printed no JSON (" << error.what() << "):\n" << out << "\nstderr:\n" << err;
        // The null value lets the caller carry on: looking up a key in it gives null again, which
        // equals no expected number or string.
        return nullptr;
    }
}

fs::path teqvisPath()
{
    if (const char* path = std::getenv("TEQVIS_BIN"); path && *path) return path;
#ifdef TEQVIS_BUILT_TOOL
    return TEQVIS_BUILT_TOOL;
#else
    return {};
#endif
}

// Call it from a running test, whose name it uses. Each call empties the directory, so a second
// call in the same test deletes what the first one gathered.
fs::path scratchDirectory()
{
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    // Parameterised tests have slashes in their names, which would otherwise make nested
    // directories.
    for (char& c : name)
        if (c == '/') c = '_';
    fs::path directory = scratchRoot() / name;
    fs::remove_all(directory);
    fs::create_directories(directory);
    return directory;
}

fs::path examplesDirectory() { return fs::path(TEQ_SOURCE_DIR) / "examples"; }

int spawnToFiles(pid_t& child, std::vector<std::string> argv, char* const* envp, const fs::path& out,
                 const fs::path& err, const fs::path& workingDirectory, const fs::path& standardInput)
{
    std::vector<char*> argPointers = pointers(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these actions in the order they are added. The files are opened before
    // the directory change, so relative paths for them still refer to the parent's directory.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!standardInput.empty()) posix_spawn_file_actions_addopen(&actions, 0, standardInput.c_str(), O_RDONLY, 0);
    if (!workingDirectory.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
    // posix_spawn returns the error number itself, which is why the caller can pass it to
    // strerror.
    int spawned = posix_spawn(&child, argv[0].c_str(), &actions, nullptr, argPointers.data(), envp);
    posix_spawn_file_actions_destroy(&actions);
    return spawned;
}

ToolRun runTeqvis(const std::vector<std::string>& arguments, const EnvironmentChanges& environment,
                  const fs::path& workingDirectory, const fs::path& standardInput)
{
    ToolRun run;
    static int counter = 0;
    fs::path base = scratchRoot();
    fs::create_directories(base);
    fs::path outPath = base / ("run" + std::to_string(++counter) + ".out");
    fs::path errPath = base / ("run" + std::to_string(counter) + ".err");

    std::vector<std::string> argv = {teqvisPath().string()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environmentWith(environment);
    std::vector<char*> envPointers = pointers(envp);
    pid_t child = 0;
    int spawned = spawnToFiles(child, argv, envPointers.data(), outPath, errPath, workingDirectory, standardInput);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot run " << argv[0] << ": " << std::strerror(spawned);
        return run;
    }
    // A run that blocks (on a FIFO, say) is ended rather than left to hang
    // the suite.
    constexpr auto kHangLimit = std::chrono::seconds(60);
    const auto deadline = std::chrono::steady_clock::now() + kHangLimit;
    int waitStatus = 0;
    for (;;) {
        // WNOHANG returns 0 while the child is still running, so the loop polls about every 2 ms
        // until the child ends or the deadline passes.
        pid_t done = waitpid(child, &waitStatus, WNOHANG);
        if (done == child || (done < 0 && errno != EINTR)) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // The killed child must still be reaped. This also fills waitStatus, so the run
            // reports SIGKILL as its signal and keeps status -1.
            while (waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
            }
            ADD_FAILURE() << "teqvis did not finish within " << kHangLimit.count() << " s";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (WIFEXITED(waitStatus)) run.status = WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) run.signal = WTERMSIG(waitStatus);
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}
