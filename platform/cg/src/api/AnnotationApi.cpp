// Annotations of parameters, techniques and passes.
#include "api/ApiSupport.h"

using namespace cgfx;

namespace {

// An empty list gives null without raising an error, so a caller can tell "no annotations" from a
// bad handle, for which the lookup has already raised one.
CGannotation first(const std::vector<std::unique_ptr<AnnotationObject>>& list)
{
    return list.empty() ? nullptr : handleOf<CGannotation>(list.front().get());
}

CGannotation named(const std::vector<std::unique_ptr<AnnotationObject>>& list, const char* name)
{
    // A null name is an error, while a name that is merely absent returns null quietly.
    if (!name) {
        raiseError(CG_INVALID_PARAMETER_ERROR);
        return nullptr;
    }
    // The comparison is exact, case included, and the first match in list order wins if a name
    // occurs twice.
    for (const auto& a : list)
        if (a->name == name) return handleOf<CGannotation>(a.get());
    return nullptr;
}

// Shared body of the typed value getters: `pick` chooses which of the annotation's vectors to
// read. The result points into that vector, so the caller must not free it or use it after the
// annotation is gone.
template <typename T>
const T* values(CGannotation annotation, int* count, const std::vector<T>& (*pick)(const AnnotationObject&))
{
    AnnotationObject* a = lookupAnnotation(annotation);
    // The annotation is looked up first, so a bad handle together with a null count raises the
    // handle error alone and not a second one.
    if (!count) {
        if (a) raiseError(CG_INVALID_POINTER_ERROR);
        return nullptr;
    }
    *count = 0;
    // The count is already zero here, so a caller that ignores the null result still loops over
    // nothing.
    if (!a) return nullptr;
    const std::vector<T>& v = pick(*a);
    // Asking for floats of an annotation that holds none ends here: null, a count of 0 and no
    // error.
    if (v.empty()) return nullptr;
    *count = static_cast<int>(v.size());
    return v.data();
}

}  // namespace

extern "C" {

CG_API CGannotation cgGetFirstParameterAnnotation(CGparameter parameter)
{
    ParameterObject* p = lookupParameter(parameter);
    return p ? first(p->annotations) : nullptr;
}

CG_API CGannotation cgGetFirstTechniqueAnnotation(CGtechnique technique)
{
    TechniqueObject* t = lookupTechnique(technique);
    return t ? first(t->annotations) : nullptr;
}

CG_API CGannotation cgGetFirstPassAnnotation(CGpass pass)
{
    PassObject* p = lookupPass(pass);
    return p ? first(p->annotations) : nullptr;
}

CG_API CGannotation cgGetNextAnnotation(CGannotation annotation)
{
    AnnotationObject* a = lookupAnnotation(annotation);
    return a ? handleOf<CGannotation>(a->next) : nullptr;
}

CG_API CGannotation cgGetNamedParameterAnnotation(CGparameter parameter, const char* name)
{
    ParameterObject* p = lookupParameter(parameter);
    return p ? named(p->annotations, name) : nullptr;
}

CG_API CGannotation cgGetNamedTechniqueAnnotation(CGtechnique technique, const char* name)
{
    TechniqueObject* t = lookupTechnique(technique);
    return t ? named(t->annotations, name) : nullptr;
}

CG_API CGannotation cgGetNamedPassAnnotation(CGpass pass, const char* name)
{
    PassObject* p = lookupPass(pass);
    return p ? named(p->annotations, name) : nullptr;
}

CG_API const char* cgGetAnnotationName(CGannotation annotation)
{
    AnnotationObject* a = lookupAnnotation(annotation);
    return a ? a->name.c_str() : nullptr;
}

CG_API CGtype cgGetAnnotationType(CGannotation annotation)
{
    AnnotationObject* a = lookupAnnotation(annotation);
    return a ? a->type : CG_UNKNOWN_TYPE;
}

CG_API const char* cgGetStringAnnotationValue(CGannotation annotation)
{
    AnnotationObject* a = lookupAnnotation(annotation);
    // The flag separates an annotation holding an empty string, which returns "", from one that
    // holds no string, which returns null.
    return a && a->hasString ? a->text.c_str() : nullptr;
}

CG_API const float* cgGetFloatAnnotationValues(CGannotation annotation, int* count)
{
    return values<float>(annotation, count, [](const AnnotationObject& a) -> const std::vector<float>& { return a.floats; });
}

CG_API const int* cgGetIntAnnotationValues(CGannotation annotation, int* count)
{
    return values<int>(annotation, count, [](const AnnotationObject& a) -> const std::vector<int>& { return a.ints; });
}

CG_API const int* cgGetBoolAnnotationValues(CGannotation annotation, int* count)
{
    // Booleans are kept as ints, so the pointer can be handed out directly without a converted
    // copy.
    return values<int>(annotation, count, [](const AnnotationObject& a) -> const std::vector<int>& { return a.bools; });
}

}  // extern "C"
