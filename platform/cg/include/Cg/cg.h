#ifndef TEQ_PLATFORM_CG_H
#define TEQ_PLATFORM_CG_H

/* Our stand-in for the CgFX runtime: a complete effect front end
   (preprocessor, parser, checks) that builds the reflection the library
   reads, and a back end that translates each program of a pass to GLSL
   (cgGL.h runs it on OpenGL). Handles are opaque and checked on every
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
typedef struct _CGstate* CGstate;
typedef struct _CGprogram* CGprogram;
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
    CG_STRING = 1135,

    /* Every other type has a distinct number of ours. Each numeric base has
       a block: scalar, 2..4 vectors, then the matrices 1x1..4x4 row by row;
       the one-component vector stands apart. */
    CG_FLOAT1 = 1250,
    CG_FLOAT1x1 = 1049,
    CG_FLOAT1x2 = 1050,
    CG_FLOAT1x3 = 1051,
    CG_FLOAT1x4 = 1052,
    CG_FLOAT2x1 = 1053,
    CG_FLOAT2x2 = 1054,
    CG_FLOAT2x3 = 1055,
    CG_FLOAT2x4 = 1056,
    CG_FLOAT3x1 = 1057,
    CG_FLOAT3x2 = 1058,
    CG_FLOAT3x3 = 1059,
    CG_FLOAT3x4 = 1060,
    CG_FLOAT4x1 = 1061,
    CG_FLOAT4x2 = 1062,
    CG_FLOAT4x3 = 1063,
    CG_FLOAT4x4 = 1064,
    CG_HALF = 1070, CG_HALF2 = 1071, CG_HALF3 = 1072, CG_HALF4 = 1073,
    CG_HALF1 = 1251,
    CG_HALF1x1 = 1074,
    CG_HALF1x2 = 1075,
    CG_HALF1x3 = 1076,
    CG_HALF1x4 = 1077,
    CG_HALF2x1 = 1078,
    CG_HALF2x2 = 1079,
    CG_HALF2x3 = 1080,
    CG_HALF2x4 = 1081,
    CG_HALF3x1 = 1082,
    CG_HALF3x2 = 1083,
    CG_HALF3x3 = 1084,
    CG_HALF3x4 = 1085,
    CG_HALF4x1 = 1086,
    CG_HALF4x2 = 1087,
    CG_HALF4x3 = 1088,
    CG_HALF4x4 = 1089,
    CG_INT2 = 1094, CG_INT3 = 1095, CG_INT4 = 1096,
    CG_INT1 = 1113,
    CG_INT1x1 = 1097,
    CG_INT1x2 = 1098,
    CG_INT1x3 = 1099,
    CG_INT1x4 = 1100,
    CG_INT2x1 = 1101,
    CG_INT2x2 = 1102,
    CG_INT2x3 = 1103,
    CG_INT2x4 = 1104,
    CG_INT3x1 = 1105,
    CG_INT3x2 = 1106,
    CG_INT3x3 = 1107,
    CG_INT3x4 = 1108,
    CG_INT4x1 = 1109,
    CG_INT4x2 = 1110,
    CG_INT4x3 = 1111,
    CG_INT4x4 = 1112,
    CG_BOOL2 = 1115, CG_BOOL3 = 1116, CG_BOOL4 = 1117,
    CG_BOOL1 = 1134,
    CG_BOOL1x1 = 1118,
    CG_BOOL1x2 = 1119,
    CG_BOOL1x3 = 1120,
    CG_BOOL1x4 = 1121,
    CG_BOOL2x1 = 1122,
    CG_BOOL2x2 = 1123,
    CG_BOOL2x3 = 1124,
    CG_BOOL2x4 = 1125,
    CG_BOOL3x1 = 1126,
    CG_BOOL3x2 = 1127,
    CG_BOOL3x3 = 1128,
    CG_BOOL3x4 = 1129,
    CG_BOOL4x1 = 1130,
    CG_BOOL4x2 = 1131,
    CG_BOOL4x3 = 1132,
    CG_BOOL4x4 = 1133,
    CG_FIXED = 1140, CG_FIXED2 = 1141, CG_FIXED3 = 1142, CG_FIXED4 = 1143,
    CG_FIXED1 = 1252,
    CG_FIXED1x1 = 1144,
    CG_FIXED1x2 = 1145,
    CG_FIXED1x3 = 1146,
    CG_FIXED1x4 = 1147,
    CG_FIXED2x1 = 1148,
    CG_FIXED2x2 = 1149,
    CG_FIXED2x3 = 1150,
    CG_FIXED2x4 = 1151,
    CG_FIXED3x1 = 1152,
    CG_FIXED3x2 = 1153,
    CG_FIXED3x3 = 1154,
    CG_FIXED3x4 = 1155,
    CG_FIXED4x1 = 1156,
    CG_FIXED4x2 = 1157,
    CG_FIXED4x3 = 1158,
    CG_FIXED4x4 = 1159,
    CG_UINT = 1160, CG_UINT2 = 1161, CG_UINT3 = 1162, CG_UINT4 = 1163,
    CG_UINT1 = 1253,
    CG_UINT1x1 = 1164,
    CG_UINT1x2 = 1165,
    CG_UINT1x3 = 1166,
    CG_UINT1x4 = 1167,
    CG_UINT2x1 = 1168,
    CG_UINT2x2 = 1169,
    CG_UINT2x3 = 1170,
    CG_UINT2x4 = 1171,
    CG_UINT3x1 = 1172,
    CG_UINT3x2 = 1173,
    CG_UINT3x3 = 1174,
    CG_UINT3x4 = 1175,
    CG_UINT4x1 = 1176,
    CG_UINT4x2 = 1177,
    CG_UINT4x3 = 1178,
    CG_UINT4x4 = 1179,
    CG_DOUBLE = 1180, CG_DOUBLE2 = 1181, CG_DOUBLE3 = 1182, CG_DOUBLE4 = 1183,
    CG_DOUBLE1 = 1254,
    CG_DOUBLE1x1 = 1184,
    CG_DOUBLE1x2 = 1185,
    CG_DOUBLE1x3 = 1186,
    CG_DOUBLE1x4 = 1187,
    CG_DOUBLE2x1 = 1188,
    CG_DOUBLE2x2 = 1189,
    CG_DOUBLE2x3 = 1190,
    CG_DOUBLE2x4 = 1191,
    CG_DOUBLE3x1 = 1192,
    CG_DOUBLE3x2 = 1193,
    CG_DOUBLE3x3 = 1194,
    CG_DOUBLE3x4 = 1195,
    CG_DOUBLE4x1 = 1196,
    CG_DOUBLE4x2 = 1197,
    CG_DOUBLE4x3 = 1198,
    CG_DOUBLE4x4 = 1199,
    CG_SAMPLER1DARRAY = 1200,
    CG_SAMPLER2DARRAY = 1201,
    CG_SAMPLERCUBEARRAY = 1202,
    CG_SAMPLER2DMS = 1203,
    CG_SAMPLER2DMSARRAY = 1204,
    CG_SAMPLERBUF = 1205,
    CG_SAMPLERRBUF = 1206,
    /* User types (structs, interfaces, uniform buffer blocks) are numbered
       from CG_FIRST_USER_TYPE on, one number per type name; this last value
       makes the enumeration wide enough to hold all of them. */
    CG_USER_TYPE_LIMIT = 0x7FFFFFFF
} CGtype;

