// The 25 texts of the light-model code generator: the markers it looks for
// and the patterns it inserts between them. Empty until the first fill.
#include "TEQShaderEffect.h"

// Holds the static texts, shared by all effects, that drive the writing of light code into a
// source. generateShaderCode calls initCodeGeneratorStrings when it finds them unfilled, formats
// the patterns once per light with that light's index, and puts the results between the matching
// markers. A client's replacement lasts until the next fill.
TEQUnicodeString TEQShaderEffect::_repl_fplight[3];
TEQUnicodeString TEQShaderEffect::_repl_vplight[3];
TEQUnicodeString TEQShaderEffect::_repl_parms;
TEQUnicodeString TEQShaderEffect::_repl_fpargs;
TEQUnicodeString TEQShaderEffect::_repl_vpargs;
TEQUnicodeString TEQShaderEffect::_repl_fpargdecl;
TEQUnicodeString TEQShaderEffect::_repl_vpargdecl;
TEQUnicodeString TEQShaderEffect::_mark_fplight_s;
TEQUnicodeString TEQShaderEffect::_mark_fplight_e;
TEQUnicodeString TEQShaderEffect::_mark_vplight_s;
TEQUnicodeString TEQShaderEffect::_mark_vplight_e;
TEQUnicodeString TEQShaderEffect::_mark_parms_s;
TEQUnicodeString TEQShaderEffect::_mark_parms_e;
TEQUnicodeString TEQShaderEffect::_mark_fpargs_s;
TEQUnicodeString TEQShaderEffect::_mark_fpargs_e;
TEQUnicodeString TEQShaderEffect::_mark_vpargs_s;
TEQUnicodeString TEQShaderEffect::_mark_vpargs_e;
TEQUnicodeString TEQShaderEffect::_mark_fpargdecl_s;
TEQUnicodeString TEQShaderEffect::_mark_fpargdecl_e;
TEQUnicodeString TEQShaderEffect::_mark_vpargdecl_s;
TEQUnicodeString TEQShaderEffect::_mark_vpargdecl_e;

namespace {

// Call of the lighting function, at position light kind - 1.
const char* const kLightCalls[3] = {
    "res = computelight_pos(LightPos%d, LightColor%d, LightColorSpec%d, lightI_SCos_SExp%d, "
    "infos, res);\n",
    "res = computelight_spot(LightPos%d, LightDir%d, LightColor%d, LightColorSpec%d, "
    "lightI_SCos_SExp%d, infos, res);\n",
    "res = computelight_dir(LightPos%d, LightDir%d, LightColor%d, LightColorSpec%d, "
    "lightI_SCos_SExp%d, infos, res);\n",
};

// Passed by position, so the order must match kLightParameterDeclarations. The leading comma means
// the list has to follow an argument already in the call.
const char kLightArguments[] =
    ",lightPos%d,lightDir%d,lightColor%d,LightColorSpec%d,lightI_SCos_SExp%d\n";

const char kLightParameterDeclarations[] =
    ",uniform float3 LightPos%d\n"
    ",uniform float3 LightDir%d\n"
    ",uniform float3 LightColor%d\n"
    ",uniform float3 LightColorSpec%d\n"
    ",uniform float3  lightI_SCos_SExp%d\n";

// The index must stay the last character of each name: lightSlotIndex reads the slot from it after
// the compile, so lightPos2 goes to slot 2 and raises _numLights to at least 3.
const char kLamps[] =
    "float4 lightPos%d : Position = {1.0f, 1.0f, 1.0f, 0.0f};\n"
    "float4 lightDir%d : Direction = {1.0f, 1.0f, 1.0f, 0.0f};\n"
    "float4 lightColor%d : LightColor = {1.0f, 1.0f, 0.9f, 1.0f};\n"
    "float4 LightColorSpec%d : LightSpecularColor = {1.0f, 1.0f, 0.9f, 1.0f};\n"
    "float3 lightI_SCos_SExp%d : IntensityAndSpot = {0.5f, 0.707f, 5.0f};\n";

}  // namespace

// Sets every text again, undoing whatever a client changed.
void TEQShaderEffect::initCodeGeneratorStrings()
{
    // The index is the light's two-bit model code minus 1. Model 6 gives light 0 code 2, hence
    // computelight_spot, and light 1 code 1, hence computelight_pos; the next code, 0, ends the
    // list.
    for (int kind = 0; kind < 3; ++kind) {
        _repl_fplight[kind] = kLightCalls[kind];
        _repl_vplight[kind] = kLightCalls[kind];
    }
    _repl_parms = kLamps;
    _repl_fpargs = kLightArguments;
    _repl_vpargs = kLightArguments;
    // generateShaderCode tests only this text for emptiness, so a client that empties it gets
    // every default back at the next generation.
    _repl_fpargdecl = kLightParameterDeclarations;
    _repl_vpargdecl = kLightParameterDeclarations;

    // The newline belongs to the marker. An empty marker, or inserted text containing any marker,
    // makes canReplace skip that kind.
    _mark_fplight_s = "//ZORVA_FPLIGHTCALLS{\n";
    _mark_fplight_e = "//ZORVA_FPLIGHTCALLS}\n";
    _mark_vplight_s = "//ZORVA_VPLIGHTCALLS{\n";
    _mark_vplight_e = "//ZORVA_VPLIGHTCALLS}\n";
    _mark_parms_s = "//ZORVA_LAMPS{\n";
    _mark_parms_e = "//ZORVA_LAMPS}\n";
    _mark_fpargs_s = "//ZORVA_FPLIGHTSARG{\n";
    _mark_fpargs_e = "//ZORVA_FPLIGHTSARG}\n";
    _mark_vpargs_s = "//ZORVA_VPLIGHTSARG{\n";
    _mark_vpargs_e = "//ZORVA_VPLIGHTSARG}\n";
    _mark_fpargdecl_s = "//ZORVA_FPLIGHTSVARS{\n";
    _mark_fpargdecl_e = "//ZORVA_FPLIGHTSVARS}\n";
    _mark_vpargdecl_s = "//ZORVA_VPLIGHTSVARS{\n";
    _mark_vpargdecl_e = "//ZORVA_VPLIGHTSVARS}\n";
}
