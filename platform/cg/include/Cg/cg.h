#ifndef TEQ_PLATFORM_CG_H
#define TEQ_PLATFORM_CG_H

/* Our stand-in for the CgFX runtime: a complete effect front end
   (preprocessor, parser, checks) that builds the reflection the library
   reads. It compiles no GPU code. Handles are opaque and checked on every
   call: a null, foreign or destroyed handle yields null or 0 and raises an
   error through the error callback. */

#if defined(_WIN32)
#  define CG_API __declspec(dllexport)
#else
#  define CG_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct _CGcontext* CGcontext;
typedef struct _CGeffect* CGeffect;
typedef struct _CGtechnique* CGtechnique;
typedef struct _CGpass* CGpass;
typedef struct _CGparameter* CGparameter;
typedef struct _CGannotation* CGannotation;
typedef struct _CGstateassignment* CGstateassignment;
typedef int CGbool;

#define CG_FALSE 0
#define CG_TRUE 1

typedef enum {
    CG_UNKNOWN_TYPE = 0,
    CG_STRUCT = 1,
    CG_ARRAY = 2,
    CG_TYPELESS_STRUCT = 3,
    CG_INTERFACE_TYPE = 4,
    CG_TEXTURE = 5,
    CG_SAMPLER = 6,
    CG_PROGRAM_TYPE = 7,
    CG_VERTEXSHADER_TYPE = 8,
    CG_PIXELSHADER_TYPE = 9,
    CG_BUFFER_TYPE = 10,

    CG_FLOAT = 1045,
    CG_FLOAT2 = 1046,
    CG_FLOAT3 = 1047,
    CG_FLOAT4 = 1048,
    CG_SAMPLER1D = 1065,
    CG_SAMPLER2D = 1066,
    CG_SAMPLER3D = 1067,
    CG_SAMPLERRECT = 1068,
    CG_SAMPLERCUBE = 1069,
    CG_INT = 1093,
    CG_BOOL = 1114,
    CG_STRING = 1135
    /* Every other type (float1, half/fixed and their vectors, int and bool
       vectors, matrices, further samplers, ...) has a distinct number of
       ours; see cgGetTypeString. User types (structs, interfaces) are
       numbered from CG_FIRST_USER_TYPE on. */
} CGtype;

#define CG_FIRST_USER_TYPE 8192

typedef enum {
    CG_UNKNOWN = 4096,
    CG_COMPILE_MANUAL = 4114,
    CG_COMPILE_IMMEDIATE = 4115,
    CG_COMPILE_LAZY = 4116
} CGenum;

typedef enum {
    CG_NO_ERROR = 0,
    CG_COMPILER_ERROR = 1,
    CG_INVALID_PARAMETER_ERROR = 2,
    CG_INVALID_CONTEXT_HANDLE_ERROR = 3,
    CG_INVALID_EFFECT_HANDLE_ERROR = 4,
    CG_INVALID_TECHNIQUE_HANDLE_ERROR = 5,
    CG_INVALID_PASS_HANDLE_ERROR = 6,
    CG_INVALID_PARAM_HANDLE_ERROR = 7,
    CG_INVALID_ANNOTATION_HANDLE_ERROR = 8,
    CG_INVALID_STATE_ASSIGNMENT_HANDLE_ERROR = 9,
    CG_INVALID_VALUE_TYPE_ERROR = 10,
    CG_ARRAY_PARAM_ERROR = 11,
    CG_INVALID_DIMENSION_ERROR = 12,
    CG_OUT_OF_ARRAY_BOUNDS_ERROR = 13,
    CG_PARAMETERS_DO_NOT_MATCH_ERROR = 14,
    CG_INVALID_POINTER_ERROR = 15,
    CG_MEMORY_ALLOC_ERROR = 16,
    CG_INVALID_ENUMERANT_ERROR = 17
} CGerror;

typedef void (*CGerrorCallbackFunc)(void);

/* Contexts and errors */
CG_API CGcontext cgCreateContext(void);
CG_API void cgDestroyContext(CGcontext context);
CG_API CGbool cgIsContext(CGcontext context);
CG_API void cgSetAutoCompile(CGcontext context, CGenum mode);
CG_API void cgSetErrorCallback(CGerrorCallbackFunc callback);
CG_API CGerrorCallbackFunc cgGetErrorCallback(void);
CG_API CGerror cgGetError(void);
CG_API const char* cgGetErrorString(CGerror error);
CG_API const char* cgGetLastListing(CGcontext context);

