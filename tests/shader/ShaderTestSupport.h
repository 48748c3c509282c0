#pragma once

// Effects, environment and scratch directories shared by the shader and
// stream tests.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <unistd.h>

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

// Sets (or unsets, for nullopt) an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<std::string> value) : _name(name)
    {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (_old)
            ::setenv(_name.c_str(), _old->c_str(), 1);
        else
            ::unsetenv(_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string _name;
    std::optional<std::string> _old;
};

// A fresh directory, removed with everything in it at the end of the scope.
class TempDir {
public:
    TempDir()
    {
        static std::atomic<int> counter{0};
        _path = std::filesystem::temp_directory_path() /
                ("teq-shader-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path write(const std::string& relative, const std::string& content) const
    {
        std::filesystem::path file = _path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::filesystem::path _path;
};

inline std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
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
