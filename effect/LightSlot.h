#pragma once

#include "TEQCgRuntime.h"
#include "TEQExport.h"

// Lights of an effect: at most this many, slots 0 to 7 (two bits each in a
// light model, light i in bits 2i and 2i+1).
constexpr int kTEQMaxLights = 8;

// The kind of a light: its code in a light model and in LightSlot::kind.
// In a light model the first TEQ_LIGHT_NONE ends the list of lights.
enum TEQLightKind {
    TEQ_LIGHT_NONE = 0,
    TEQ_LIGHT_POINT = 1,
    TEQ_LIGHT_SPOT = 2,
    TEQ_LIGHT_DIRECTIONAL = 3,
};

// The handles of one light of an effect: the members of its structure
// instance (or the global light parameters bound by semantic), its kind (a
// TEQLightKind) and the instance itself.
struct TEQVIS_API LightSlot {
    CGparameter LightPos = nullptr;
    CGparameter LightDir = nullptr;
    CGparameter LightUp = nullptr;
    CGparameter LightRight = nullptr;
    CGparameter LightAmbient = nullptr;
    CGparameter LightDiffuse = nullptr;
    CGparameter LightSpecular = nullptr;
    CGparameter LightAxialFalloffStart = nullptr;
    CGparameter LightAxialFalloffEnd = nullptr;
    CGparameter LightAxialFalloffConstant = nullptr;
    CGparameter LightAxialFalloffLinear = nullptr;
    CGparameter LightAxialFalloffQuadratic = nullptr;
    CGparameter LightRadialInnerCone = nullptr;
    CGparameter LightRadialOuterCone = nullptr;
    CGparameter LightRadialFalloffExponent = nullptr;
    CGparameter LightAreaType = nullptr;
    CGparameter LightAreaStatus = nullptr;
    CGparameter LightAreaGeometry = nullptr;
    CGparameter LightColor = nullptr;
    CGparameter LightColorSpec = nullptr;
    CGparameter lightI_SCos_SExp = nullptr;
    CGparameter LightCastShadowFlag = nullptr;
    CGparameter LightShadowMap = nullptr;
    CGparameter LightShadowMapMatrix = nullptr;
    int kind = 0;
    CGtype userType = CG_UNKNOWN_TYPE;
    CGparameter instance = nullptr;  // owned: created in the effect's context

    // Fills the slot for a light of the given kind; true when the instance
    // was created.
    bool createLightInstance(CGcontext context, CGeffect effect, int kind);
    // Every field back to zero or null (nothing is destroyed).
    void Clear();
};