#define CG_FIRST_USER_TYPE 8192

typedef enum {
    CG_UNKNOWN = 4096,
    CG_COMPILE_MANUAL = 4114,
    CG_COMPILE_IMMEDIATE = 4115,
    CG_COMPILE_LAZY = 4116,
    /* cgGetProgramString */
    CG_PROGRAM_SOURCE = 4106,   /* the effect's Cg source */
    CG_PROGRAM_ENTRY = 4107,    /* the entry function's name */
    CG_COMPILED_PROGRAM = 4108, /* the GLSL the program was translated to */
    CG_PROGRAM_PROFILE = 4109,  /* the profile's name */
    CG_COMPILED_PROGRAM_ES = 4110, /* the program in GLSL ES 3.00 (for WebGL2) */
    /* The uniforms the compiled program reads, one line each:
       "glsl-name<TAB>parameter-path<TAB>type<TAB>array-size<TAB>sampler-unit\n"
       (type as cgGetTypeString names it; path empty when no effect
       parameter feeds it; unit -1 for non-samplers). */
    CG_PROGRAM_UNIFORMS = 4111,
    /* Its vertex inputs, one line each: "glsl-name<TAB>SEMANTIC<TAB>location\n". */
    CG_PROGRAM_ATTRIBUTES = 4112
} CGenum;

