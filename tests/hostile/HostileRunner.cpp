// Running one hostile input in a child process, bounded in time and memory.
#include "HostileRunner.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// How often the parent looks at the child's resident set.
constexpr int kWatchMilliseconds = 5;

// A "Vm...:" line of /proc/<pid>/status, in bytes; 0 when absent.
std::uint64_t statusBytes(const std::string& statusFile, const char* field)
{
    // A file that cannot be opened makes the first getline fail, so the result is 0, the same as
    // for a missing field.
    std::ifstream in(statusFile);
    std::string line;
    const std::size_t fieldLength = std::strlen(field);
    // The field name includes its colon. stoull skips the blanks and stops at the unit: "VmRSS:
    // 2048 kB" gives 2048, times 1024 is 2097152 bytes.
    while (std::getline(in, line))
        if (line.compare(0, fieldLength, field) == 0) return std::stoull(line.substr(fieldLength)) * 1024;
    return 0;
}

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* bytes = static_cast<const char*>(data);
    // A write to a pipe may take just part of the data, so the loop moves on by what was accepted.
    // An interrupted call is repeated; a result of 0 counts as failure, which keeps the loop from
    // spinning.
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The child: limit the address space where that works, report the
// baseline, run the case, report its text. Never returns.
[[noreturn]] void runChild(int reportFd, const std::function<std::string()>& hostileCase,
                           const HostileLimits& limits)
{
    // Taken before the case runs, so that memory inherited from the test program is not charged to
    // it.
    const std::uint64_t baseline = statusBytes("/proc/self/status", "VmRSS:");
    if (!underShadowMemorySanitizer()) {
        const std::uint64_t addressSpace = statusBytes("/proc/self/status", "VmSize:");
        rlimit limit{};
        // The budget is added to the size already mapped, since the forked process starts with the
        // whole test program in its address space.
        limit.rlim_cur = limit.rlim_max = addressSpace + limits.memoryAboveBaseline;
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(120);
    }
    // The baseline goes first, as raw bytes of fixed size, and before the case starts: the parent
    // needs it to watch memory while the case runs, and later cuts it off the front of the report.
    if (!writeAll(reportFd, &baseline, sizeof baseline)) _exit(121);
    std::string report;
    try {
        // An exception caught here becomes the report, so the run still counts as returned and the
        // test compares the text.
        report = hostileCase();
    } catch (const std::bad_alloc&) {
        report = "threw std::bad_alloc";
    } catch (const std::exception& error) {
        report = std::string("threw: ") + error.what();
    }
    if (!writeAll(reportFd, report.data(), report.size())) _exit(122);
    // _exit skips the exit handlers and stream flushing that the child inherited from the test
    // program.
    _exit(0);
}

} // namespace

bool underShadowMemorySanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

HostileOutcome runHostile(const std::function<std::string()>& hostileCase, const HostileLimits& limits)
{
    // The end starts as Crashed, so the early returns below, on a failed pipe or fork, count as
    // failures without setting it.
    HostileOutcome outcome;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        outcome.detail = std::string("pipe: ") + std::strerror(errno);
        return outcome;
    }
    std::fflush(nullptr); // nothing buffered is written twice
    const Clock::time_point start = Clock::now();
    const pid_t child = fork();
    if (child < 0) {
        outcome.detail = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
        return outcome;
    }
    if (child == 0) {
        ::close(fds[0]);
        runChild(fds[1], hostileCase, limits);
    }
    ::close(fds[1]);

    const std::string status = "/proc/" + std::to_string(child) + "/status";
    std::string received;
    std::uint64_t baseline = 0;
    bool killed = false;
    for (;;) {
        pollfd watch{fds[0], POLLIN, 0};
        // The timeout makes the loop come round even when the child is silent, so the limits below
        // are still checked.
        const int ready = ::poll(&watch, 1, kWatchMilliseconds);
        if (ready > 0) {
            char chunk[4096];
            const ssize_t n = ::read(fds[0], chunk, sizeof chunk);
            // End of file comes only when no write end is open, which is why the parent closed its
            // own copy before the loop.
            if (n == 0) break; // the child closed its end: it has ended
            if (n > 0) received.append(chunk, static_cast<std::size_t>(n));
        }
        // The baseline may arrive in pieces, so it is copied once all its bytes are there. Until
        // then it is 0, which switches the memory check off.
        if (received.size() >= sizeof baseline && baseline == 0)
            std::memcpy(&baseline, received.data(), sizeof baseline);
        // Time is checked first: a case past both limits is reported as timed out.
        if (Clock::now() - start > limits.time) {
            outcome.end = HostileOutcome::End::TimedOut;
            killed = true;
        } else if (baseline != 0 && statusBytes(status, "VmRSS:") > baseline + limits.memoryAboveBaseline) {
            outcome.end = HostileOutcome::End::OverMemory;
            killed = true;
        }
        if (killed) {
            ::kill(child, SIGKILL);
            break;
        }
    }
    ::close(fds[0]);

    int waitStatus = 0;
    rusage usage{};
    // Reaps the child whether it was killed or ended by itself, and collects its resource usage
    // for the peak.
    while (::wait4(child, &waitStatus, 0, &usage) < 0 && errno == EINTR) {
    }
    outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // Linux gives ru_maxrss in kilobytes.
    const std::uint64_t peak = static_cast<std::uint64_t>(usage.ru_maxrss) * 1024;
    // The values are unsigned, so a peak below the baseline would wrap to a huge number; it
    // becomes 0. A peak of 300 MB over a baseline of 40 MB gives 260 MB.
    outcome.peakAboveBaseline = peak > baseline ? peak - baseline : 0;
    // The loop has already set the end to the limit that was passed; the wait status would show
    // just the kill signal.
    if (killed) {
        outcome.detail = "killed";
        return outcome;
    }
    if (WIFSIGNALED(waitStatus)) {
        outcome.detail = std::string("signal ") + strsignal(WTERMSIG(waitStatus));
    } else if (WEXITSTATUS(waitStatus) != 0 || received.size() < sizeof baseline) {
        outcome.detail = "exit status " + std::to_string(WEXITSTATUS(waitStatus));
    } else {
        outcome.end = HostileOutcome::End::Returned;
        // With an 8-byte baseline, 15 bytes received leave a report of 7. An empty report is valid
        // too.
        outcome.report = received.substr(sizeof baseline);
    }
    return outcome;
}

::testing::AssertionResult endedWithinLimits(const HostileOutcome& outcome, const HostileLimits& limits)
{
    if (outcome.end != HostileOutcome::End::Returned) return ::testing::AssertionFailure() << outcome;
    // The watch samples the resident set; the peak catches what it missed.
    if (outcome.peakAboveBaseline > limits.memoryAboveBaseline)
        return ::testing::AssertionFailure() << outcome << ": over the memory budget of "
                                             << (limits.memoryAboveBaseline >> 20) << " MB";
    return ::testing::AssertionSuccess();
}

std::ostream& operator<<(std::ostream& os, const HostileOutcome& outcome)
{
    // Indexed by the enum value, so the order must match HostileOutcome::End.
    static const char* const kEnds[] = {"returned", "timed out", "over memory", "crashed"};
    os << kEnds[static_cast<int>(outcome.end)];
    if (!outcome.report.empty()) os << " \"" << outcome.report << "\"";
    if (!outcome.detail.empty()) os << " (" << outcome.detail << ")";
    return os << " after " << outcome.seconds << " s, peak " << (outcome.peakAboveBaseline >> 20)
              << " MB above the baseline";
}
