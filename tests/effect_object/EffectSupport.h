/*
 * Forwards to the effect class's static list and lookups, so tests read and alter the live
 * registry and not a copy, and checks its count before and after each test of the fixture.
 */
#pragma once

#include <gtest/gtest.h>

#include "TEQShaderEffect.h"

// White-box access to the effect's registry.
class TEQShaderEffectInspector {
public:
    static list<TEQShaderEffectAndName>& registry() { return TEQShaderEffect::_sListShaderEffectName; }
    static TEQShaderEffectAndName* entryNamed(const char* name)
    {
        return TEQShaderEffect::GetShaderEffectByNameFromList(name);
    }
    static TEQShaderEffectAndName* entryOf(const TEQShaderEffect* effect)
    {
        return TEQShaderEffect::GetShaderEffectFromList(effect);
    }
    static void removeList(const TEQShaderEffect* effect) { TEQShaderEffect::RemoveList(effect); }
};

// Every test starts and ends with an empty registry.
class EffectRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(TEQShaderEffectInspector::registry().Count(), 0); }
    void TearDown() override
    {
        // Counts registered effects only: one made with a null name has no entry, so this check
        // does not cover it.
        EXPECT_EQ(TEQShaderEffectInspector::registry().Count(), 0)
            << "an effect outlived its last release";
    }
    static int registered() { return TEQShaderEffectInspector::registry().Count(); }
};