/* Profiles. Every GL profile translates to the GLSL stage of its domain;
   Direct3D profiles are known by name but never run. */
typedef enum {
    CG_PROFILE_UNKNOWN = 6145,
    CG_PROFILE_VP20 = 6146,
    CG_PROFILE_FP20 = 6147,
    CG_PROFILE_VP30 = 6148,
    CG_PROFILE_FP30 = 6149,
    CG_PROFILE_ARBVP1 = 6150,
    CG_PROFILE_ARBFP1 = 6151,
    CG_PROFILE_VP40 = 6152,
    CG_PROFILE_FP40 = 6153,
    CG_PROFILE_GLSLV = 6154,
    CG_PROFILE_GLSLF = 6155,
    CG_PROFILE_GLSLG = 6156,
    CG_PROFILE_GPU_VP = 6157, /* gp4vp */
    CG_PROFILE_GPU_FP = 6158, /* gp4fp */
    CG_PROFILE_GPU_GP = 6159, /* gp4gp */
    CG_PROFILE_GP5VP = 6160,
    CG_PROFILE_GP5FP = 6161,
    CG_PROFILE_GP5GP = 6162,
    CG_PROFILE_GP5TCP = 6163,
    CG_PROFILE_GP5TEP = 6164,
    CG_PROFILE_GLSLC = 6165, /* glslv/glslf for the latest GLSL */
    CG_PROFILE_FP30UNLIMITED = 6166,
    CG_PROFILE_FP40UNLIMITED = 6167,
    CG_PROFILE_GENERIC = 6168, /* a debug dump: never runs */
    /* Direct3D */
    CG_PROFILE_VS_1_1 = 6200,
    CG_PROFILE_VS_2_0 = 6201,
    CG_PROFILE_VS_2_X = 6202,
    CG_PROFILE_VS_3_0 = 6203,
    CG_PROFILE_VS_4_0 = 6204,
    CG_PROFILE_VS_5_0 = 6205,
    CG_PROFILE_VS_2_A = 6206,
    CG_PROFILE_VS_2_SW = 6207,
    CG_PROFILE_VS_4_1 = 6208,
    CG_PROFILE_HLSLV = 6209,
    CG_PROFILE_PS_1_1 = 6210,
    CG_PROFILE_PS_1_2 = 6211,
    CG_PROFILE_PS_1_3 = 6212,
    CG_PROFILE_PS_2_0 = 6213,
    CG_PROFILE_PS_2_X = 6214,
    CG_PROFILE_PS_3_0 = 6215,
    CG_PROFILE_PS_4_0 = 6216,
    CG_PROFILE_PS_5_0 = 6217,
    CG_PROFILE_PS_2_A = 6218,
    CG_PROFILE_PS_2_B = 6219,
    CG_PROFILE_PS_2_SW = 6224,
    CG_PROFILE_PS_4_1 = 6225,
    CG_PROFILE_HLSLF = 6226,
    CG_PROFILE_GS_4_1 = 6227,
    CG_PROFILE_GS_4_0 = 6220,
    CG_PROFILE_GS_5_0 = 6221,
    CG_PROFILE_HS_5_0 = 6222,
    CG_PROFILE_DS_5_0 = 6223
} CGprofile;

/* The stage a program runs in. */
typedef enum {
    CG_UNKNOWN_DOMAIN = 0,
    CG_FIRST_DOMAIN = 1,
    CG_VERTEX_DOMAIN = 1,
    CG_FRAGMENT_DOMAIN = 2,
    CG_GEOMETRY_DOMAIN = 3,
    CG_TESSELLATION_CONTROL_DOMAIN = 4,
    CG_TESSELLATION_EVALUATION_DOMAIN = 5
} CGdomain;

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
    CG_INVALID_ENUMERANT_ERROR = 17,
    CG_PARAMETER_IS_NOT_SHARED_ERROR = 18,
    CG_BIND_CREATES_CYCLE_ERROR = 19,
    CG_NOT_ROOT_PARAMETER_ERROR = 20,
    CG_NON_NUMERIC_PARAMETER_ERROR = 21,
    CG_INVALID_STATE_HANDLE_ERROR = 22,
    CG_INVALID_PROGRAM_HANDLE_ERROR = 23,
    CG_INVALID_PROFILE_ERROR = 24,
    CG_PROGRAM_LOAD_ERROR = 25,         /* OpenGL refused a translated program */
    CG_PROGRAM_NOT_COMPILED_ERROR = 26, /* the program could not be translated */
    CG_NO_CURRENT_GL_CONTEXT_ERROR = 27,/* a cgGL call with no current OpenGL context */
    CG_INVALID_TEXTURE_ERROR = 28,      /* a texture parameter without a GL texture */
    CG_INTERNAL_ERROR = 29              /* a fault of the runtime's own */
} CGerror;

