// An effect's parameters by name: every name found at its first position,
// whatever the probing and growth of the table.
#include <gtest/gtest.h>

#include <string>

#include "reflect/EffectModel.h"
#include "reflect/ParameterNameIndex.h"

using cgfx::ParameterNameIndex;
using cgfx::ParameterObject;
using Parameters = std::vector<std::unique_ptr<ParameterObject>>;

namespace {

// Names are Param0 up to Param(count - 1), so the name with number k stands at position k.
Parameters named(int count)
{
    Parameters parameters;
    for (int k = 0; k < count; ++k) {
        parameters.push_back(std::make_unique<ParameterObject>());
        parameters.back()->name = "Param" + std::to_string(k);
    }
    return parameters;
}

}  // namespace

TEST(ParameterNameIndex, FindsEveryNameAtItsFirstPositionSizedOnceOrGrown)
{
    // The second round passes 0 to reset, so the table is filled without being told the count.
    for (const bool sizedOnce : {true, false}) {
        SCOPED_TRACE(sizedOnce ? "sized once" : "grown while filled");
        Parameters parameters = named(1000);
        parameters.push_back(std::make_unique<ParameterObject>());
        parameters.back()->name = "Param7";  // a repeated name
        parameters.push_back(std::make_unique<ParameterObject>());  // an empty name

        ParameterNameIndex index;
        // find answers with the position plus one, which leaves 0 free to mean that the name is
        // absent.
        EXPECT_EQ(index.find(parameters, "Param0"), 0u);  // nothing indexed yet
        index.reset(sizedOnce ? parameters.size() : 0);
        // Ascending order matters for the repeated name: position 7 goes in before position 1000.
        for (std::size_t k = 0; k < parameters.size(); ++k) index.add(parameters, k);

        for (int k = 0; k < 1000; ++k)
            ASSERT_EQ(index.find(parameters, "Param" + std::to_string(k)), k + 1u) << k;
        // Position 7 gives 8; the repeat at position 1000 would have given 1001.
        EXPECT_EQ(index.find(parameters, "Param7"), 8u);
        // The empty name is the last of 1002 entries, at position 1001, so the answer equals the
        // size.
        EXPECT_EQ(index.find(parameters, ""), parameters.size());
        // Near misses: a bare prefix, one number past the last, another case, a trailing space.
        for (const char* absent : {"Param", "Param1000", "param0", "Param0 "})
            EXPECT_EQ(index.find(parameters, absent), 0u) << absent;
    }
}
