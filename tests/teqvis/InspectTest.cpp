// teqvis inspect and source on the bundled examples: what a material editor
// and the renderer see, through the tool's JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ToolRunner.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string example(const char* name) { return (examplesDirectory() / name).string(); }

// The tool's numbers are compared as float, since 0.1 read as a double differs from 0.1f.
// Narrowing first lets EXPECT_EQ compare them exactly. A string, null or boolean makes get throw.
float number(const json& value) { return static_cast<float>(value.get<double>()); }

// The result points into document, so document must outlive it. It is null when nothing matches,
// and callers assert on it before reading through it.
const json* parameterNamed(const json& document, const std::string& name)
{
    // On a const json, operator[] with a missing key is undefined behaviour, so the key is tested
    // first.
    if (!document.contains("parameters")) return nullptr;
    // Iterating by reference matters: the address returned must be that of the element in
    // document, not of a loop copy.
    for (const auto& parameter : document["parameters"])
        if (parameter["name"] == name) return &parameter;
    return nullptr;
}

// Runs inspect with the given arguments and parses what it prints. The status check is an EXPECT
// because gtest's ASSERT macros need a function returning void, so after a failed run the parse is
// still attempted.
json inspectJson(std::vector<std::string> arguments)
{
    // The command goes in front of the caller's arguments and --json after them: an effect path
    // alone becomes inspect, path, --json.
    arguments.insert(arguments.begin(), "inspect");
    arguments.push_back("--json");
    ToolRun run = runTeqvis(arguments, {{"TEQTemp", scratchDirectory().string()}});
    EXPECT_EQ(run.status, 0) << run.err;
    return run.json();
}

// Collects one string field from each item, keeping order and duplicates, so comparing the result
// with a vector also checks order and count. Each item must have the key, with a string in it.
std::vector<std::string> names(const json& list, const char* key)
{
    std::vector<std::string> result;
    for (const auto& item : list) result.push_back(item[key].get<std::string>());
    return result;
}

}  // namespace

