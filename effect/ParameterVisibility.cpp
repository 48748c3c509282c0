// Which effect parameters a material shows: the types it can edit, less those
// bound by semantic or hidden by annotation.
#include <cstring>

#include "TEQShaderEffect.h"

namespace {

// Semantics of the parameters that the renderer feeds: never shown.
constexpr const char* hiddenSemantics[] = {
    // matrices
    "WORLD", "WORLDIT", "WORLDINVERSETRANSPOSE", "WORLDINVERSE", "WORLDI", "WORLDVIEW",
    "WORLDVIEWINVERSETRANSPOSE", "WORLDVIEWIT", "WORLDVIEWINVERSE", "WORLDVIEWI",
    "WORLDVIEWPROJECTION", "PROJECTION", "VIEW", "VIEWINVERSETRANSPOSE", "VIEWIT", "VIEWI",
    "VIEWINVERSE",
    // lights
    "POSITION", "DIRECTION", "LIGHTPOS", "LIGHTDIR", "LIGHTCOLOR", "LIGHTSPECULARCOLOR",
    "INTENSITYANDSPOT",
    // bound nowhere
    "SPOT", "INTENSITY",
    // global ambient colour
    "GLOBALAMBIENTCOLOR",
};

// Descriptive parameters and the tangent flag.
constexpr const char* hiddenNames[] = {"Category", "keywords", "description", "NeedTandB"};

// The types a parameter set can hold a value for.
constexpr CGtype shownTypes[] = {
    CG_FLOAT,     CG_FLOAT2,    CG_FLOAT3,    CG_FLOAT4,
    CG_SAMPLER1D, CG_SAMPLER2D, CG_SAMPLER3D, CG_SAMPLERRECT, CG_SAMPLERCUBE,
    CG_INT,       CG_BOOL,      CG_STRING,
};

template <std::size_t N>
bool isOneOf(const char* text, const char* const (&table)[N])
{
    for (const char* entry : table) {
        if (std::strcmp(text, entry) == 0) return true;
    }
    return false;
}

bool isShownType(CGtype type)
{
    for (CGtype shown : shownTypes) {
        if (type == shown) return true;
    }
    return false;
}

// The annotation named first, or the one named second when the first is absent.
CGannotation findAnnotation(CGparameter parameter, const char* first, const char* second)
{
    CGannotation annotation = cgGetNamedParameterAnnotation(parameter, first);
    if (!annotation) annotation = cgGetNamedParameterAnnotation(parameter, second);
    return annotation;
}

// Replaces output by the annotation's first float value, when it has one.
void readFloatAnnotation(CGparameter parameter, const char* first, const char* second, float& output)
{
    CGannotation annotation = findAnnotation(parameter, first, second);
    if (!annotation) return;
    int count = 0;
    const float* values = cgGetFloatAnnotationValues(annotation, &count);
    if (values && count >= 1) output = values[0];
}

void readTextAnnotation(CGparameter parameter, const char* first, const char* second, char** output)
{
    if (!output) return;
    CGannotation annotation = findAnnotation(parameter, first, second);
    if (annotation) *output = const_cast<char*>(cgGetStringAnnotationValue(annotation));
}

}  // namespace

bool TEQShaderEffect::checkParameterVisibility(CGparameter parameter, int* cgType)
{
    const char* semantic = cgGetParameterSemantic(parameter);
    if (semantic && *semantic && isOneOf(semantic, hiddenSemantics)) return false;

    const char* name = cgGetParameterName(parameter);
    if (name && isOneOf(name, hiddenNames)) return false;

    CGtype type = cgGetParameterType(parameter);
    if (cgType) *cgType = type;
    return isShownType(type);
}

int TEQShaderEffect::getParameterFloatMinMaxStep(CGparameter parameter, float& min, float& max,
                                                 float& step, char** widget, char** label)
{
    if (!_cgEffect) return -1;

    if (!parameter) {
        // The technique choice: one step per technique.
        min = 0.0f;
        max = 0.0f;
        for (CGtechnique technique = cgGetFirstTechnique(_cgEffect); technique;
             technique = cgGetNextTechnique(technique))
            max += 1.0f;
        step = 1.0f;
        return 0;
    }

    if (cgGetParameterType(parameter) == CG_BOOL) {
        min = 0.0f;
        max = 1.0f;
        step = 1.0f;
        return 1;
    }

    min = 0.0f;
    max = 1.0f;
    step = 0.1f;
    readFloatAnnotation(parameter, "UIMin", "UImin", min);
    readFloatAnnotation(parameter, "UIMax", "UImax", max);
    readFloatAnnotation(parameter, "UIStep", "UIstep", step);
    readTextAnnotation(parameter, "UIWidget", "UIwidget", widget);
    readTextAnnotation(parameter, "UIName", "UIname", label);
    return 1;
}
