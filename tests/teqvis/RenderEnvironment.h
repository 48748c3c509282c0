#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ToolRunner.h"

// The environment of the tests' teqvis render runs: the library's logs in
// the test's scratch directory, and llvmpipe rasterising on the calling
// thread (the tests run many renders side by side; images do not depend on
// the thread count).
inline EnvironmentChanges renderEnvironment(const std::filesystem::path& scratch)
{
    return {{"TEQTemp", scratch.string()}, {"LP_NUM_THREADS", "0"}};
}

// Under the sanitizers the leak checker, which stops every thread at exit,
// could crash itself ("LeakSanitizer has encountered a fatal error": the
// check did not run; no leak was found). The sanitizer builds' test runner
// removes the cause it was seen to have (see
// tests/support/sanitizer-test-runner.sh); a render run whose check still
// crashed is made again.
inline bool leakCheckCrashed(const ToolRun& run)
{
    return run.err.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}

// Runs teqvis render; a run whose leak check crashed is made again, up to
// six times in all. The crashes come in bursts while the machine is busy
// (three in a row were seen), so each new try waits a little longer.
inline ToolRun runRender(const std::vector<std::string>& arguments, const std::filesystem::path& scratch,
                         const std::filesystem::path& workingDirectory = {})
{
    ToolRun run = runTeqvis(arguments, renderEnvironment(scratch), workingDirectory);
    for (int again = 1; again < 6 && leakCheckCrashed(run); ++again) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200 * again));
        run = runTeqvis(arguments, renderEnvironment(scratch), workingDirectory);
    }
    return run;
}