/* Effects */
CG_API CGeffect cgCreateEffect(CGcontext context, const char* source, const char** args);
CG_API CGeffect cgCreateEffectFromFile(CGcontext context, const char* path, const char** args);
CG_API void cgDestroyEffect(CGeffect effect);
CG_API CGbool cgIsEffect(CGeffect effect);

/* Techniques, passes, state assignments */
CG_API CGtechnique cgGetFirstTechnique(CGeffect effect);
CG_API CGtechnique cgGetNextTechnique(CGtechnique technique);
CG_API CGtechnique cgGetNamedTechnique(CGeffect effect, const char* name);
CG_API const char* cgGetTechniqueName(CGtechnique technique);
CG_API CGpass cgGetFirstPass(CGtechnique technique);
CG_API CGpass cgGetNextPass(CGpass pass);
CG_API const char* cgGetPassName(CGpass pass);
CG_API CGstateassignment cgGetFirstStateAssignment(CGpass pass);
CG_API CGstateassignment cgGetNextStateAssignment(CGstateassignment assignment);
/* The state's name as written (with its index, e.g. "LightPosition[0]")
   and its value as source text. */
CG_API const char* cgGetStateAssignmentStateName(CGstateassignment assignment);
CG_API const char* cgGetStateAssignmentValueString(CGstateassignment assignment);

/* Parameters */
CG_API CGparameter cgGetFirstEffectParameter(CGeffect effect);
CG_API CGparameter cgGetNextParameter(CGparameter parameter);
CG_API CGparameter cgGetNamedEffectParameter(CGeffect effect, const char* name);
CG_API const char* cgGetParameterName(CGparameter parameter);
CG_API const char* cgGetParameterSemantic(CGparameter parameter);
CG_API CGtype cgGetParameterType(CGparameter parameter);
CG_API int cgGetParameterRows(CGparameter parameter);
CG_API int cgGetParameterColumns(CGparameter parameter);
CG_API int cgGetArraySize(CGparameter parameter, int dimension);
CG_API const char* cgGetTypeString(CGtype type);
CG_API CGtype cgGetNamedUserType(CGeffect effect, const char* name);
CG_API int cgGetNumUserTypes(CGeffect effect);
CG_API CGtype cgGetUserType(CGeffect effect, int index);

CG_API CGparameter cgCreateParameter(CGcontext context, CGtype type);
CG_API CGparameter cgCreateParameterArray(CGcontext context, CGtype type, int length);
CG_API CGparameter cgGetNamedStructParameter(CGparameter parameter, const char* name);
CG_API CGparameter cgGetFirstStructParameter(CGparameter parameter);
CG_API CGparameter cgGetArrayParameter(CGparameter parameter, int index);
CG_API void cgConnectParameter(CGparameter from, CGparameter to);
CG_API CGparameter cgGetConnectedParameter(CGparameter parameter);
CG_API void cgDestroyParameter(CGparameter parameter);

/* Annotations */
CG_API CGannotation cgGetFirstParameterAnnotation(CGparameter parameter);
CG_API CGannotation cgGetFirstTechniqueAnnotation(CGtechnique technique);
CG_API CGannotation cgGetFirstPassAnnotation(CGpass pass);
CG_API CGannotation cgGetNextAnnotation(CGannotation annotation);
CG_API CGannotation cgGetNamedParameterAnnotation(CGparameter parameter, const char* name);
CG_API const char* cgGetAnnotationName(CGannotation annotation);
CG_API CGtype cgGetAnnotationType(CGannotation annotation);
CG_API const char* cgGetStringAnnotationValue(CGannotation annotation);
CG_API const float* cgGetFloatAnnotationValues(CGannotation annotation, int* count);
CG_API const int* cgGetIntAnnotationValues(CGannotation annotation, int* count);
CG_API const int* cgGetBoolAnnotationValues(CGannotation annotation, int* count);

#ifdef __cplusplus
}
#endif

#endif
