#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// A running "teqvis edit --no-open --port 0 ...": started in its own
// process, it is ready once it has printed its address. The destructor
// stops it if the test did not.
class EditProcess {
public:
    explicit EditProcess(const std::vector<std::string>& arguments,
                         const std::filesystem::path& workingDirectory = {});
    ~EditProcess();
    EditProcess(const EditProcess&) = delete;
    EditProcess& operator=(const EditProcess&) = delete;

    bool ready() const { return _port > 0; }
    int port() const { return _port; }
    const std::string& token() const { return _token; }
    // What the tool printed so far (stdout, then stderr).
    std::string output() const;

    // Sends the signal and waits for the exit; the exit status, or -1 when
    // it did not end within the time or ended by a signal.
    int stop(int signal);
    // Waits for an exit that the test caused otherwise (a quit request).
    int waitForExit(std::chrono::milliseconds timeout);

private:
    pid_t _pid = -1;
    int _port = 0;
    std::string _token;
    std::filesystem::path _out, _err;
};
