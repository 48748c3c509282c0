// The hostile runner: a case that ends, one that spins and one that takes too
// much memory.
#include "HostileRunner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

// The runner must tell a case that ends from one that runs away, or every
// bounded-input test built on it would pass whatever the library does.

namespace {

TEST(HostileRunner, ACaseThatEndsReturnsItsReport)
{
    const HostileOutcome outcome = runHostile([] { return std::string("refused: too large"); });
    EXPECT_TRUE(endedWithinLimits(outcome));
    EXPECT_EQ(outcome.report, "refused: too large");
}

TEST(HostileRunner, ACaseThatSpinsIsStoppedAtTheTimeLimit)
{
    HostileLimits limits;
    limits.time = std::chrono::milliseconds(200);
    const HostileOutcome outcome = runHostile(
        [] {
            volatile unsigned long spins = 0;
            for (;;) spins = spins + 1;
            return std::string("unreachable");
        },
        limits);
    EXPECT_FALSE(endedWithinLimits(outcome, limits));
    EXPECT_EQ(outcome.end, HostileOutcome::End::TimedOut);
    EXPECT_LT(outcome.seconds, 5.0);
}

// Touching more than the budget either fails to allocate (where the address
// space is limited) or gets the child killed (under the sanitizers); it
// never passes.
TEST(HostileRunner, ACaseThatTouchesMoreThanTheBudgetFails)
{
    HostileLimits limits;
    limits.memoryAboveBaseline = std::uint64_t{64} << 20;
    const HostileOutcome outcome = runHostile(
        [] {
            std::vector<char*> blocks;
            for (int i = 0; i < 32; ++i) { // 256 MB in 8 MB blocks
                char* block = static_cast<char*>(std::malloc(8 << 20));
                if (!block) return std::string("out of memory");
                std::memset(block, 1, 8 << 20);
                blocks.push_back(block);
            }
            for (char* block : blocks) std::free(block);
            return std::string("touched it all");
        },
        limits);
    EXPECT_FALSE(endedWithinLimits(outcome, limits) && outcome.report == "touched it all") << outcome;
}

TEST(HostileRunner, ACaseThatCrashesIsReportedAsSuch)
{
    const HostileOutcome outcome = runHostile([]() -> std::string { std::abort(); });
    EXPECT_EQ(outcome.end, HostileOutcome::End::Crashed);
    EXPECT_FALSE(endedWithinLimits(outcome));
}

} // namespace
