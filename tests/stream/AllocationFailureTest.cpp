// Reading a shader while object allocations fail, one after the other: no
// crash and no leak, and a read that fails leaves the shader as it was.
//
// The library makes its objects with nothrow new; this program replaces that
// operator so that a test can make the n-th allocation fail.

#include <atomic>
#include <new>

#include "StreamTestSupport.h"

namespace {

// Allocations left before one fails; negative: none fails.
std::atomic<long> allocationsBeforeFailure{-1};

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    long left = allocationsBeforeFailure.load();
    if (left == 0) {
        allocationsBeforeFailure = -1;
        return nullptr;
    }
    if (left > 0) allocationsBeforeFailure = left - 1;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

using namespace shadertest;
using namespace streamtest;

namespace {

class AllocationFailure : public ShaderTest {
protected:
    // Reads bytes into a generated shader once for every allocation the read
    // makes, failing that allocation.
    void readWithEachAllocationFailing(const Bytes& bytes, const char* targetText)
    {
        for (long failing = 0;; ++failing) {
            SCOPED_TRACE(failing);
            TEQShader target;
            generate(target, targetText, uniqueName("target"));
            TEQShaderEffect* effect = target.GetEffect();
            TEQShaderParameters* parameters = target.GetParameters();
            const Bytes before = written(target);

            TEQMemoryStreamer in(bytes.data(), bytes.size());
            allocationsBeforeFailure = failing;
            target.UnStream(in);
            const bool injected = allocationsBeforeFailure.exchange(-1) < 0;
            if (in.Failed()) {
                EXPECT_EQ(target.GetEffect(), effect);
                EXPECT_EQ(target.GetParameters(), parameters);
                EXPECT_EQ(written(target), before);
            }
            TEQShaderParameters::DestroyShaderTextureFromDestroyList();
            if (!injected) {
                EXPECT_FALSE(in.Failed());
                // The sets, their values and the effects: the injection works.
                EXPECT_GE(failing, 8);
                RecordProperty("allocations", static_cast<int>(failing));
                break;  // every allocation of the read has failed once
            }
            ASSERT_LT(failing, 10000) << "the read never ends";
        }
    }
};

TEST_F(AllocationFailure, ReadingOntoAGeneratedEffect)
{
    TEQShader saved;
    generate(saved, kFloatColorTexture, uniqueName("shared"));
    saved.setParameterString(3, "oom.rgb", 0);
    readWithEachAllocationFailing(written(saved), kTwoFloats);
}

TEST_F(AllocationFailure, ReadingThatMustGenerate)
{
    Bytes bytes;
    {
        TEQShader saved;
        generate(saved, kFloatColorTexture, uniqueName("regenerated"));
        bytes = written(saved);
    }
    readWithEachAllocationFailing(bytes, kTwoFloats);
}

}  // namespace
