#pragma once

// Effects made from source texts, the environment and scratch directories
// shared by the generation tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "ReadFile.h"
#include "ScopedEnv.h"
#include "ScopedWorkingDirectory.h"
#include "ScratchDir.h"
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
        return effect.createEffectAndBindSemantics(TEQString(""));
    }
};

namespace gentest {

using ::ScopedWorkingDirectory;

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
