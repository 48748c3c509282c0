// What the renderer and a material editor see of one generated shader, as
// plain data for the printers.
#include "Inspection.h"

#include <TEQVisShader.h>

#include <cstring>
#include <utility>

#include "EffectReflection.h"
#include "LightModel.h"
#include "ParameterKind.h"

namespace {

// Copies the state of a generated shader into an Inspection, starting from inspect. Parameters
// come from the shader's own interface, supplemented by the Cg declaration behind each one;
// techniques, bound handles and light slots come from its TEQShaderEffect. The helpers only read,
// so inspect must run after technique and values are set. Null strings become empty ones through
// text.
std::string text(const char* value) { return value ? value : ""; }

std::string parameterName(CGparameter parameter) { return text(cgGetParameterName(parameter)); }

// Chooses the getter by the parameter's type. The getters return 0 on success; after a failure
// nothing is stored, so an empty list means "no value read" while {0} is a real zero.
void readValue(TEQShader& shader, Inspection::Parameter& parameter)
{
    int index = parameter.index;
    switch (shader.getParameterType(index)) {
    case TEQShaderParameterFloat: {
        float value = 0;
        if (shader.getParameterFloat(index, value) == 0) parameter.numbers = {value};
        break;
    }
    case TEQShaderParameterColor: {
        float r = 0, g = 0, b = 0, a = 0;
        if (shader.getParameterColor(index, r, g, b, a) == 0) parameter.numbers = {r, g, b, a};
        break;
    }
    case TEQShaderParameterString: {
        char* value = nullptr;
        // The pointer is tested as well as the status, since assigning a null char pointer to a
        // string is undefined.
        if (shader.getParameterString(index, value) == 0 && value) parameter.text = value;
        break;
    }
    // Other types keep their kind and name but get neither numbers nor text.
    default: break;
    }
}

// Here only a negative result means failure, whereas the value getters count any non-zero result
// as one. Widget and label are optional and stay at their defaults when the library sets no
// pointer.
std::optional<Inspection::UiRange> readRange(TEQShader& shader, int index)
{
    Inspection::UiRange range;
    char* widget = nullptr;
    char* label = nullptr;
    if (shader.getParameterFloatMinMaxStep(index, range.min, range.max, range.step, &widget,
                                           &label) < 0)
        return std::nullopt;
    if (widget) range.widget = widget;
    if (label) range.label = label;
    return range;
}

// The effect's declaration of a parameter proper (index 1 on).
void readDeclaration(TEQShader& shader, Inspection::Parameter& parameter)
{
    TEQShaderParameters* set = shader.GetParameters();
    // Index 0 holds the selected technique, as readTechniques reads it, and is not looked up as a
    // declaration. Without a parameter set or a handle, the entry keeps what the shader's
    // interface gave.
    CGparameter declared = parameter.index > 0 && set ? set->GetParameter(parameter.index) : nullptr;
    if (!declared) return;
    parameter.type = declaredTypeOf(declared);
    const char* semantic = cgGetParameterSemantic(declared);
    // An empty semantic is treated like a missing one, so the field is left unset.
    if (semantic && *semantic) parameter.semantic = semantic;
    parameter.annotations = annotationsOf(declared);
}

// Entries are added in index order with none skipped, so a parameter's position in the list equals
// its index.
std::vector<Inspection::Parameter> readParameters(TEQShader& shader)
{
    std::vector<Inspection::Parameter> parameters;
    int count = shader.getNumParameters();
    for (int index = 0; index < count; ++index) {
        Inspection::Parameter parameter;
        parameter.index = index;
        parameter.name = text(shader.getParameterName(index));
        parameter.kind = parameterKindName(shader.getParameterType(index));
        readValue(shader, parameter);
        // A text has no range: the answer would be the defaults.
        if (parameter.kind != "string") parameter.ui = readRange(shader, index);
        readDeclaration(shader, parameter);
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

std::vector<Inspection::Technique> readTechniques(TEQShader& shader)
{
    std::vector<Inspection::Technique> techniques;
    // -1 matches no technique index, so a selection that cannot be read marks none as selected. It
    // is set again after a failed call in case the getter changed it.
    float selected = -1;
    if (shader.getParameterFloat(0, selected) != 0) selected = -1;
    const TEQShaderEffect* effect = shader.GetEffect();
    if (!effect || !effect->_cgEffect) return techniques;
    int index = 0;
    // The index counts techniques in the runtime's order and is compared with the selection, which
    // the library stores as a float: 2.0 becomes 2 and marks the third technique.
    for (CGtechnique t = cgGetFirstTechnique(effect->_cgEffect); t; t = cgGetNextTechnique(t), ++index)
        techniques.push_back({index, text(cgGetTechniqueName(t)), index == static_cast<int>(selected), passesOf(t)});
    return techniques;
}

using HandleMember = CGparameter TEQShaderEffect::*;

// The handles that the renderer feeds, by the effect's member names.
const std::pair<const char*, HandleMember> handleMembers[] = {
    {"_world", &TEQShaderEffect::_world},
    {"_worldIT", &TEQShaderEffect::_worldIT},
    {"_worldI", &TEQShaderEffect::_worldI},
    {"_worldView", &TEQShaderEffect::_worldView},
    {"_worldViewIT", &TEQShaderEffect::_worldViewIT},
    {"_worldViewI", &TEQShaderEffect::_worldViewI},
    {"_worldViewProjection", &TEQShaderEffect::_worldViewProjection},
    {"_projection", &TEQShaderEffect::_projection},
    {"_view", &TEQShaderEffect::_view},
    {"_viewIT", &TEQShaderEffect::_viewIT},
    {"_viewI", &TEQShaderEffect::_viewI},
    {"_globalAmbientColor", &TEQShaderEffect::_globalAmbientColor},
    {"_ambient", &TEQShaderEffect::_ambient},
    {"_diffuse", &TEQShaderEffect::_diffuse},
    {"_specular", &TEQShaderEffect::_specular},
    {"_diffuseTexture", &TEQShaderEffect::_diffuseTexture},
    {"_useDiffuseTexture", &TEQShaderEffect::_useDiffuseTexture},
    {"_diffuseTextureFunction", &TEQShaderEffect::_diffuseTextureFunction},
    {"_diffuseTextureMappingFunction", &TEQShaderEffect::_diffuseTextureMappingFunction},
    {"_ambientCoeff", &TEQShaderEffect::_ambientCoeff},
    {"_diffuseCoeff", &TEQShaderEffect::_diffuseCoeff},
    {"_specularCoeff", &TEQShaderEffect::_specularCoeff},
    {"_emissiveCoeff", &TEQShaderEffect::_emissiveCoeff},
    {"_transparencyCoeff", &TEQShaderEffect::_transparencyCoeff},
    {"_shininessCoeff", &TEQShaderEffect::_shininessCoeff},
    {"_powerCoeff", &TEQShaderEffect::_powerCoeff},
};

// Follows the order of handleMembers and reports only the handles that are set. A handle added to
// TEQShaderEffect is not shown until it has a row in that table.
std::vector<Inspection::BoundHandle> readBoundHandles(const TEQShaderEffect& effect)
{
    std::vector<Inspection::BoundHandle> bound;
    for (const auto& [member, field] : handleMembers) {
        // Applies the table's pointer to member to this effect, which lets one loop read every
        // listed field.
        CGparameter parameter = effect.*field;
        if (parameter)
            bound.push_back({member, parameterName(parameter), text(cgGetParameterSemantic(parameter))});
    }
    return bound;
}

using SlotMember = CGparameter LightSlot::*;

// Pairs each reported name with the field it is read from. The names are plain strings, so
// renaming a field does not change the output, and a new field needs its own row.
const std::pair<const char*, SlotMember> slotMembers[] = {
    {"LightPos", &LightSlot::LightPos},
    {"LightDir", &LightSlot::LightDir},
    {"LightUp", &LightSlot::LightUp},
    {"LightRight", &LightSlot::LightRight},
    {"LightAmbient", &LightSlot::LightAmbient},
    {"LightDiffuse", &LightSlot::LightDiffuse},
    {"LightSpecular", &LightSlot::LightSpecular},
    {"LightAxialFalloffStart", &LightSlot::LightAxialFalloffStart},
    {"LightAxialFalloffEnd", &LightSlot::LightAxialFalloffEnd},
    {"LightAxialFalloffConstant", &LightSlot::LightAxialFalloffConstant},
    {"LightAxialFalloffLinear", &LightSlot::LightAxialFalloffLinear},
    {"LightAxialFalloffQuadratic", &LightSlot::LightAxialFalloffQuadratic},
    {"LightRadialInnerCone", &LightSlot::LightRadialInnerCone},
    {"LightRadialOuterCone", &LightSlot::LightRadialOuterCone},
    {"LightRadialFalloffExponent", &LightSlot::LightRadialFalloffExponent},
    {"LightAreaType", &LightSlot::LightAreaType},
    {"LightAreaStatus", &LightSlot::LightAreaStatus},
    {"LightAreaGeometry", &LightSlot::LightAreaGeometry},
    {"LightColor", &LightSlot::LightColor},
    {"LightColorSpec", &LightSlot::LightColorSpec},
    {"lightI_SCos_SExp", &LightSlot::lightI_SCos_SExp},
    {"LightCastShadowFlag", &LightSlot::LightCastShadowFlag},
    {"LightShadowMap", &LightSlot::LightShadowMap},
    {"LightShadowMapMatrix", &LightSlot::LightShadowMapMatrix},
};

// User types are numbered from CG_FIRST_USER_TYPE on, past the values the
// CGtype enumeration names; read the number without loading the enum.
int typeNumber(const CGtype& type)
{
    int number = 0;
    // The copy below takes the bytes of the enum as they are, which gives the right number only if
    // both types have the same size.
    static_assert(sizeof number == sizeof type);
    std::memcpy(&number, &type, sizeof number);
    return number;
}

// Copies one slot. The kind is kept as a number and as a name, while the instance handle is
// reduced to whether it exists.
Inspection::LightSlot readLightSlot(const LightSlot& source, int index)
{
    Inspection::LightSlot slot;
    slot.slot = index;
    slot.kind = source.kind;
    slot.kindName = light_model::kindName(source.kind);
    slot.instance = source.instance != nullptr;
    // Compared as an int because a user type lies outside the enumeration's named values. With an
    // unknown type, or one the runtime has no name for, the structure stays unset.
    if (int number = typeNumber(source.userType); number != CG_UNKNOWN_TYPE) {
        const char* type = cgGetTypeString(static_cast<CGtype>(number));
        if (type) slot.structure = type;
    }
    for (const auto& [member, field] : slotMembers) {
        CGparameter parameter = source.*field;
        // Unset handles are left out, so the list shows just the light members that this effect
        // has.
        if (parameter) slot.members.push_back({member, parameterName(parameter)});
    }
    return slot;
}

// Whether the effect's "lights" receives the library's array of Light.
bool lightArrayConnected(const TEQShaderEffect& effect)
{
    if (!effect._lightArray || !effect._cgEffect) return false;
    CGparameter lights = cgGetNamedEffectParameter(effect._cgEffect, "lights");
    // It is not enough that "lights" exists or is connected: its source must be this effect's own
    // _lightArray, so a connection to another array counts as false.
    return lights && cgGetConnectedParameter(lights) == effect._lightArray;
}

// An empty or blank effect compiles, to nothing a renderer could use.
bool declaresNothing(const TEQShaderEffect& effect)
{
    // Both lists must be empty; an effect with only parameters or only techniques does declare
    // something. Without a Cg effect the answer is false, so a shader that did not compile is not
    // reported as blank.
    return effect._cgEffect && !cgGetFirstEffectParameter(effect._cgEffect) && !cgGetFirstTechnique(effect._cgEffect);
}

}  // namespace

// Parameters are read before the effect is tested, so a shader without one still returns whatever
// parameters it reports; the remaining fields then keep their defaults.
Inspection inspect(TEQShader& shader)
{
    Inspection result;
    const TEQShaderEffect* effect = shader.GetEffect();
    result.parameters = readParameters(shader);
    if (!effect) return result;
    // GetName is not a const member, so the cast is needed to call it through the const pointer.
    result.effect = text(const_cast<TEQShaderEffect*>(effect)->GetName());
    result.lightModel = effect->_lightModel;
    result.techniques = readTechniques(shader);
    result.bound = readBoundHandles(*effect);
    // Clamps the count to 0 through kTEQMaxLights, so that the loop reads no slot beyond that
    // limit: -1 gives no slots, and kTEQMaxLights + 1 gives kTEQMaxLights.
    int lights = effect->_numLights < 0 ? 0 : (effect->_numLights > kTEQMaxLights ? kTEQMaxLights : effect->_numLights);
    for (int i = 0; i < lights; ++i) result.lightSlots.push_back(readLightSlot(effect->_lightSlots[i], i));
    result.lightArray = lightArrayConnected(*effect);
    result.needTandB = effect->_needTandB;
    if (declaresNothing(*effect))
        result.warnings.push_back("the effect declares nothing: no parameters and no techniques");
    return result;
}
