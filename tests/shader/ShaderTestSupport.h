#pragma once

// Effects, environment and scratch directories shared by the shader and
// stream tests.

#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "ReadFile.h"
#include "ScopedEnv.h"
#include "ScratchDir.h"
#include "TEQVisShader.h"

// White-box access to the effect registry.
class TEQShaderEffectInspector {
public:
    static int registeredEffects() { return TEQShaderEffect::_sListShaderEffectName.Count(); }
};

namespace shadertest {

// Two floats, three techniques. Gloss carries UI annotations.
inline const char* const kTwoFloats = R"(
float Gloss < float UIMin = 1.0; float UIMax = 128.0; float UIStep = 0.5;
              string UIName = "Glossiness"; string UIWidget = "Slider"; > = 0.5;
float Bump = 2.0;
float4x4 WorldViewProj : WORLDVIEWPROJECTION;
technique Fast { pass P0 { } }
technique Nice { pass P0 { } }
technique Best { pass P0 { } }
)";

// One float, one colour, one texture: index 1 float, 2 colour, 3 string.
inline const char* const kFloatColorTexture = R"(
float Gloss = 0.5;
float4 Tint = { 1.0, 0.5, 0.25, 1.0 };
sampler2D DiffuseMap < string File = "wood.rgb"; >;
technique Main { pass P0 { } }
)";

// The same three parameters with the kinds of index 1 and 2 swapped, and one
// parameter more: index 1 colour, 2 float, 3 string, 4 float.
inline const char* const kKindsChanged = R"(
float4 Tint = { 0.1, 0.2, 0.3, 0.4 };
float Gloss = 0.75;
sampler2D DiffuseMap < string File = "stone.rgb"; >;
float Extra = 9.0;
technique Main { pass P0 { } }
)";

inline const char* const kDoesNotCompile = R"(
float Gloss = ;
technique Main { pass P0 { }
)";

// A name no other test uses, so that tests never meet each other's effects.
inline std::string uniqueName(const char* stem)
{
    static std::atomic<int> counter{0};
    return std::string(stem) + "#" + std::to_string(++counter);
}

// Every test leaves the registries as it found them: the shaders it made are
// gone (their effects with them) and the destroy list is processed.
class ShaderTest : public ::testing::Test {
protected:
    void SetUp() override { _effectsBefore = TEQShaderEffectInspector::registeredEffects(); }
    void TearDown() override
    {
        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        EXPECT_EQ(TEQShaderEffectInspector::registeredEffects(), _effectsBefore)
            << "a test left an effect registered";
    }

private:
    int _effectsBefore = 0;
};

// A shader given text under a name and generated; the test fails when the
// text does not compile.
inline void generate(TEQShader& shader, const char* text, const std::string& name)
{
    shader.setBuffer(text, name.c_str());
    ASSERT_TRUE(shader.Generate()) << "effect " << name << " did not generate";
}

}  // namespace shadertest