typedef void (*CGerrorCallbackFunc)(void);

/* Contexts and errors */
CG_API CGcontext cgCreateContext(void);
CG_API void cgDestroyContext(CGcontext context);
CG_API CGbool cgIsContext(CGcontext context);
CG_API CGenum cgGetAutoCompile(CGcontext context);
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
CG_API CGcontext cgGetEffectContext(CGeffect effect);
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
CG_API int cgGetStateAssignmentIndex(CGstateassignment assignment);
CG_API CGpass cgGetNamedPass(CGtechnique technique, const char* name);
CG_API CGannotation cgGetNamedTechniqueAnnotation(CGtechnique technique, const char* name);
CG_API CGannotation cgGetNamedPassAnnotation(CGpass pass, const char* name);
/* Sampler states of a sampler parameter's sampler_state block. */
CG_API CGstateassignment cgGetFirstSamplerStateAssignment(CGparameter parameter);
CG_API CGstateassignment cgGetNamedSamplerStateAssignment(CGparameter parameter, const char* name);

/* States an application defines itself, beside those of cgGLRegisterStates:
   a pass state, an array state of `elements` entries, a sampler state. From
   then on effects of the context may assign them. */
CG_API CGstate cgCreateState(CGcontext context, const char* name, CGtype type);
CG_API CGstate cgCreateArrayState(CGcontext context, const char* name, CGtype type, int elements);
CG_API CGstate cgCreateSamplerState(CGcontext context, const char* name, CGtype type);
CG_API const char* cgGetStateName(CGstate state);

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
CG_API CGtype cgGetParameterNamedType(CGparameter parameter);
CG_API CGtype cgGetArrayType(CGparameter parameter);
CG_API int cgGetArrayDimension(CGparameter parameter);
CG_API const char* cgGetStringParameterValue(CGparameter parameter);
/* The current values of a numeric parameter, array or struct (every
   component, row by row); returns the number written, at most n. */
CG_API int cgGetParameterValuefr(CGparameter parameter, int n, float* values);
CG_API CGeffect cgGetParameterEffect(CGparameter parameter);
CG_API CGcontext cgGetParameterContext(CGparameter parameter);
CG_API const char* cgGetTypeString(CGtype type);
CG_API CGtype cgGetType(const char* name);
CG_API CGtype cgGetUserTypeParent(CGeffect effect, CGtype type);
CG_API CGbool cgIsInterfaceType(CGeffect effect, CGtype type);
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

/* Values. Setters change a parameter's current value (readers such as
   cgGetParameterValuefr and cgGLGetParameterNf see it). Components are
   given row by row unless the name ends in c (column by column). A setter
   that gives fewer components than the parameter has leaves the rest as
   they were; a non-numeric parameter or a null pointer raise an error and
   change nothing. Int and bool parameters store the value converted. */
