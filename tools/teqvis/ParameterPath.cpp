// The effect parameter that a path of the runtime's uniform layout names.
#include "ParameterPath.h"

#include <cctype>

namespace {

// A member step has a name and keeps index -1; an array step has an empty name and an index of 0
// or more. The empty name is what tells them apart.
struct PathStep {
    std::string member;  // empty for an array index
    int index = -1;
};

// "a.b[2].c" -> a, b, [2], c; empty when the text is not such a path.
std::vector<PathStep> splitPath(const std::string& path)
{
    std::vector<PathStep> steps;
    std::size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') {
            if (steps.empty()) return {};
            ++i;
        }
        if (i < path.size() && path[i] == '[') {
            auto close = path.find(']', i);
            // Refuses a leading index, an unclosed or empty bracket and more than eight digits;
            // the digit limit keeps std::stoi from overflowing an int.
            if (close == std::string::npos || close == i + 1 || close - i > 9 || steps.empty()) return {};
            for (auto k = i + 1; k < close; ++k)
                if (!std::isdigit(static_cast<unsigned char>(path[k]))) return {};
            steps.push_back({"", std::stoi(path.substr(i + 1, close - i - 1))});
            i = close + 1;
            continue;
        }
        auto end = path.find_first_of(".[", i);
        if (end == std::string::npos) end = path.size();
        // An empty name is no step, so "a..b" and a trailing dot as in "a." both make the whole
        // path invalid.
        if (end == i) return {};
        steps.push_back({path.substr(i, end - i), -1});
        i = end;
    }
    return steps;
}

// Follows one connection only; an unconnected parameter is its own source, and null stays null.
CGparameter source(CGparameter parameter)
{
    CGparameter connected = parameter ? cgGetConnectedParameter(parameter) : nullptr;
    return connected ? connected : parameter;
}

}  // namespace

CGparameter parameterAtPath(CGeffect effect, const std::string& path)
{
    std::vector<PathStep> steps = splitPath(path);
    if (!effect || steps.empty() || steps[0].member.empty()) return nullptr;
    CGparameter parameter = source(cgGetNamedEffectParameter(effect, steps[0].member.c_str()));
    for (std::size_t i = 1; parameter && i < steps.size(); ++i) {
        const PathStep& step = steps[i];
        parameter = step.member.empty() ? cgGetArrayParameter(parameter, step.index)
                                        : cgGetNamedStructParameter(parameter, step.member.c_str());
        // Each step goes on from the source, so the next member is looked up in the structure that
        // holds the value. A failed lookup leaves null and ends the loop.
        parameter = source(parameter);
    }
    return parameter;
}

std::string rootSemantic(CGeffect effect, const std::string& path)
{
    std::vector<PathStep> steps = splitPath(path);
    if (!effect || steps.empty()) return "";
    // The semantic comes from the effect's own parameter, not from its source: "light[0].pos"
    // gives that of "light".
    CGparameter root = cgGetNamedEffectParameter(effect, steps[0].member.c_str());
    const char* semantic = root ? cgGetParameterSemantic(root) : nullptr;
    return semantic ? semantic : "";
}

std::vector<float> currentValues(CGparameter parameter)
{
    if (!parameter) return {};
    int rows = cgGetParameterRows(parameter), columns = cgGetParameterColumns(parameter);
    // For an array, rows and columns are those of one element, so a float4x4[3] counts 4 * 4 * 3 =
    // 48. Non-numeric types have no rows and end in the empty result, as do counts above 4096.
    int count = rows * columns;
    for (int dimension = 0; dimension < cgGetArrayDimension(parameter); ++dimension)
        count *= cgGetArraySize(parameter, dimension);
    if (count <= 0 || count > 4096) return {};
    std::vector<float> values(static_cast<std::size_t>(count));
    int written = cgGetParameterValuefr(parameter, count, values.data());
    values.resize(written > 0 ? static_cast<std::size_t>(written) : 0);
    return values;
}
