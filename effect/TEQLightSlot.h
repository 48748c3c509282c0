#pragma once

#include "TEQCgRuntime.h"
#include "TEQExport.h"

/// @file
/// LightSlot, the handles of one light of an effect, and the light constants.

/// Lights of an effect: at most this many, slots 0 to 7 (two bits each in a
/// light model, light i in bits 2i and 2i+1).
constexpr int kTEQMaxLights = 8;

/// The kind of a light: its code in a light model and in LightSlot::kind.
/// In a light model the first TEQ_LIGHT_NONE ends the list of lights.
enum TEQLightKind {
    TEQ_LIGHT_NONE = 0,
    TEQ_LIGHT_POINT = 1,
    TEQ_LIGHT_SPOT = 2,
    TEQ_LIGHT_DIRECTIONAL = 3,
};

/// The handles of one light of an effect (TEQShaderEffect::_lightSlots):
/// the members of its structure instance (SLightPoint, SLightSpot or
/// SLightDir, for an effect with the Light interface), or the global light
/// parameters bound by semantic from generated light code, its kind and the
/// instance itself. A handle is null when the light has no such member.
/// Its kind is a TEQLightKind; TEQ_LIGHT_NONE for a slot filled by
/// semantic, which carries no kind. The handles belong to the effect's Cg
/// context; the renderer sets their values and must not destroy them.
struct TEQVIS_API LightSlot {
    CGparameter LightPos = nullptr;  ///< position (member LightPos, or semantic LIGHTPOS / POSITION / position)
    CGparameter LightDir = nullptr;  ///< direction (LightDir, or LIGHTDIR / DIRECTION)
    CGparameter LightUp = nullptr;  ///< up vector of the light's frame
    CGparameter LightRight = nullptr;  ///< right vector of the light's frame
    CGparameter LightAmbient = nullptr;  ///< ambient colour
    CGparameter LightDiffuse = nullptr;  ///< diffuse colour
    CGparameter LightSpecular = nullptr;  ///< specular colour
    CGparameter LightAxialFalloffStart = nullptr;  ///< distance where the falloff starts
    CGparameter LightAxialFalloffEnd = nullptr;  ///< distance where the falloff ends
    CGparameter LightAxialFalloffConstant = nullptr;  ///< constant attenuation
    CGparameter LightAxialFalloffLinear = nullptr;  ///< linear attenuation
    CGparameter LightAxialFalloffQuadratic = nullptr;  ///< quadratic attenuation
    CGparameter LightRadialInnerCone = nullptr;  ///< a spot's inner cone angle
    CGparameter LightRadialOuterCone = nullptr;  ///< a spot's outer cone angle
    CGparameter LightRadialFalloffExponent = nullptr;  ///< a spot's falloff exponent
    CGparameter LightAreaType = nullptr;  ///< area light type
    CGparameter LightAreaStatus = nullptr;  ///< area light status
    CGparameter LightAreaGeometry = nullptr;  ///< area light geometry
    CGparameter LightColor = nullptr;  ///< colour bound by semantic LIGHTCOLOR
    CGparameter LightColorSpec = nullptr;  ///< specular colour bound by semantic LIGHTSPECULARCOLOR
    CGparameter lightI_SCos_SExp = nullptr;  ///< intensity, spot cosine and spot exponent packed in one vector
    CGparameter LightCastShadowFlag = nullptr;  ///< whether the light casts shadows
    CGparameter LightShadowMap = nullptr;  ///< shadow map sampler
    CGparameter LightShadowMapMatrix = nullptr;  ///< shadow map matrix
    int kind = TEQ_LIGHT_NONE;         ///< a TEQLightKind; TEQ_LIGHT_NONE for a slot filled by semantic
    CGtype userType = CG_UNKNOWN_TYPE; ///< the instance's structure type; CG_UNKNOWN_TYPE when none
    CGparameter instance = nullptr;    ///< the structure instance, owned by the effect (created in its context); null when none

    /// Fills the slot for a light of the given kind: creates an instance of
    /// the effect's structure for that kind in context and finds its
    /// members. Returns true when the instance was created; false when the
    /// effect declares no such structure or the kind is unknown (the kind
    /// is recorded all the same).
    bool createLightInstance(CGcontext context, CGeffect effect, int kind);
    /// Every field back to zero or null; nothing is destroyed.
    void Clear();
};
