// Generation when the new parameter set cannot be allocated: no set, not
// bound, and the next generation recovers.

#include <gtest/gtest.h>

#include <cstddef>
#include <new>

#include "GenerationSupport.h"

using namespace gentest;

namespace {

// When armed, the next nothrow allocation of this size fails (the library
// makes its objects with nothrow new).
std::size_t g_failSize = 0;

}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_failSize != 0 && size == g_failSize) {
        g_failSize = 0;
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

TEST(AllocationFailure, MissingParameterSetLeavesTheEffectUnbound)
{
    EffectHolder effect;
    effect->setBuffer("float Gloss = 0.5;\nfloat4x4 W : World;\ntechnique Main { pass P0 { } }\n");

    g_failSize = sizeof(TEQShaderParameters);
    EXPECT_EQ(effect->Generate(), nullptr);
    ASSERT_EQ(g_failSize, 0u) << "the set was not allocated with nothrow new";
    // Compiled and bound by semantic, but without a set.
    EXPECT_EQ(effect->Generated(), 1);
    EXPECT_EQ(effect->_world, cgGetNamedEffectParameter(effect->_cgEffect, "W"));
    EXPECT_FALSE(effect->_bound);
    EXPECT_EQ(effect->_parameters, nullptr);

    // The next generation starts over and binds.
    TEQShaderParameters* parameters = effect->Generate();
    ASSERT_NE(parameters, nullptr);
    EXPECT_TRUE(effect->_bound);
    EXPECT_EQ(parameters->FindIndiceByName("Gloss"), 1);
    EXPECT_EQ(effect->_world, cgGetNamedEffectParameter(effect->_cgEffect, "W"));
}