CG_API void cgSetParameter1f(CGparameter parameter, float x);
CG_API void cgSetParameter1d(CGparameter parameter, double x);
CG_API void cgSetParameter1i(CGparameter parameter, int x);
CG_API void cgSetParameter2f(CGparameter parameter, float x, float y);
CG_API void cgSetParameter2d(CGparameter parameter, double x, double y);
CG_API void cgSetParameter2i(CGparameter parameter, int x, int y);
CG_API void cgSetParameter3f(CGparameter parameter, float x, float y, float z);
CG_API void cgSetParameter3d(CGparameter parameter, double x, double y, double z);
CG_API void cgSetParameter3i(CGparameter parameter, int x, int y, int z);
CG_API void cgSetParameter4f(CGparameter parameter, float x, float y, float z, float w);
CG_API void cgSetParameter4d(CGparameter parameter, double x, double y, double z, double w);
CG_API void cgSetParameter4i(CGparameter parameter, int x, int y, int z, int w);
CG_API void cgSetParameter1fv(CGparameter parameter, const float* v);
CG_API void cgSetParameter2fv(CGparameter parameter, const float* v);
CG_API void cgSetParameter3fv(CGparameter parameter, const float* v);
CG_API void cgSetParameter4fv(CGparameter parameter, const float* v);
CG_API void cgSetParameter1dv(CGparameter parameter, const double* v);
CG_API void cgSetParameter2dv(CGparameter parameter, const double* v);
CG_API void cgSetParameter3dv(CGparameter parameter, const double* v);
CG_API void cgSetParameter4dv(CGparameter parameter, const double* v);
CG_API void cgSetParameter1iv(CGparameter parameter, const int* v);
CG_API void cgSetParameter2iv(CGparameter parameter, const int* v);
CG_API void cgSetParameter3iv(CGparameter parameter, const int* v);
CG_API void cgSetParameter4iv(CGparameter parameter, const int* v);
/* Every component of a numeric parameter, array or struct (n values). */
CG_API void cgSetParameterValuefr(CGparameter parameter, int n, const float* values);
CG_API void cgSetParameterValuefc(CGparameter parameter, int n, const float* values);
CG_API void cgSetParameterValuedr(CGparameter parameter, int n, const double* values);
CG_API void cgSetParameterValuedc(CGparameter parameter, int n, const double* values);
CG_API void cgSetParameterValueir(CGparameter parameter, int n, const int* values);
CG_API void cgSetParameterValueic(CGparameter parameter, int n, const int* values);
/* Current values; return the number written, at most n. */
CG_API int cgGetParameterValuefc(CGparameter parameter, int n, float* values);
CG_API int cgGetParameterValuedr(CGparameter parameter, int n, double* values);
CG_API int cgGetParameterValuedc(CGparameter parameter, int n, double* values);
CG_API int cgGetParameterValueir(CGparameter parameter, int n, int* values);
CG_API int cgGetParameterValueic(CGparameter parameter, int n, int* values);
CG_API void cgSetMatrixParameterfr(CGparameter parameter, const float* matrix);
CG_API void cgSetMatrixParameterfc(CGparameter parameter, const float* matrix);
CG_API void cgSetMatrixParameterdr(CGparameter parameter, const double* matrix);
CG_API void cgSetMatrixParameterdc(CGparameter parameter, const double* matrix);
CG_API void cgSetStringParameterValue(CGparameter parameter, const char* value);
/* Sizes an unsized array parameter (an effect's `T a[]` or a created one). */
CG_API void cgSetArraySize(CGparameter parameter, int size);

/* Programs: the `compile` expressions of a pass, one per domain. */
CG_API CGprogram cgGetPassProgram(CGpass pass, CGdomain domain);
CG_API void cgCompileProgram(CGprogram program);
CG_API CGbool cgIsProgramCompiled(CGprogram program);
CG_API CGbool cgIsProgram(CGprogram program);
CG_API const char* cgGetProgramString(CGprogram program, CGenum which);
CG_API CGprofile cgGetProgramProfile(CGprogram program);
CG_API CGdomain cgGetProgramDomain(CGprogram program);
CG_API const char* cgGetProfileString(CGprofile profile);
CG_API CGprofile cgGetProfile(const char* name);
CG_API CGdomain cgGetProfileDomain(CGprofile profile);

/* Techniques and passes. cgValidateTechnique translates and links every
   program of the technique on the current OpenGL context; on failure the
   context's listing (cgGetLastListing) says why. cgSetPassState binds the
   pass's programs, uploads the current values and applies its states;
   cgResetPassState puts back what the pass changed. */
CG_API CGbool cgValidateTechnique(CGtechnique technique);
CG_API CGbool cgIsTechniqueValidated(CGtechnique technique);
CG_API CGeffect cgGetTechniqueEffect(CGtechnique technique);
CG_API CGtechnique cgGetPassTechnique(CGpass pass);
CG_API void cgSetPassState(CGpass pass);
CG_API void cgResetPassState(CGpass pass);

#ifdef __cplusplus
}
#endif

#endif
