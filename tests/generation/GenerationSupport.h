#pragma once

// Effects made from source texts, the environment and scratch directories
// shared by the generation tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "TEQVisShader.h"

// White-box access to the effect's private steps.
class TEQShaderEffectInspector {
public:
    static bool checkParameterVisibility(TEQShaderEffect& effect, CGparameter parameter,
                                         int* cgType)
    {
        return effect.checkParameterVisibility(parameter, cgType);
    }
    static TEQShaderParameters* createEffectAndBindSemantics(TEQShaderEffect& effect)
    {
        return effect.createEffectAndBindSemantics();
    }
};

namespace gentest {

// Sets (or unsets, for a null value) an environment variable for the life of
// the object and puts the previous value back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : _name(name)
    {
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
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

// Runs in another working directory for the life of the object.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const std::filesystem::path& directory)
        : _old(std::filesystem::current_path())
    {
        std::filesystem::current_path(directory);
    }
    ~ScopedWorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(_old, ignored);
    }
    ScopedWorkingDirectory(const ScopedWorkingDirectory&) = delete;
    ScopedWorkingDirectory& operator=(const ScopedWorkingDirectory&) = delete;

private:
    std::filesystem::path _old;
};

// A fresh directory per test, removed at the end.
class ScratchDir {
public:
    ScratchDir()
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("teq-gen-") + info->test_suite_name() + "-" +
                           info->name() + "-" + std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        _path = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }
    std::string file(const std::string& name) const { return (_path / name).string(); }

    // Writes bytes to the file name (relative to the directory, "/" form).
    void write(const std::string& name, const std::string& bytes) const
    {
        std::filesystem::create_directories((_path / name).parent_path());
        std::ofstream out(_path / name, std::ios::binary);
        out << bytes;
    }

private:
    std::filesystem::path _path;
};

inline std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One unnamed effect, released at the end; the texture records its set
// held are then destroyed as the renderer would destroy them.
class EffectHolder {
public:
    EffectHolder() : _effect(TEQShaderEffect::AddList(nullptr)) {}
    explicit EffectHolder(const char* name) : _effect(TEQShaderEffect::AddList(name)) {}
    ~EffectHolder()
    {
        if (_effect) _effect->Release();
        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    }
    EffectHolder(const EffectHolder&) = delete;
    EffectHolder& operator=(const EffectHolder&) = delete;

    TEQShaderEffect* operator->() const { return _effect; }
    TEQShaderEffect& operator*() const { return *_effect; }
    TEQShaderEffect* get() const { return _effect; }

private:
    TEQShaderEffect* _effect;
};

// An effect generated from a source text (no light model unless given).
class GeneratedEffect : public EffectHolder {
public:
    explicit GeneratedEffect(const char* source, unsigned int lightModel = 0)
    {
        (*this)->setBuffer(source);
        if (lightModel) (*this)->updateLightModel(lightModel);
        _parameters = (*this)->Generate();
    }
    TEQShaderParameters* parameters() const { return _parameters; }
    CGparameter named(const char* name) const
    {
        return cgGetNamedEffectParameter(get()->_cgEffect, name);
    }

private:
    TEQShaderParameters* _parameters = nullptr;
};

// One entry of a parameter set, as the tests compare them.
struct SetEntry {
    std::string name;
    TEQShaderParameterType kind;
    std::vector<float> values;  // one float, four colour components or none
    std::optional<std::string> text;

    bool operator==(const SetEntry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const SetEntry& entry)
{
    out << entry.name << " kind " << static_cast<int>(entry.kind) << " [";
    for (float value : entry.values) out << value << " ";
    out << "]";
    if (entry.text) out << " \"" << *entry.text << "\"";
    return out;
}

// The entries 1 to N of a set, in order.
inline std::vector<SetEntry> entriesOf(TEQShaderParameters& parameters)
{
    std::vector<SetEntry> entries;
    // Index 0 is the technique.
    for (int i = 1; i < parameters.GetNumberOfParameter(); ++i) {
        SetEntry entry;
        const char* name = parameters.FindNameByIndice(i);
        entry.name = name ? name : "";
        entry.kind = parameters.GetParameterType(i);
        if (entry.kind == TEQShaderParameterFloat) {
            float value = 0;
            parameters.GetValueFloat(i, &value);
            entry.values = {value};
        } else if (entry.kind == TEQShaderParameterColor) {
            float components[4] = {};
            parameters.GetValueColor(i, components);
            entry.values.assign(components, components + 4);
        } else if (entry.kind == TEQShaderParameterString) {
            char* text = nullptr;
            parameters.GetValueString(i, &text);
            if (text) entry.text = text;
        }
        entries.push_back(entry);
    }
    return entries;
}

}  // namespace gentest
