#pragma once

#include <gtest/gtest.h>

#include <map>

#include "TEQShaderParameters.h"
#include "TEQViz.h"

// White-box access to a set's private members.
class TEQShaderParametersInspector {
public:
    static int nameCount(const TEQShaderParameters& set) { return set._nameCount; }
    static int nameCapacity(const TEQShaderParameters& set) { return set._nameCapacity; }
    static char** names(const TEQShaderParameters& set) { return set._names; }
    static list<TEQShaderValue>& values(TEQShaderParameters& set) { return set._values; }
};

// A small effect compiled by the Cg runtime; its parameters give the handles
// (and the names) that parameter sets are built from.
class CompiledEffect {
public:
    explicit CompiledEffect(const char* source)
    {
        context = cgCreateContext();
        effect = cgCreateEffect(context, source, nullptr);
    }
    ~CompiledEffect()
    {
        if (effect) cgDestroyEffect(effect);
        if (context) cgDestroyContext(context);
    }
    CompiledEffect(const CompiledEffect&) = delete;
    CompiledEffect& operator=(const CompiledEffect&) = delete;

    CGparameter parameter(const char* name) const
    {
        return effect ? cgGetNamedEffectParameter(effect, name) : nullptr;
    }

    CGcontext context = nullptr;
    CGeffect effect = nullptr;
};

inline const char* const kParameterSource =
    "float gloss = 0.5;\n"
    "float4 tint = {1.0, 0.5, 0.25, 1.0};\n"
    "string diffuseMap = \"wood.png\";\n"
    "string bumpMap = \"bump.png\";\n"
    "float Gloss = 2.0;\n"
    "technique Main { pass P0 { } }\n";

// Every test starts and must end with an empty texture registry and destroy
// list: whatever a test registers has to come back through the destroy list.
// DeleteDLTexture calls are counted by id.
class TextureRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 0);
        ASSERT_EQ(TEQShaderParameters::_sListShaderTextureToDestroy.Count(), 0);
        previousHook = TEQSetDeleteDLTextureHook(&TextureRegistryTest::recordDeletion, &deleted);
    }

    void TearDown() override
    {
        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        EXPECT_EQ(TEQShaderParameters::_sListShaderTextureToDestroy.Count(), 0);
        EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 0)
            << "a texture record outlived every set that held it";
        // Leave the registry empty for the next test whatever happened here.
        while (TEQShaderParameters::_sListShaderTexture.Count() > 0) {
            TEQShaderTexture* texture = TEQShaderParameters::_sListShaderTexture[0];
            while (texture->GetCount() > 1) texture->Release();
            TEQShaderParameters::RemoveShaderTextureFromList(texture);
        }
        TEQSetDeleteDLTextureHook(previousHook, nullptr);
    }

    static void recordDeletion(int id, void* userData)
    {
        ++(*static_cast<std::map<int, int>*>(userData))[id];
    }

    static TEQShaderTexture* registered(const char* name)
    {
        return TEQShaderParameters::GetShaderTextureByNameFromList(name);
    }
    static bool onDestroyList(TEQShaderTexture* texture)
    {
        return TEQShaderParameters::_sListShaderTextureToDestroy.IndexOf(texture) >= 0;
    }

    std::map<int, int> deleted;
    TEQDeleteDLTextureHook previousHook = nullptr;
};

#define REQUIRE_EFFECT(compiled) \
    ASSERT_NE((compiled).effect, nullptr) << "the Cg runtime did not compile the test effect: " \
                                          << cgGetLastListing((compiled).context)
