// One light slot of an effect: the light instance made for its kind and the
// handles of its parameters.
#include "TEQLightSlot.h"

namespace {

// The structure type that implements the light interface for a kind.
const char* structureTypeName(int kind)
{
    switch (kind) {
    case TEQ_LIGHT_SPOT:
        return "SLightSpot";
    case TEQ_LIGHT_DIRECTIONAL:
        return "SLightDir";
    default:
        return "SLightPoint";
    }
}

// Each handle field and the structure member of the same name.
struct MemberField {
    CGparameter LightSlot::*field;
    const char* name;
};

constexpr MemberField memberFields[] = {
    {&LightSlot::LightPos, "LightPos"},
    {&LightSlot::LightDir, "LightDir"},
    {&LightSlot::LightUp, "LightUp"},
    {&LightSlot::LightRight, "LightRight"},
    {&LightSlot::LightAmbient, "LightAmbient"},
    {&LightSlot::LightDiffuse, "LightDiffuse"},
    {&LightSlot::LightSpecular, "LightSpecular"},
    {&LightSlot::LightAxialFalloffStart, "LightAxialFalloffStart"},
    {&LightSlot::LightAxialFalloffEnd, "LightAxialFalloffEnd"},
    {&LightSlot::LightAxialFalloffConstant, "LightAxialFalloffConstant"},
    {&LightSlot::LightAxialFalloffLinear, "LightAxialFalloffLinear"},
    {&LightSlot::LightAxialFalloffQuadratic, "LightAxialFalloffQuadratic"},
    {&LightSlot::LightRadialInnerCone, "LightRadialInnerCone"},
    {&LightSlot::LightRadialOuterCone, "LightRadialOuterCone"},
    {&LightSlot::LightRadialFalloffExponent, "LightRadialFalloffExponent"},
    {&LightSlot::LightAreaType, "LightAreaType"},
    {&LightSlot::LightAreaStatus, "LightAreaStatus"},
    {&LightSlot::LightAreaGeometry, "LightAreaGeometry"},
    {&LightSlot::LightColor, "LightColor"},
    {&LightSlot::LightColorSpec, "LightColorSpec"},
    {&LightSlot::lightI_SCos_SExp, "lightI_SCos_SExp"},
    {&LightSlot::LightCastShadowFlag, "LightCastShadowFlag"},
    {&LightSlot::LightShadowMap, "LightShadowMap"},
    {&LightSlot::LightShadowMapMatrix, "LightShadowMapMatrix"},
};

}  // namespace

bool LightSlot::createLightInstance(CGcontext context, CGeffect effect, int lightKind)
{
    kind = lightKind;
    // Before the effect exists there is no type to instantiate; asking the
    // runtime would only raise an error for the null handles.
    if (!context || !effect) {
        userType = CG_UNKNOWN_TYPE;
        instance = nullptr;
        return false;
    }
    userType = cgGetNamedUserType(effect, structureTypeName(lightKind));
    // An effect that does not declare the structure gets no instance.
    instance = userType != CG_UNKNOWN_TYPE ? cgCreateParameter(context, userType) : nullptr;
    if (!instance) return false;
    for (const MemberField& member : memberFields)
        this->*member.field = cgGetNamedStructParameter(instance, member.name);
    return true;
}

void LightSlot::Clear()
{
    *this = LightSlot();
}
