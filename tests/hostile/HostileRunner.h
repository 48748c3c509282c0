#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

// Runs one hostile input in a child process, bounded in time and memory, so
// that a case that explodes fails its test instead of taking the test
// program (or the machine) down with it.
//
// The child measures its resident set before the case (the baseline: the
// test program as forked) and runs the case; the case returns a short text
// that says how it ended ("refused: too large", "compiled", ...), which the
// test compares with what it expects. The parent kills the child when the
// time is up or when its resident set grows past the baseline by more than
// the memory budget, and reads the child's peak resident set at its end.
//
// Memory is bounded two ways. In a plain build the child's address space is
// also limited (RLIMIT_AS) to its size at the start plus the budget, so a
// huge allocation fails at once, as it would on a loaded machine. Address
// and memory sanitizers reserve terabytes of shadow address space up front,
// where that limit cannot work: there the budget holds for the resident set
// alone, watched by the parent and checked from the child's peak.

struct HostileLimits {
    std::uint64_t memoryAboveBaseline = std::uint64_t{256} << 20;
    std::chrono::milliseconds time{2000};
};

struct HostileOutcome {
    enum class End {
        Returned,   // the case returned; `report` says how it ended
        TimedOut,   // killed when the time was up
        OverMemory, // killed when its resident set went past the budget
        Crashed,    // ended by a signal, or exited without a report
    };
    End end = End::Crashed;
    std::string report;           // the case's own text (Returned only)
    std::string detail;           // what the parent saw: signal, exit status
    double seconds = 0;           // wall time of the case
    std::uint64_t peakAboveBaseline = 0; // bytes
};

// Runs `hostileCase` in a child process under `limits`. The case must not
// touch the parent's state that the test later relies on: it runs in a
// copy of the process.
HostileOutcome runHostile(const std::function<std::string()>& hostileCase, const HostileLimits& limits = {});

// True when the case returned within both limits, with the reason otherwise.
::testing::AssertionResult endedWithinLimits(const HostileOutcome& outcome, const HostileLimits& limits = {});

// Whether the build runs under a sanitizer that reserves shadow memory.
bool underShadowMemorySanitizer();

std::ostream& operator<<(std::ostream& os, const HostileOutcome& outcome);