TEST(TeqvisInspect, WithoutAnEffectInspectsTheBundledExample)
{
    TEQ_REQUIRE_TOOL();
    ToolRun run = runTeqvis({"inspect", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    json document = run.json();
    EXPECT_EQ(document["status"], "ok");
    // Matching the file name alone leaves open which directory the tool reports in front of it.
    EXPECT_NE(document["effect"].get<std::string>().find("marker_lights.cgfx"), std::string::npos);
    // The technique choice is itself a parameter and comes first, so the effect's own parameters
    // start at index 1.
    EXPECT_EQ(document["parameters"][0]["name"], "Technique");
}

TEST(TeqvisInspect, MarkerExampleShowsParametersRangesTechniquesAndBoundHandles)
{
    TEQ_REQUIRE_TOOL();
    json document = inspectJson({example("marker_lights.cgfx")});

    // The order matters as well as the names: a technique's position here is the index that
    // --technique accepts and that the Technique parameter holds.
    EXPECT_EQ(names(document["techniques"], "name"), (std::vector<std::string>{"Lit", "Flat", "Gouraud"}));
    EXPECT_EQ(document["technique"], 0);
    EXPECT_EQ(document["techniques"][0]["selected"], true);
    // The whole list is compared, so a parameter that should stay out of the editor, such as
    // worldViewProjection, which shows up under bound below, would fail the test.
    EXPECT_EQ(names(document["parameters"], "name"),
              (std::vector<std::string>{"Technique", "ambientColor", "diffuseColor", "specularColor",
                                        "shininess", "emissive", "useDiffuseTexture", "diffuseMap"}));
    for (std::size_t i = 0; i < document["parameters"].size(); ++i)
        EXPECT_EQ(document["parameters"][i]["index"], i);

    const json& technique = document["parameters"][0];
    EXPECT_EQ(technique["kind"], "float");
    EXPECT_EQ(number(technique["value"]), 0.0f);
    EXPECT_EQ(number(technique["ui"]["max"]), 3.0f);  // three techniques
    EXPECT_EQ(number(technique["ui"]["step"]), 1.0f);

    const json* shininess = parameterNamed(document, "shininess");
    ASSERT_TRUE(shininess);
    EXPECT_EQ(number((*shininess)["value"]), 32.0f);
    EXPECT_EQ(number((*shininess)["ui"]["min"]), 1.0f);
    EXPECT_EQ(number((*shininess)["ui"]["max"]), 128.0f);
    EXPECT_EQ(number((*shininess)["ui"]["step"]), 1.0f);
    EXPECT_EQ((*shininess)["ui"]["widget"], "Slider");
    EXPECT_EQ((*shininess)["ui"]["label"], "Shininess");

    const json* diffuse = parameterNamed(document, "diffuseColor");
    ASSERT_TRUE(diffuse);
    EXPECT_EQ((*diffuse)["kind"], "color");
    // Stops here on a wrong size, because the reads of elements 0 and 3 below need four
    // components.
    ASSERT_EQ((*diffuse)["value"].size(), 4u);
    EXPECT_EQ(number((*diffuse)["value"][0]), 0.8f);
    EXPECT_EQ(number((*diffuse)["value"][3]), 0.0f);  // a float3 has no fourth component
    EXPECT_EQ(number((*diffuse)["ui"]["step"]), 0.1f);  // no UIStep: the default

    const json* toggle = parameterNamed(document, "useDiffuseTexture");
    ASSERT_TRUE(toggle);
    // A switch that is on is reported as the number 1, not as true, which number would refuse.
    EXPECT_EQ(number((*toggle)["value"]), 1.0f);
    EXPECT_EQ(number((*toggle)["ui"]["max"]), 1.0f);

    const json* map = parameterNamed(document, "diffuseMap");
    ASSERT_TRUE(map);
    EXPECT_EQ((*map)["kind"], "string");
    EXPECT_EQ((*map)["value"], "checker.sgi");

    // Each expected member is searched for on its own, so further bound handles, or another order,
    // do not fail the test.
    std::vector<std::string> bound = names(document["bound"], "member");
    for (const char* member : {"_worldViewProjection", "_world", "_worldIT", "_viewI", "_ambient",
                               "_diffuse", "_specular", "_shininessCoeff", "_emissiveCoeff",
                               "_useDiffuseTexture", "_diffuseTexture"})
        EXPECT_NE(std::find(bound.begin(), bound.end(), member), bound.end()) << member;
    // This loop checks nothing if the member is absent. The search above is what reports that.
    for (const auto& handle : document["bound"])
        if (handle["member"] == "_worldViewProjection") {
            EXPECT_EQ(handle["parameter"], "worldViewProjection");
            EXPECT_EQ(handle["semantic"], "WORLDVIEWPROJECTION");
        }
    EXPECT_EQ(document["need_tandb"], 0);
}

// One inspect run and the slots it must report. The length of kinds is the expected slot count,
// and structures is either empty or just as long, since both are indexed by slot.
struct LightCase {
    const char* effect;
    std::vector<std::string> lightArguments;
    // The values in the table fit two bits per slot, slot 0 lowest, with 1 for point, 2 for spot
    // and 3 for directional: point,spot,dir gives 1 + 2*4 + 3*16 = 57, and spot,point gives 2 +
    // 1*4 = 6.
    unsigned int model;
    std::vector<std::string> kinds;       // per slot
    std::vector<std::string> structures;  // per slot; empty: no instances
    // In the table this and needTandB change with the effect, not with the lights asked for.
    bool lightArray;
    int needTandB;
};

class TeqvisLights : public ::testing::TestWithParam<LightCase> {};

TEST_P(TeqvisLights, SlotsFollowTheLightModel)
{
    TEQ_REQUIRE_TOOL();
    const LightCase& c = GetParam();
    std::vector<std::string> arguments = {example(c.effect)};
    // With no light arguments only the effect is passed, and the expected model is 0 with no
    // slots.
    arguments.insert(arguments.end(), c.lightArguments.begin(), c.lightArguments.end());
    json document = inspectJson(arguments);

    EXPECT_EQ(document["light_model"], c.model);
    EXPECT_EQ(document["light_array"], c.lightArray);
    EXPECT_EQ(document["need_tandb"], c.needTandB);
    const json& slots = document["light_slots"];
    // Must be an ASSERT: with more slots than kinds, the loop would index past the end of the
    // expected vectors.
    ASSERT_EQ(slots.size(), c.kinds.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_EQ(slots[i]["slot"], i);
        EXPECT_EQ(slots[i]["kind"], c.kinds[i]);
        std::vector<std::string> members = names(slots[i]["members"], "member");
        // An empty structures applies to the whole case, so one case cannot mix slots with and
        // without instances.
        if (c.structures.empty()) {
            // Lights of generated code: bound by semantic to the light's
            // global parameters, whose names end in the light's index.
            EXPECT_EQ(slots[i]["instance"], false);
            // Comparing one character is enough for slots 0 to 9. For slot 1, a parameter such as
            // lightPos1 must end in 1.
            std::string digit = std::to_string(i);
            for (const auto& member : slots[i]["members"])
                EXPECT_EQ(member["parameter"].get<std::string>().back(), digit[0]);
            EXPECT_NE(std::find(members.begin(), members.end(), "LightPos"), members.end());
            EXPECT_NE(std::find(members.begin(), members.end(), "LightColor"), members.end());
        } else {
            EXPECT_EQ(slots[i]["instance"], true);
            EXPECT_EQ(slots[i]["structure"], c.structures[i]);
            EXPECT_NE(std::find(members.begin(), members.end(), "LightDiffuse"), members.end());
            // Comparing the two booleans checks both directions: spot and directional lights must
            // have LightDir, and a point light must not.
            bool hasDirection = std::find(members.begin(), members.end(), "LightDir") != members.end();
            EXPECT_EQ(hasDirection, c.kinds[i] != "point");
        }
    }
}

// Model 6 is reached both through --lights spot,point and through --light-model 6, and 0x3f must
// come back as 63, so hexadecimal and decimal are both covered. The marker_lights slots report the
// kind none whatever light was asked for.
INSTANTIATE_TEST_SUITE_P(
    Examples, TeqvisLights,
    ::testing::Values(
        LightCase{"marker_lights.cgfx", {}, 0, {}, {}, false, 0},
        LightCase{"marker_lights.cgfx", {"--lights", "spot,point"}, 6, {"none", "none"}, {}, false, 0},
        LightCase{"marker_lights.cgfx", {"--light-model", "0x3f"}, 63,
                  {"none", "none", "none"}, {}, false, 0},
        LightCase{"interface_lights.cgfx", {}, 0, {}, {}, true, 1},
        LightCase{"interface_lights.cgfx", {"--lights", "point,spot,dir"}, 57,
                  {"point", "spot", "directional"}, {"SLightPoint", "SLightSpot", "SLightDir"}, true, 1},
        LightCase{"interface_lights.cgfx", {"--light-model", "6"}, 6, {"spot", "point"},
                  {"SLightSpot", "SLightPoint"}, true, 1}));

// The choice is the text given to --technique, either a name or an index, and selected is the
// index expected for it.
struct TechniqueCase {
    const char* choice;
    int selected;
};

class TeqvisTechnique : public ::testing::TestWithParam<TechniqueCase> {};

TEST_P(TeqvisTechnique, IsSelectedByNameOrIndex)
{
    TEQ_REQUIRE_TOOL();
    json document = inspectJson({example("marker_lights.cgfx"), "--technique", GetParam().choice});
    EXPECT_EQ(document["technique"], GetParam().selected);
    // The selection must show in the Technique parameter too, not just in the document's own
    // technique field.
    EXPECT_EQ(number(document["parameters"][0]["value"]), static_cast<float>(GetParam().selected));
}

// Lit and 0 give the same result as no option at all, so Flat, 1 and Gouraud are the cases that
// show the option taking effect.
INSTANTIATE_TEST_SUITE_P(Examples, TeqvisTechnique,
                         ::testing::Values(TechniqueCase{"Flat", 1}, TechniqueCase{"1", 1},
                                           TechniqueCase{"Lit", 0}, TechniqueCase{"0", 0},
                                           TechniqueCase{"Gouraud", 2}));

// One --set text, the parameter to look up afterwards, and its expected value. The JSON type of
// expected decides how the test compares.
struct SetCase {
    const char* assignment;
    const char* name;
    json expected;
};

class TeqvisSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(TeqvisSet, ChangesTheValueOfItsKind)
{
    TEQ_REQUIRE_TOOL();
    json document = inspectJson({example("marker_lights.cgfx"), "--set", GetParam().assignment});
    const json* parameter = parameterNamed(document, GetParam().name);
    ASSERT_TRUE(parameter);
    const json& value = (*parameter)["value"];
    const json& expected = GetParam().expected;
    // Arrays and numbers are narrowed to float on both sides, because a component set to 0.1 need
    // not come back as the double nearest 0.1. Strings fall through to an exact comparison.
    if (expected.is_array()) {
        // Equal sizes are required first, since the loop indexes expected with the positions of
        // value.
        ASSERT_EQ(value.size(), expected.size());
        for (std::size_t i = 0; i < value.size(); ++i)
            EXPECT_EQ(number(value[i]), static_cast<float>(expected[i].get<double>())) << i;
    } else if (expected.is_number()) {
        EXPECT_EQ(number(value), static_cast<float>(expected.get<double>()));
    } else {
        EXPECT_EQ(value, expected);
    }
}

// The last case shows that the first equals sign ends the name: diffuseMap=a=b.sgi sets diffuseMap
// to a=b.sgi.
INSTANTIATE_TEST_SUITE_P(
    Examples, TeqvisSet,
    ::testing::Values(SetCase{"shininess=64", "shininess", 64.0},
                      SetCase{"emissive=0.25", "emissive", 0.25},
                      SetCase{"useDiffuseTexture=0", "useDiffuseTexture", 0.0},
                      // Three components keep the current alpha (0 for a float3).
                      SetCase{"diffuseColor=0.1,0.2,0.3", "diffuseColor", json::array({0.1, 0.2, 0.3, 0.0})},
                      SetCase{"specularColor=0.5,0.5,0.5,0.25", "specularColor",
                              json::array({0.5, 0.5, 0.5, 0.25})},
                      SetCase{"diffuseMap=wood.sgi", "diffuseMap", "wood.sgi"},
                      SetCase{"diffuseMap=a=b.sgi", "diffuseMap", "a=b.sgi"}));

TEST(TeqvisInspect, SeveralAssignmentsAllApply)
{
    TEQ_REQUIRE_TOOL();
    // Two --set options in one run: neither may replace the other.
    json document = inspectJson({example("marker_lights.cgfx"), "--set", "shininess=5", "--set",
                                 "emissive=0.5"});
    const json* shininess = parameterNamed(document, "shininess");
    const json* emissive = parameterNamed(document, "emissive");
    ASSERT_TRUE(shininess && emissive);
    EXPECT_EQ(number((*shininess)["value"]), 5.0f);
    EXPECT_EQ(number((*emissive)["value"]), 0.5f);
}

TEST(TeqvisInspect, TextOutputNamesTheSelectedTechniqueAndEveryParameter)
{
    TEQ_REQUIRE_TOOL();
    // The tool is run directly here, as inspectJson would add --json and parse the output.
    ToolRun run = runTeqvis({"inspect", example("interface_lights.cgfx"), "--lights", "spot"},
                            {{"TEQTemp", scratchDirectory().string()}});
    ASSERT_EQ(run.status, 0) << run.err;
    // The spacing is part of what is matched: an asterisk for the selected technique, its index,
    // two spaces, its name.
    EXPECT_NE(run.out.find("* 0  Main"), std::string::npos) << run.out;
    // Some fragments also fix the layout: string values are printed in quotes, and NeedTandB is
    // padded by four spaces before its number.
    for (const char* text : {"diffuseColor", "shininess", "bumpiness", "\"checker.sgi\"", "SLightSpot",
                             "NeedTandB    1", "_worldViewProjection"})
        EXPECT_NE(run.out.find(text), std::string::npos) << text << "\n" << run.out;
}

TEST(TeqvisSource, WritesOneCallPerLightBetweenTheMarkers)
{
    TEQ_REQUIRE_TOOL();
    ToolRun run = runTeqvis({"source", example("marker_lights.cgfx"), "--lights", "spot,point"},
                            {{"TEQTemp", scratchDirectory().string()}});
    ASSERT_EQ(run.status, 0) << run.err;
    // Lights are numbered in the order of --lights, so the spot is 0 and the point is 1. Only the
    // spot call takes a direction. With both marker lines in the text, anything extra between them
    // fails the match.
    const std::string calls =
        "//ZORVA_FPLIGHTCALLS{\n"
        "res = computelight_spot(LightPos0, LightDir0, LightColor0, LightColorSpec0, lightI_SCos_SExp0, infos, res);\n"
        "res = computelight_pos(LightPos1, LightColor1, LightColorSpec1, lightI_SCos_SExp1, infos, res);\n"
        "//ZORVA_FPLIGHTCALLS}\n";
    EXPECT_NE(run.out.find(calls), std::string::npos) << run.out;
    // The vertex block must hold the same calls, so its text is made from the fragment block by
    // renaming both markers. FPLIGHTCALLS has 12 characters, and the loop ends because the
    // replacement does not contain the text searched for.
    std::string vertexCalls = calls;
    for (std::size_t at; (at = vertexCalls.find("FPLIGHTCALLS")) != std::string::npos;)
        vertexCalls.replace(at, 12, "VPLIGHTCALLS");
    EXPECT_NE(run.out.find(vertexCalls), std::string::npos) << run.out;
    // Letter case counts: lightPos0 here, but LightPos0 in the calls. Unlike its call, the point
    // light has a direction in this list.
    const std::string arguments =
        "//ZORVA_VPLIGHTSARG{\n"
        ",lightPos0,lightDir0,lightColor0,LightColorSpec0,lightI_SCos_SExp0\n"
        ",lightPos1,lightDir1,lightColor1,LightColorSpec1,lightI_SCos_SExp1\n"
        "//ZORVA_VPLIGHTSARG}\n";
    EXPECT_NE(run.out.find(arguments), std::string::npos) << run.out;
    // A light's arguments also need declarations in the source. The position of light 1 is checked
    // as a sample.
    EXPECT_NE(run.out.find("float4 lightPos1 : Position = {1.0f, 1.0f, 1.0f, 0.0f};\n"), std::string::npos);
}

TEST(TeqvisSource, WithoutLightsEmptiesTheMarkedBlocks)
{
    TEQ_REQUIRE_TOOL();
    ToolRun run = runTeqvis({"source", example("marker_lights.cgfx")},
                            {{"TEQTemp", scratchDirectory().string()}});
    ASSERT_EQ(run.status, 0) << run.err;
    // The markers must stay, on adjacent lines, with nothing left between them.
    EXPECT_NE(run.out.find("//ZORVA_FPLIGHTCALLS{\n//ZORVA_FPLIGHTCALLS}\n"), std::string::npos);
    // The search includes the first argument, so the function's name elsewhere in the source does
    // not count as a call.
    EXPECT_EQ(run.out.find("computelight_pos(LightPos0"), std::string::npos);
}

TEST(TeqvisSearch, AnEffectNameIsFoundUnderATEQStartupPathRoot)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    // The root is what TEQStartupPath names. The effect lies in materials/shaders below it, and
    // the search has to add that part itself.
    fs::path shaders = scratch / "root" / "materials" / "shaders";
    fs::create_directories(shaders);
    fs::copy_file(examplesDirectory() / "interface_lights.cgfx", shaders / "interface_lights.cgfx");
    // The effect is given by bare name. Roots are separated by a semicolon, and the first one is
    // never created here, so the search must go on past a missing root.
    ToolRun run = runTeqvis({"inspect", "interface_lights.cgfx", "--json"},
                            {{"TEQTemp", scratch.string()},
                             {"TEQStartupPath", (scratch / "none").string() + ";" + (scratch / "root").string()}},
                            scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    json document = run.json();
    EXPECT_EQ(document["effect"], "interface_lights.cgfx");  // registered under the name as given
    EXPECT_EQ(document["need_tandb"], 1);
}

// The first root holds a directory of the effect's name, the second the
// file: the search passes over the directory, and teqvis reports the file
// that the library opened.
TEST(TeqvisSearch, ADirectoryOfTheNameUnderAnEarlierRootIsPassedOver)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    fs::create_directories(scratch / "first" / "materials" / "shaders" / "probe.cgfx");
    fs::path shaders = scratch / "second" / "materials" / "shaders";
    fs::create_directories(shaders);
    fs::copy_file(examplesDirectory() / "interface_lights.cgfx", shaders / "probe.cgfx");
    // TEQGraphicPath is given no value, which leaves TEQStartupPath as the only search variable
    // with a path in it.
    ToolRun run = runTeqvis({"inspect", "probe.cgfx", "--json"},
                            {{"TEQTemp", scratch.string()},
                             {"TEQGraphicPath", std::nullopt},
                             {"TEQStartupPath", (scratch / "first").string() + ";" + (scratch / "second").string()}},
                            scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    json document = run.json();
    EXPECT_EQ(document["location"]["found"], "TEQStartupPath");
    // The full path proves that the second root was used, and need_tandb, which is 1 for
    // interface_lights, that its content was loaded.
    EXPECT_EQ(document["location"]["file"], (shaders / "probe.cgfx").string());
    EXPECT_EQ(document["need_tandb"], 1);
}

TEST(TeqvisSearch, ANameKnownOnlyToTEQGraphicPathIsFoundThere)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    // The directory in TEQGraphicPath holds the effect directly, with no materials/shaders below
    // it as under a startup root.
    ToolRun run = runTeqvis({"inspect", "marker_lights.cgfx", "--json"},
                            {{"TEQTemp", scratch.string()},
                             {"TEQStartupPath", std::nullopt},
                             {"TEQGraphicPath", examplesDirectory().string()}},
                            scratch);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.json()["effect"], "marker_lights.cgfx");  // registered under the name as given
}

TEST(TeqvisInspect, JsonStaysValidForAnnotationsInALegacyCodePage)
{
    TEQ_REQUIRE_TOOL();
    fs::path scratch = scratchDirectory();
    // The temporary stream closes at the end of its statement, so the file is complete before the
    // tool reads it. The literal is split after the byte because the following e is a hex digit
    // and would join the escape.
    fs::path effect = scratch / "latin1.cgfx";
    // "Teinte foncée" with é as the single Latin-1 byte 0xE9.
    std::ofstream(effect, std::ios::binary)
        << "float tint < string UIName = \"Teinte fonc\xe9" "e\"; > = 0.5;\n"
           "technique T { pass P { } }\n";
    ToolRun run = runTeqvis({"inspect", effect.string(), "--json"}, {{"TEQTemp", scratch.string()}});
    ASSERT_EQ(run.status, 0) << run.err;
    // JSON text must be valid UTF-8, so the lone byte copied through unchanged would make the
    // output unparsable.
    json document = run.json();
    const json* tint = parameterNamed(document, "tint");
    ASSERT_TRUE(tint);
    EXPECT_EQ((*tint)["ui"]["label"], "Teinte fonc\xef\xbf\xbd" "e");  // U+FFFD in UTF-8
}
