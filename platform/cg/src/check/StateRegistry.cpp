#include "check/StateRegistry.h"

#include <cctype>

namespace cgfx {

std::string StateRegistry::lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void StateRegistry::addPassState(std::string_view name, int elements)
{
    State& s = _pass[lower(name)];
    s.name = std::string(name);
    s.elements = elements;
}

void StateRegistry::addSamplerState(std::string_view name, int elements)
{
    State& s = _sampler[lower(name)];
    s.name = std::string(name);
    s.elements = elements;
}

void StateRegistry::addEnumerant(std::string_view name) { _enumerants.insert(lower(name)); }

const StateRegistry::State* StateRegistry::findPassState(std::string_view name) const
{
    const std::string key = lower(name);
    auto it = _pass.find(key);
    if (it != _pass.end()) return &it->second;
    if (_openGL) {
        auto gl = _openGL->_pass.find(key);
        if (gl != _openGL->_pass.end()) return &gl->second;
    }
    return nullptr;
}

const StateRegistry::State* StateRegistry::findSamplerState(std::string_view name) const
{
    const std::string key = lower(name);
    auto it = _sampler.find(key);
    if (it != _sampler.end()) return &it->second;
    if (_openGL) {
        auto gl = _openGL->_sampler.find(key);
        if (gl != _openGL->_sampler.end()) return &gl->second;
    }
    return nullptr;
}

bool StateRegistry::isEnumerant(std::string_view name) const
{
    const std::string key = lower(name);
    return _enumerants.count(key) != 0 || (_openGL && _openGL->_enumerants.count(key) != 0);
}

void StateRegistry::registerOpenGL()
{
    // The catalogue is built once and shared by every context.
    static const StateRegistry catalogue = [] {
        StateRegistry r;
        r.fillOpenGL();
        return r;
    }();
    _enabled = true;
    _openGL = &catalogue;
}

void StateRegistry::fillOpenGL()
{
    _enabled = true;
    constexpr int kLights = 8, kClipPlanes = 6, kTextureUnits = 32, kProgramParameters = 256;
    for (const char* s :
         {"VertexProgram", "FragmentProgram", "GeometryProgram", "TessellationControlProgram",
          "TessellationEvaluationProgram", "VertexShader", "PixelShader", "GeometryShader",
          "TessellationControlShader", "TessellationEvaluationShader",
          // blending, alpha test, colour output
          "BlendEnable", "AlphaBlendEnable", "BlendFunc", "BlendFuncSeparate", "SrcBlend",
          "DestBlend", "BlendEquation", "BlendOp", "BlendEquationSeparate", "BlendColor",
          "AlphaTestEnable", "AlphaFunc", "AlphaRef", "ColorMask", "ColorWriteEnable",
          "ColorLogicOpEnable", "LogicOpEnable", "LogicOp", "DitherEnable", "ClearColor",
          // depth and stencil
          "DepthTestEnable", "ZEnable", "DepthFunc", "ZFunc", "DepthMask", "ZWriteEnable",
          "DepthRange", "DepthBounds", "DepthBoundsEnable", "DepthClampEnable", "DepthBias",
          "SlopScaleDepthBias", "ClearDepth", "StencilTestEnable", "StencilEnable",
          "StencilFunc", "StencilFuncSeparate", "StencilMask", "StencilWriteMask",
          "StencilMaskSeparate", "StencilOp", "StencilOpSeparate", "StencilFail",
          "StencilZFail", "StencilPass", "StencilRef", "StencilTestTwoSideEnable",
          "ClearStencil",
          // rasterisation and primitives
          "CullFaceEnable", "CullFace", "CullMode", "FrontFace", "PolygonMode", "FillMode",
          "PolygonOffset", "PolygonOffsetFillEnable", "PolygonOffsetLineEnable",
          "PolygonOffsetPointEnable", "PolygonSmoothEnable", "PolygonStippleEnable",
          "LineWidth", "LineSmoothEnable", "LineStippleEnable", "LineStipple", "PointSize",
          "PointSizeMin", "PointSizeMax", "PointFadeThresholdSize", "PointDistanceAttenuation",
          "PointSmoothEnable", "PointSpriteEnable", "PointSpriteCoordOrigin",
          "PointSpriteRMode", "ShadeModel", "ShadeMode", "ScissorTestEnable", "Scissor",
          "MultisampleEnable", "MultiSampleAntialias", "SampleAlphaToCoverageEnable",
          "SampleAlphaToOneEnable", "SampleCoverageEnable", "VertexProgramPointSizeEnable",
          "VertexProgramTwoSideEnable", "AutoNormalEnable", "NormalizeEnable",
          "RescaleNormalEnable",
          // fixed-function lighting and material
          "LightingEnable", "LightModelAmbient", "Ambient", "LightModelColorControl",
          "LightModelLocalViewerEnable", "LocalViewer", "LightModelTwoSideEnable",
          "ColorMaterial", "ColorVertex", "AmbientMaterialSource", "DiffuseMaterialSource",
          "EmissiveMaterialSource", "SpecularMaterialSource", "MaterialAmbient",
          "MaterialDiffuse", "MaterialSpecular", "MaterialEmission", "MaterialEmissive",
          "MaterialShininess", "MaterialPower",
          // fog
          "FogEnable", "FogMode", "FogTableMode", "FogVertexMode", "FogDensity", "FogStart",
          "FogEnd", "FogColor", "FogCoordSrc", "FogDistanceMode",
          // matrices
          "ModelViewMatrix", "ModelViewTransform", "ProjectionMatrix", "ProjectionTransform",
          "TextureMatrix", "TextureTransform", "ColorMatrix",
          // Direct3D spellings the OpenGL layer knows as well
          "PointScaleEnable", "PointScale_A", "PointScale_B", "PointScale_C", "TweenFactor",
          "VertexBlend", "IndexedVertexBlendEnable", "MultiSampleMask", "PatchSegments",
          "RangeFogEnable", "SpecularEnable", "Clipping", "LastPixel", "WorldTransform",
          "TextureFactor"})
        addPassState(s);
    for (const char* s :
         {"LightEnable", "LightAmbient", "LightDiffuse", "LightSpecular", "LightPosition",
          "LightSpotDirection", "LightDirection", "LightSpotCutoff", "LightSpotExponent",
          "LightFalloff", "LightConstantAttenuation", "LightAttenuation0",
          "LightLinearAttenuation", "LightAttenuation1", "LightQuadraticAttenuation",
          "LightAttenuation2", "LightType", "LightPhi", "LightTheta", "LightRange"})
        addPassState(s, kLights);
    for (const char* s : {"ClipPlane", "ClipPlaneEnable"}) addPassState(s, kClipPlanes);
    for (const char* s :
         {"PointSpriteCoordReplace", "ColorTransform", "Texture1D", "Texture2D", "Texture3D",
          "TextureRectangle", "TextureCubeMap", "Texture1DEnable", "Texture2DEnable",
          "Texture3DEnable", "TextureRectangleEnable", "TextureCubeMapEnable", "TextureEnvColor",
          "TextureEnvMode", "TexGenSMode", "TexGenTMode", "TexGenRMode", "TexGenQMode",
          "TexGenSObjectPlane", "TexGenTObjectPlane", "TexGenRObjectPlane", "TexGenQObjectPlane",
          "TexGenSEyePlane", "TexGenTEyePlane", "TexGenREyePlane", "TexGenQEyePlane",
          "TexGenSEnable", "TexGenTEnable", "TexGenREnable", "TexGenQEnable", "AlphaOp",
          "AlphaArg0", "AlphaArg1", "AlphaArg2", "ColorOp", "ColorArg0", "ColorArg1",
          "ColorArg2", "ResultArg", "BumpEnvMat00", "BumpEnvMat01", "BumpEnvMat10",
          "BumpEnvMat11", "BumpEnvLScale", "BumpEnvLOffset", "TexCoordIndex",
          "TextureTransformFlags"})
        addPassState(s, kTextureUnits);
    for (int i = 0; i < 16; ++i) addPassState("Wrap" + std::to_string(i));
    for (const char* s : {"VertexEnvParameter", "VertexLocalParameter", "FragmentEnvParameter",
                          "FragmentLocalParameter"})
        addPassState(s, kProgramParameters);

    for (const char* s :
         {"WrapS", "AddressU", "WrapT", "AddressV", "WrapR", "AddressW", "MinFilter", "MagFilter",
          "MipFilter", "GenerateMipmap", "BorderColor", "MipMapLodBias", "LODBias",
          "MaxAnisotropy", "MaxMipLevel", "MinMipLevel", "CompareMode", "CompareFunc",
          "DepthMode", "SRGBTexture", "Texture"})
        addSamplerState(s);

    for (const char* e :
         {// comparison functions
          "Never", "Less", "LEqual", "LessEqual", "Equal", "Greater", "NotEqual", "GEqual",
          "GreaterEqual", "Always",
          // blend factors
          "Zero", "One", "DestColor", "OneMinusDestColor", "InvDestColor", "SrcAlpha",
          "OneMinusSrcAlpha", "InvSrcAlpha", "DstAlpha", "DestAlpha", "OneMinusDstAlpha",
          "OneMinusDestAlpha", "InvDestAlpha", "SrcAlphaSaturate", "SrcAlphaSat", "SrcColor",
          "OneMinusSrcColor", "InvSrcColor", "DstColor", "OneMinusDstColor", "ConstantColor",
          "BlendFactor", "OneMinusConstantColor", "InvBlendFactor", "ConstantAlpha",
          "OneMinusConstantAlpha",
          // blend equations
          "FuncAdd", "FuncSubtract", "FuncReverseSubtract", "Add", "Subtract",
          "ReverseSubtract", "RevSubtract", "Min", "Max", "LogicOp",
          // faces, stencil and logic operations
          "Front", "Back", "FrontAndBack", "Keep", "Replace", "Incr", "Decr", "Invert",
          "IncrWrap", "DecrWrap", "IncrSat", "DecrSat", "Clear", "And", "AndReverse", "Copy",
          "AndInverted", "Noop", "Xor", "Or", "Nor", "Equiv", "OrReverse", "CopyInverted",
          "OrInverted", "Nand", "Set",
          // rasterisation
          "CW", "CCW", "None", "Point", "Line", "Fill", "Solid", "Wireframe", "LowerLeft",
          "UpperLeft", "S", "R", "Flat", "Smooth", "Gouraud", "Phong",
          // lighting, material, fog
          "SingleColor", "SeparateSpecular", "Emission", "Emissive", "Ambient", "Diffuse",
          "Specular", "AmbientAndDiffuse", "Material", "Color1", "Color2", "Linear", "Exp",
          "Exp2", "FragmentDepth", "FogCoord", "EyeRadial", "EyePlane", "EyePlaneAbsolute",
          // texturing
          "Modulate", "Decal", "Blend", "ObjectLinear", "EyeLinear", "SphereMap",
          "ReflectionMap", "NormalMap", "Repeat", "Wrap", "Clamp", "ClampToEdge",
          "ClampToBorder", "Border", "MirroredRepeat", "Mirror", "MirrorClamp",
          "MirrorClampToEdge", "MirrorClampToBorder", "MirrorOnce", "Nearest",
          "NearestMipMapNearest", "LinearMipMapNearest", "NearestMipMapLinear",
          "LinearMipMapLinear", "Anisotropic", "PyramidalQuad", "GaussianQuad",
          "CompareRToTexture", "Alpha", "Intensity", "Luminance",
          // programs and booleans
          "Null", "True", "False",
          // Direct3D texture stage values, accepted as opaque names
          "Disable", "SelectArg1", "SelectArg2", "Modulate2x", "Modulate4x", "AddSigned",
          "AddSigned2x", "AddSmooth", "BlendDiffuseAlpha", "BlendTextureAlpha",
          "BlendFactorAlpha", "BlendCurrentAlpha", "DotProduct3", "MultiplyAdd", "Lerp",
          "Texture", "Current", "TFactor", "Temp", "Constant", "Count1", "Count2", "Count3",
          "Count4", "Projected", "Complement", "AlphaReplicate", "BumpEnvMap",
          "BumpEnvMapLuminance", "PreModulate", "ModulateAlpha_AddColor", "ModulateColor_AddAlpha",
          "ModulateInvAlpha_AddColor", "ModulateInvColor_AddAlpha", "BlendTextureAlphaPM",
          "Tweening", "BothSrcAlpha", "BothInvSrcAlpha",
          // colour write masks and light types
          "Red", "Green", "Blue", "Spot", "Directional"})
        addEnumerant(e);
}

}  // namespace cgfx
