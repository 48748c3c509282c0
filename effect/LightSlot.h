#pragma once

#include "TEQCgRuntime.h"
#include "TEQExport.h"

// The handles of one light of an effect: the members of its structure
// instance (or the global light parameters bound by semantic), its kind and
// the instance itself. Light kinds: 1 point, 2 spot, 3 directional.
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
