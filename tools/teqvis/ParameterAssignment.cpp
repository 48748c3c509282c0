// One --set NAME=VALUE, parsed and applied to the shader's parameter.
#include "ParameterAssignment.h"

#include <TEQVisShader.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "TechniqueList.h"
#include "ToolFailure.h"

namespace {

// Splits a NAME=VALUE text and writes the value to a shader parameter. The value stays text until
// applyAssignment has looked up the parameter, whose type then decides which setter parses it. The
// technique sits at index 0 and goes through selectTechnique, which can also be called directly.
// Input that does not parse or match is reported as a UserError that quotes the option as the user
// gave it.
std::optional<float> parseFloat(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    errno = 0;
    char* end = nullptr;
    float value = std::strtof(text.c_str(), &end);
    // strtof signals overflow only through errno, which is why it is cleared first: "1e99" fails
    // here. "3x" fails because end stops at the x, and "inf" and "nan" parse but are not finite.
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::vector<float>> parseComponents(const std::string& text)
{
    std::vector<float> components;
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        auto value = parseFloat(part);
        if (!value) return std::nullopt;
        components.push_back(*value);
    }
    // getline delivers no empty last field, so without this test "1,2,3," would pass as three
    // components. An empty field in the middle, as in "1,,3", already fails in parseFloat.
    if (!text.empty() && text.back() == ',') return std::nullopt;
    // Empty text gives an empty list rather than nullopt; setColor rejects it by its size.
    return components;
}

void setFloat(TEQShader& shader, int index, const ParameterAssignment& assignment)
{
    auto value = parseFloat(assignment.value);
    if (!value)
        throw UserError("--set " + assignment.name + ": '" + assignment.value +
                        "' is not a number (the parameter is a float)");
    if (shader.setParameterFloat(index, *value) != 0)
        throw UserError("--set " + assignment.name + ": the value was refused");
}

void setColor(TEQShader& shader, int index, const ParameterAssignment& assignment)
{
    auto components = parseComponents(assignment.value);
    if (!components || components->size() < 3 || components->size() > 4)
        throw UserError("--set " + assignment.name + ": '" + assignment.value +
                        "' is not a colour r,g,b[,a] (the parameter is a colour)");
    float r, g, b, a;
    // Read for the sake of alpha: "1,0,0" on a colour whose alpha is 0.5 writes 1, 0, 0, 0.5. The
    // other three are replaced.
    if (shader.getParameterColor(index, r, g, b, a) != 0)
        throw UserError("--set " + assignment.name + ": the parameter cannot be read");
    if (components->size() == 4) a = (*components)[3];
    if (shader.setParameterColor(index, (*components)[0], (*components)[1], (*components)[2], a) != 0)
        throw UserError("--set " + assignment.name + ": the value was refused");
}

// Takes the text unparsed, so an empty value or one with commas or further equals signs is passed
// on as it stands.
void setText(TEQShader& shader, int index, const ParameterAssignment& assignment)
{
    if (shader.setParameterString(index, assignment.value.c_str(), 0) != 0)
        throw UserError("--set " + assignment.name + ": the value was refused");
}

bool isIndex(const std::string& text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // At most nine digits, so atoi in selectTechnique cannot overflow a 32-bit int. A longer run
    // of digits is looked up as a name.
    return text.size() < 10;
}

}  // namespace

ParameterAssignment parseAssignment(const std::string& text)
{
    // Splits at the first equals sign, so "a=b=c" gives the name "a" and the value "b=c". The
    // value may be empty, the name may not.
    auto equals = text.find('=');
    if (equals == std::string::npos || equals == 0)
        throw UserError("--set '" + text + "': expected NAME=VALUE");
    return {text.substr(0, equals), text.substr(equals + 1)};
}

void applyAssignment(TEQShader& shader, const ParameterAssignment& assignment)
{
    // Index 0, listed as "Technique", is the technique: its value is a
    // technique's position or name.
    const char* first = shader.getParameterName(0);
    if (first && assignment.name == first) {
        selectTechnique(shader, assignment.value, "--set " + assignment.name + "=" + assignment.value);
        return;
    }
    int index = shader.getParameter(assignment.name.c_str());
    // Index 0 is the technique, handled above, so anything below 1 counts as not found.
    if (index < 1) throw UserError("--set " + assignment.name + ": the effect has no such parameter");
    switch (shader.getParameterType(index)) {
    case TEQShaderParameterFloat: setFloat(shader, index, assignment); break;
    case TEQShaderParameterColor: setColor(shader, index, assignment); break;
    case TEQShaderParameterString: setText(shader, index, assignment); break;
    default: throw UserError("--set " + assignment.name + ": the parameter has no value");
    }
}

// Digits are taken as a position counted from 0 before any name is compared, so a technique named
// "2" cannot be chosen by that name. With three techniques the positions 0 to 2 are accepted.
void selectTechnique(TEQShader& shader, const std::string& technique, const std::string& askedAs)
{
    // askedAs lets applyAssignment have errors quote its --set; when empty they quote --technique.
    const std::string asked = askedAs.empty() ? "--technique " + technique : askedAs;
    std::vector<std::string> names = techniqueNames(shader.GetEffect());
    if (isIndex(technique)) {
        int position = std::atoi(technique.c_str());
        if (position >= static_cast<int>(names.size()))
            throw UserError(asked + ": the effect has " +
                            std::to_string(names.size()) + " technique(s)");
        shader.setParameterFloat(0, static_cast<float>(position));
        return;
    }
    for (const auto& name : names) {
        if (name == technique) {
            shader.setParameterString(0, technique.c_str(), 0);
            return;
        }
    }
    throw UserError(asked + ": the effect has no such technique");
}
