// The values of a shader's parameters by name, as JSON.
#include "ShaderValues.h"

#include <TEQVisShader.h>

#include <cmath>

using nlohmann::json;

json parameterValue(TEQShader& shader, int index)
{
    switch (shader.getParameterType(index)) {
    case TEQShaderParameterFloat: {
        float value = 0;
        // The getters return 0 on success; any other result becomes JSON null, which valuesByName
        // leaves out.
        return shader.getParameterFloat(index, value) == 0 ? json(value) : json();
    }
    case TEQShaderParameterColor: {
        float r = 0, g = 0, b = 0, a = 0;
        return shader.getParameterColor(index, r, g, b, a) == 0 ? json::array({r, g, b, a}) : json();
    }
    case TEQShaderParameterString: {
        char* text = nullptr;
        if (shader.getParameterString(index, text) != 0) return json();
        // A null text that was read successfully becomes "", so the parameter still counts as
        // having a value.
        return json(text ? text : "");
    }
    default: return json();
    }
}

namespace {

// The type test must come first, because get<double>() throws on JSON that is not a number or
// boolean.
bool isFiniteNumber(const json& value) { return value.is_number() && std::isfinite(value.get<double>()); }

bool setColor(TEQShader& shader, int index, const json& value)
{
    if (!value.is_array() || value.size() < 3 || value.size() > 4) return false;
    float c[4] = {0, 0, 0, 0};
    // The current colour is read first, so that an array of three numbers leaves c[3] as it was.
    if (shader.getParameterColor(index, c[0], c[1], c[2], c[3]) != 0) return false;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (!isFiniteNumber(value[i])) return false;
        c[i] = value[i].get<float>();
    }
    // Reached only when every element has passed, so a bad third number leaves the whole colour
    // unchanged.
    return shader.setParameterColor(index, c[0], c[1], c[2], c[3]) == 0;
}

}  // namespace

bool setParameterValue(TEQShader& shader, int index, const json& value)
{
    // The shader's parameter type decides, not the JSON's: a plain number offered to a colour
    // parameter returns false.
    switch (shader.getParameterType(index)) {
    case TEQShaderParameterFloat:
        return isFiniteNumber(value) && shader.setParameterFloat(index, value.get<float>()) == 0;
    case TEQShaderParameterColor: return setColor(shader, index, value);
    case TEQShaderParameterString:
        return value.is_string() && shader.setParameterString(index, value.get<std::string>().c_str(), 0) == 0;
    default: return false;
    }
}

json valuesByName(TEQShader& shader)
{
    json values = json::object();
    for (int i = 1; i < shader.getNumParameters(); ++i) {
        const char* name = shader.getParameterName(i);
        json value = parameterValue(shader, i);
        if (name && !value.is_null()) values[name] = value;
    }
    return values;
}

void restoreValues(TEQShader& shader, const json& values)
{
    // Anything but an object, such as null when nothing was saved, restores nothing.
    if (!values.is_object()) return;
    for (const auto& [name, value] : values.items()) {
        int index = shader.getParameter(name.c_str());
        // The result is ignored on purpose of order: one refused value does not keep the rest from
        // being restored.
        if (index >= 1) setParameterValue(shader, index, value);
    }
}
