// The state catalogue of the OpenGL layer: the pass states, the sampler
// states and the enumerant names their values may use. The tables are sorted
// at compile time, so registering them costs nothing at run time.
#include "check/OpenGLStates.h"

#include <array>

#include "check/NameTable.h"

namespace cgfx {

namespace {

// Answers whether a name belongs to the OpenGL layer and, for a state, how many elements it has.
// Three constant arrays hold pass states, sampler states and enumerants. sortedByName orders them
// under CaseBlindOrder and findByName looks them up under the same order, so a change of
// comparison has to reach both sides. The three functions at the end are the way in, and
// StateRegistry turns to them once registerOpenGL() has been called. Nothing here is written at
// run time, so no call has to come first. The four constants below are the element counts of the
// indexed pass states.
constexpr int kLights = 8, kClipPlanes = 6, kTextureUnits = 32, kProgramParameters = 256;

// The second value of a row is the element count: 0 for a state without an index, 8 for
// LightEnable, 256 for VertexEnvParameter. The index is not part of the name, so LightEnable3 is
// not found. Wrap0 to Wrap15 are the opposite case: sixteen separate states whose digits belong to
// the name, each with count 0. Alternative spellings such as DepthFunc and ZFunc are independent
// rows that nothing here ties together. The array size must equal the number of rows: a row too
// many does not compile, while a row too few compiles and leaves an entry with an empty name.
constexpr auto kPassStates = sortedByName<CaseBlindOrder>(std::array<StateRegistry::State, 238>{{
        {"VertexProgram", 0}, {"FragmentProgram", 0}, {"GeometryProgram", 0},
        {"TessellationControlProgram", 0}, {"TessellationEvaluationProgram", 0}, {"VertexShader", 0},
        {"PixelShader", 0}, {"GeometryShader", 0}, {"TessellationControlShader", 0},
        {"TessellationEvaluationShader", 0}, {"BlendEnable", 0}, {"AlphaBlendEnable", 0},
        {"BlendFunc", 0}, {"BlendFuncSeparate", 0}, {"SrcBlend", 0}, {"DestBlend", 0},
        {"BlendEquation", 0}, {"BlendOp", 0}, {"BlendEquationSeparate", 0}, {"BlendColor", 0},
        {"AlphaTestEnable", 0}, {"AlphaFunc", 0}, {"AlphaRef", 0}, {"ColorMask", 0},
        {"ColorWriteEnable", 0}, {"ColorLogicOpEnable", 0}, {"LogicOpEnable", 0}, {"LogicOp", 0},
        {"DitherEnable", 0}, {"ClearColor", 0}, {"DepthTestEnable", 0}, {"ZEnable", 0},
        {"DepthFunc", 0}, {"ZFunc", 0}, {"DepthMask", 0}, {"ZWriteEnable", 0}, {"DepthRange", 0},
        {"DepthBounds", 0}, {"DepthBoundsEnable", 0}, {"DepthClampEnable", 0}, {"DepthBias", 0},
        {"SlopScaleDepthBias", 0}, {"ClearDepth", 0}, {"StencilTestEnable", 0}, {"StencilEnable", 0},
        {"StencilFunc", 0}, {"StencilFuncSeparate", 0}, {"StencilMask", 0}, {"StencilWriteMask", 0},
        {"StencilMaskSeparate", 0}, {"StencilOp", 0}, {"StencilOpSeparate", 0}, {"StencilFail", 0},
        {"StencilZFail", 0}, {"StencilPass", 0}, {"StencilRef", 0}, {"StencilTestTwoSideEnable", 0},
        {"ClearStencil", 0}, {"CullFaceEnable", 0}, {"CullFace", 0}, {"CullMode", 0}, {"FrontFace", 0},
        {"PolygonMode", 0}, {"FillMode", 0}, {"PolygonOffset", 0}, {"PolygonOffsetFillEnable", 0},
        {"PolygonOffsetLineEnable", 0}, {"PolygonOffsetPointEnable", 0}, {"PolygonSmoothEnable", 0},
        {"PolygonStippleEnable", 0}, {"LineWidth", 0}, {"LineSmoothEnable", 0},
        {"LineStippleEnable", 0}, {"LineStipple", 0}, {"PointSize", 0}, {"PointSizeMin", 0},
        {"PointSizeMax", 0}, {"PointFadeThresholdSize", 0}, {"PointDistanceAttenuation", 0},
        {"PointSmoothEnable", 0}, {"PointSpriteEnable", 0}, {"PointSpriteCoordOrigin", 0},
        {"PointSpriteRMode", 0}, {"ShadeModel", 0}, {"ShadeMode", 0}, {"ScissorTestEnable", 0},
        {"Scissor", 0}, {"MultisampleEnable", 0}, {"MultiSampleAntialias", 0},
        {"SampleAlphaToCoverageEnable", 0}, {"SampleAlphaToOneEnable", 0}, {"SampleCoverageEnable", 0},
        {"VertexProgramPointSizeEnable", 0}, {"VertexProgramTwoSideEnable", 0}, {"AutoNormalEnable", 0},
        {"NormalizeEnable", 0}, {"RescaleNormalEnable", 0}, {"LightingEnable", 0},
        {"LightModelAmbient", 0}, {"Ambient", 0}, {"LightModelColorControl", 0},
        {"LightModelLocalViewerEnable", 0}, {"LocalViewer", 0}, {"LightModelTwoSideEnable", 0},
        {"ColorMaterial", 0}, {"ColorVertex", 0}, {"AmbientMaterialSource", 0},
        {"DiffuseMaterialSource", 0}, {"EmissiveMaterialSource", 0}, {"SpecularMaterialSource", 0},
        {"MaterialAmbient", 0}, {"MaterialDiffuse", 0}, {"MaterialSpecular", 0},
        {"MaterialEmission", 0}, {"MaterialEmissive", 0}, {"MaterialShininess", 0},
        {"MaterialPower", 0}, {"FogEnable", 0}, {"FogMode", 0}, {"FogTableMode", 0},
        {"FogVertexMode", 0}, {"FogDensity", 0}, {"FogStart", 0}, {"FogEnd", 0}, {"FogColor", 0},
        {"FogCoordSrc", 0}, {"FogDistanceMode", 0}, {"ModelViewMatrix", 0}, {"ModelViewTransform", 0},
        {"ProjectionMatrix", 0}, {"ProjectionTransform", 0}, {"TextureMatrix", 0},
        {"TextureTransform", 0}, {"ColorMatrix", 0}, {"PointScaleEnable", 0}, {"PointScale_A", 0},
        {"PointScale_B", 0}, {"PointScale_C", 0}, {"TweenFactor", 0}, {"VertexBlend", 0},
        {"IndexedVertexBlendEnable", 0}, {"MultiSampleMask", 0}, {"PatchSegments", 0},
        {"RangeFogEnable", 0}, {"SpecularEnable", 0}, {"Clipping", 0}, {"LastPixel", 0},
        {"WorldTransform", 0}, {"TextureFactor", 0}, {"LightEnable", kLights},
        {"LightAmbient", kLights}, {"LightDiffuse", kLights}, {"LightSpecular", kLights},
        {"LightPosition", kLights}, {"LightSpotDirection", kLights}, {"LightDirection", kLights},
        {"LightSpotCutoff", kLights}, {"LightSpotExponent", kLights}, {"LightFalloff", kLights},
        {"LightConstantAttenuation", kLights}, {"LightAttenuation0", kLights},
        {"LightLinearAttenuation", kLights}, {"LightAttenuation1", kLights},
        {"LightQuadraticAttenuation", kLights}, {"LightAttenuation2", kLights}, {"LightType", kLights},
        {"LightPhi", kLights}, {"LightTheta", kLights}, {"LightRange", kLights},
        {"ClipPlane", kClipPlanes}, {"ClipPlaneEnable", kClipPlanes},
        {"PointSpriteCoordReplace", kTextureUnits}, {"ColorTransform", kTextureUnits},
        {"Texture1D", kTextureUnits}, {"Texture2D", kTextureUnits}, {"Texture3D", kTextureUnits},
        {"TextureRectangle", kTextureUnits}, {"TextureCubeMap", kTextureUnits},
        {"Texture1DEnable", kTextureUnits}, {"Texture2DEnable", kTextureUnits},
        {"Texture3DEnable", kTextureUnits}, {"TextureRectangleEnable", kTextureUnits},
        {"TextureCubeMapEnable", kTextureUnits}, {"TextureEnvColor", kTextureUnits},
        {"TextureEnvMode", kTextureUnits}, {"TexGenSMode", kTextureUnits},
        {"TexGenTMode", kTextureUnits}, {"TexGenRMode", kTextureUnits}, {"TexGenQMode", kTextureUnits},
        {"TexGenSObjectPlane", kTextureUnits}, {"TexGenTObjectPlane", kTextureUnits},
        {"TexGenRObjectPlane", kTextureUnits}, {"TexGenQObjectPlane", kTextureUnits},
        {"TexGenSEyePlane", kTextureUnits}, {"TexGenTEyePlane", kTextureUnits},
        {"TexGenREyePlane", kTextureUnits}, {"TexGenQEyePlane", kTextureUnits},
        {"TexGenSEnable", kTextureUnits}, {"TexGenTEnable", kTextureUnits},
        {"TexGenREnable", kTextureUnits}, {"TexGenQEnable", kTextureUnits}, {"AlphaOp", kTextureUnits},
        {"AlphaArg0", kTextureUnits}, {"AlphaArg1", kTextureUnits}, {"AlphaArg2", kTextureUnits},
        {"ColorOp", kTextureUnits}, {"ColorArg0", kTextureUnits}, {"ColorArg1", kTextureUnits},
        {"ColorArg2", kTextureUnits}, {"ResultArg", kTextureUnits}, {"BumpEnvMat00", kTextureUnits},
        {"BumpEnvMat01", kTextureUnits}, {"BumpEnvMat10", kTextureUnits},
        {"BumpEnvMat11", kTextureUnits}, {"BumpEnvLScale", kTextureUnits},
        {"BumpEnvLOffset", kTextureUnits}, {"TexCoordIndex", kTextureUnits},
        {"TextureTransformFlags", kTextureUnits}, {"VertexEnvParameter", kProgramParameters},
        {"VertexLocalParameter", kProgramParameters}, {"FragmentEnvParameter", kProgramParameters},
        {"FragmentLocalParameter", kProgramParameters}, {"Wrap0", 0}, {"Wrap1", 0}, {"Wrap2", 0},
        {"Wrap3", 0}, {"Wrap4", 0}, {"Wrap5", 0}, {"Wrap6", 0}, {"Wrap7", 0}, {"Wrap8", 0},
        {"Wrap9", 0}, {"Wrap10", 0}, {"Wrap11", 0}, {"Wrap12", 0}, {"Wrap13", 0}, {"Wrap14", 0},
        {"Wrap15", 0},
}});

// Sampler states have a table of their own so that a name is accepted only where it applies:
// MinFilter and Texture are found here but not among the pass states, and BlendFunc is found only
// there. All 21 rows have count 0, so none of them takes an index. WrapS and AddressU, or
// MipMapLodBias and LODBias, are again separate rows. A new row may go anywhere, since the array
// is sorted afterwards, but the size must grow with it.
constexpr auto kSamplerStates = sortedByName<CaseBlindOrder>(std::array<StateRegistry::State, 21>{{
        {"WrapS", 0}, {"AddressU", 0}, {"WrapT", 0}, {"AddressV", 0}, {"WrapR", 0}, {"AddressW", 0},
        {"MinFilter", 0}, {"MagFilter", 0}, {"MipFilter", 0}, {"GenerateMipmap", 0}, {"BorderColor", 0},
        {"MipMapLodBias", 0}, {"LODBias", 0}, {"MaxAnisotropy", 0}, {"MaxMipLevel", 0},
        {"MinMipLevel", 0}, {"CompareMode", 0}, {"CompareFunc", 0}, {"DepthMode", 0},
        {"SRGBTexture", 0}, {"Texture", 0},
}});

// One flat list serves the values of pass and sampler states alike: Linear, CW and ClampToEdge sit
// side by side, and nothing records which state may take which name. The entries are bare names
// with no numeric value, so the list can tell that a word is known but not what it stands for. A
// name may also be a state, as LogicOp and Ambient are pass states and Texture is a sampler state;
// this does not clash because each table is searched separately. A name used by several states
// needs a single entry, and names must differ in more than letter case.
constexpr auto kEnumerants = sortedByName<CaseBlindOrder>(std::array<std::string_view, 186>{
        "Never", "Less", "LEqual", "LessEqual", "Equal", "Greater", "NotEqual", "GEqual",
        "GreaterEqual", "Always", "Zero", "One", "DestColor", "OneMinusDestColor", "InvDestColor",
        "SrcAlpha", "OneMinusSrcAlpha", "InvSrcAlpha", "DstAlpha", "DestAlpha", "OneMinusDstAlpha",
        "OneMinusDestAlpha", "InvDestAlpha", "SrcAlphaSaturate", "SrcAlphaSat", "SrcColor",
        "OneMinusSrcColor", "InvSrcColor", "DstColor", "OneMinusDstColor", "ConstantColor",
        "BlendFactor", "OneMinusConstantColor", "InvBlendFactor", "ConstantAlpha",
        "OneMinusConstantAlpha", "FuncAdd", "FuncSubtract", "FuncReverseSubtract", "Add", "Subtract",
        "ReverseSubtract", "RevSubtract", "Min", "Max", "LogicOp", "Front", "Back", "FrontAndBack",
        "Keep", "Replace", "Incr", "Decr", "Invert", "IncrWrap", "DecrWrap", "IncrSat", "DecrSat",
        "Clear", "And", "AndReverse", "Copy", "AndInverted", "Noop", "Xor", "Or", "Nor", "Equiv",
        "OrReverse", "CopyInverted", "OrInverted", "Nand", "Set", "CW", "CCW", "None", "Point", "Line",
        "Fill", "Solid", "Wireframe", "LowerLeft", "UpperLeft", "S", "R", "Flat", "Smooth", "Gouraud",
        "Phong", "SingleColor", "SeparateSpecular", "Emission", "Emissive", "Ambient", "Diffuse",
        "Specular", "AmbientAndDiffuse", "Material", "Color1", "Color2", "Linear", "Exp", "Exp2",
        "FragmentDepth", "FogCoord", "EyeRadial", "EyePlane", "EyePlaneAbsolute", "Modulate", "Decal",
        "Blend", "ObjectLinear", "EyeLinear", "SphereMap", "ReflectionMap", "NormalMap", "Repeat",
        "Wrap", "Clamp", "ClampToEdge", "ClampToBorder", "Border", "MirroredRepeat", "Mirror",
        "MirrorClamp", "MirrorClampToEdge", "MirrorClampToBorder", "MirrorOnce", "Nearest",
        "NearestMipMapNearest", "LinearMipMapNearest", "NearestMipMapLinear", "LinearMipMapLinear",
        "Anisotropic", "PyramidalQuad", "GaussianQuad", "CompareRToTexture", "Alpha", "Intensity",
        "Luminance", "Null", "True", "False", "Disable", "SelectArg1", "SelectArg2", "Modulate2x",
        "Modulate4x", "AddSigned", "AddSigned2x", "AddSmooth", "BlendDiffuseAlpha", "BlendTextureAlpha",
        "BlendFactorAlpha", "BlendCurrentAlpha", "DotProduct3", "MultiplyAdd", "Lerp", "Texture",
        "Current", "TFactor", "Temp", "Constant", "Count1", "Count2", "Count3", "Count4", "Projected",
        "Complement", "AlphaReplicate", "BumpEnvMap", "BumpEnvMapLuminance", "PreModulate",
        "ModulateAlpha_AddColor", "ModulateColor_AddAlpha", "ModulateInvAlpha_AddColor",
        "ModulateInvColor_AddAlpha", "BlendTextureAlphaPM", "Tweening", "BothSrcAlpha",
        "BothInvSrcAlpha", "Red", "Green", "Blue", "Spot", "Directional",
});

}  // namespace

// Returns a pointer into the constant table, or null for an unknown name. The row lives as long as
// the program and is the same one for every context, so it is not to be freed or written through;
// its handle stays at the default 0. The name in the row keeps the spelling of the table, so
// looking up "zenable" gives a row named ZEnable. That name is a view of a string literal, which
// keeps the promise in State that it is NUL-terminated.
const StateRegistry::State* findOpenGLPassState(std::string_view name)
{
    return findByName<CaseBlindOrder>(kPassStates, name);
}

// Works like findOpenGLPassState, with the same lifetime and the same null for an unknown name,
// but on the sampler table. The caller has to know which kind of state it is looking at, since
// neither function falls back on the other: "Texture" gives null as a pass state and a row here.
const StateRegistry::State* findOpenGLSamplerState(std::string_view name)
{
    return findByName<CaseBlindOrder>(kSamplerStates, name);
}

// Only the presence of the name counts, so the pointer into the list is reduced to a bool. "cw"
// and "CW" both give true. A true result does not mean that the value suits the state it is
// assigned to.
bool isOpenGLEnumerant(std::string_view name) { return findByName<CaseBlindOrder>(kEnumerants, name) != nullptr; }

}  // namespace cgfx
