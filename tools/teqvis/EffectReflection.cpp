// What the runtime's reflection tells of an effect beyond the library's
// parameter set.
#include "EffectReflection.h"

#include <cctype>
#include <sstream>
#include <string>

namespace {

// Walks the Cg runtime's linked lists of annotations, passes and state assignments and copies what
// it finds into Inspection's plain structures. Null strings from the runtime become empty ones
// through text, so callers need not test for them. Within a pass, each state assignment goes
// either to the programs or to the ordinary states, depending on its name.
std::string text(const char* value) { return value ? value : ""; }

// Widens floats, ints and bools alike to double, so one list type holds them. A null array gives
// an empty list whatever the count says.
template <typename T>
std::vector<double> numbers(const T* values, int count)
{
    std::vector<double> result;
    for (int i = 0; values && i < count; ++i) result.push_back(static_cast<double>(values[i]));
    return result;
}

Inspection::Annotation annotationOf(CGannotation annotation)
{
    Inspection::Annotation result;
    result.name = text(cgGetAnnotationName(annotation));
    result.type = text(cgGetTypeString(cgGetAnnotationType(annotation)));
    // A string value is tried first and ends the search; even an empty one counts, because only
    // null means there is none.
    if (const char* value = cgGetStringAnnotationValue(annotation)) {
        result.text = value;
        return result;
    }
    int count = 0;
    // The typed getters are tried in turn, and one counts only if it returns both an array and a
    // positive count. When none does, the annotation keeps just its name and type.
    if (const float* floats = cgGetFloatAnnotationValues(annotation, &count); floats && count > 0)
        result.numbers = numbers(floats, count);
    else if (const int* ints = cgGetIntAnnotationValues(annotation, &count); ints && count > 0)
        result.numbers = numbers(ints, count);
    else if (const int* bools = cgGetBoolAnnotationValues(annotation, &count); bools && count > 0) {
        // The runtime hands bools over as ints, so the flag is what later tells true from the
        // number 1.
        result.numbers = numbers(bools, count);
        result.boolean = true;
    }
    return result;
}

// The domain a program state assigns, empty for other states.
std::string programDomain(const std::string& state)
{
    // Each domain has two accepted state names. The match is exact, and passesOf lists whatever
    // fails it as an ordinary state.
    if (state == "VertexProgram" || state == "VertexShader") return "vertex";
    if (state == "FragmentProgram" || state == "PixelShader") return "fragment";
    if (state == "GeometryProgram" || state == "GeometryShader") return "geometry";
    return {};
}

// "compile PROFILE ENTRY(arguments)" as the effect wrote it: the program's
// profile and entry function. Other forms leave both empty.
Inspection::Program programOf(const std::string& domain, const std::string& value)
{
    // For example, "compile vp40 mainVS(world)" gives the profile "vp40" and the entry "mainVS";
    // the arguments are dropped at the "(".
    Inspection::Program program{domain, "", ""};
    std::istringstream words(value);
    std::string keyword, profile, entry;
    if (!(words >> keyword >> profile) || keyword != "compile") return program;
    // Reading up to "(" keeps any blank before it, as in "mainVS (", so trailing space is trimmed.
    // The cast matters because isspace is undefined for negative char values.
    std::getline(words >> std::ws, entry, '(');
    while (!entry.empty() && std::isspace(static_cast<unsigned char>(entry.back()))) entry.pop_back();
    program.profile = profile;
    program.entry = entry;
    return program;
}

}  // namespace

std::vector<Inspection::Annotation> annotationsOf(CGparameter parameter)
{
    std::vector<Inspection::Annotation> annotations;
    for (CGannotation a = cgGetFirstParameterAnnotation(parameter); a; a = cgGetNextAnnotation(a))
        annotations.push_back(annotationOf(a));
    return annotations;
}

std::vector<Inspection::Pass> passesOf(CGtechnique technique)
{
    std::vector<Inspection::Pass> passes;
    for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) {
        Inspection::Pass result;
        result.name = text(cgGetPassName(pass));
        for (CGstateassignment s = cgGetFirstStateAssignment(pass); s; s = cgGetNextStateAssignment(s)) {
            std::string state = text(cgGetStateAssignmentStateName(s));
            std::string value = text(cgGetStateAssignmentValueString(s));
            // The domain doubles as the test: a non-empty one marks the assignment as a program.
            if (std::string domain = programDomain(state); !domain.empty())
                result.programs.push_back(programOf(domain, value));
            else
                result.states.push_back({state, value});
        }
        passes.push_back(std::move(result));
    }
    return passes;
}

std::string declaredTypeOf(CGparameter parameter)
{
    if (cgGetParameterType(parameter) == CG_ARRAY) {
        // Only dimension 0 is printed. A size of 0 leaves the brackets empty: "float4[]" rather
        // than "float4[0]".
        int size = cgGetArraySize(parameter, 0);
        return text(cgGetTypeString(cgGetArrayType(parameter))) + "[" + (size ? std::to_string(size) : "") + "]";
    }
    // The named type gives a struct the name the effect declared, where the plain type would say
    // only that it is a struct.
    return text(cgGetTypeString(cgGetParameterNamedType(parameter)));
}
