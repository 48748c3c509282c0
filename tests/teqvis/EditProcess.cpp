// A running "teqvis edit" in its own process, for the editor's end-to-end
// tests.
#include "EditProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <thread>

#include "ReadFile.h"
#include "ToolRunner.h"

// The child gets this process's environment unchanged. POSIX leaves the declaration to the
// program.
extern char** environ;

namespace fs = std::filesystem;

// Returns once the address is found in the output, the child has exited or 20 seconds are over. In
// the last two cases _port stays 0 and ready() is false.
EditProcess::EditProcess(const std::vector<std::string>& arguments, const fs::path& workingDirectory)
{
    static int counter = 0;
    fs::path base = fs::temp_directory_path();
    // The process id separates tests running in parallel, and the counter separates several
    // editors in one test.
    std::string stem = "edit" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    _out = base / (stem + ".out");
    _err = base / (stem + ".err");

    std::vector<std::string> argv = {teqvisPath().string(), "edit", "--no-open", "--port", "0"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // From here on, a _pid of -1 means that there is no child to signal or wait for.
    if (spawnToFiles(_pid, argv, environ, _out, _err, workingDirectory) != 0) _pid = -1;

    // "http://127.0.0.1:PORT/?token=HEX" on a line of its own.
    const std::regex address(R"(http://127\.0\.0\.1:(\d+)/\?token=([0-9a-f]+))");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (_pid > 0 && std::chrono::steady_clock::now() < deadline) {
        std::smatch match;
        std::string out = readFile(_out);
        if (std::regex_search(out, match, address)) {
            _port = std::stoi(match[1]);
            _token = match[2];
            return;
        }
        int status = 0;
        // A successful waitpid reaps the child, after which the system may reuse its id, so _pid
        // is cleared at once.
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

EditProcess::~EditProcess()
{
    // stop() returns -1 both on a timeout and for a child ended by a signal. In the second case
    // _pid is already -1, and the second check prevents a kill.
    if (_pid > 0 && stop(SIGINT) < 0 && _pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
    }
    std::error_code error;
    fs::remove(_out, error);
    fs::remove(_err, error);
}

std::string EditProcess::output() const { return readFile(_out) + readFile(_err); }

int EditProcess::waitForExit(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (_pid > 0) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            _pid = -1;
            // An exit by a signal has no exit status and is reported as -1, like a timeout.
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

int EditProcess::stop(int signal)
{
    if (_pid <= 0) return -1;
    kill(_pid, signal);
    return waitForExit(std::chrono::seconds(15));
}
