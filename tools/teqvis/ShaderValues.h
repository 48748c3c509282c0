#pragma once

#include <nlohmann/json.hpp>

class TEQShader;

// The values of a shader's parameters 1 to N by name, as JSON: a number
// for a float, [r, g, b, a] for a colour, a text for a string.
nlohmann::json valuesByName(TEQShader& shader);

// Puts back the values whose parameter still exists with the same kind;
// the others keep the effect's defaults.
void restoreValues(TEQShader& shader, const nlohmann::json& values);

// One parameter's value as JSON (null when it cannot be read).
nlohmann::json parameterValue(TEQShader& shader, int index);

// Sets one parameter from JSON of its kind (a colour takes 3 or 4
// numbers; a missing alpha keeps the current one). Returns false when the
// value is not of the parameter's kind or the shader refuses it.
bool setParameterValue(TEQShader& shader, int index, const nlohmann::json& value);
