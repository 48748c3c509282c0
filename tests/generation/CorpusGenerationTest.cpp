// Every effect of the shared corpus generates, and its parameter set holds
// exactly the parameters that the visibility rules show, in order, with
// their kinds and initial values. Where a hand-derived reflection
// (.expect.json) exists, the expectation comes from it rather than from the
// runtime.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GenerationSupport.h"
#include "TestPaths.h"

using namespace gentest;
namespace fs = std::filesystem;

namespace {

// The rules of what a client sees, from the parameter's declared semantic,
// name and type.
const std::set<std::string> kHiddenSemantics = {
    "WORLD",       "WORLDIT",        "WORLDINVERSETRANSPOSE", "WORLDINVERSE",
    "WORLDI",      "WORLDVIEW",      "WORLDVIEWINVERSETRANSPOSE", "WORLDVIEWIT",
    "WORLDVIEWINVERSE", "WORLDVIEWI", "WORLDVIEWPROJECTION", "PROJECTION",
    "VIEW",        "VIEWINVERSETRANSPOSE", "VIEWIT",          "VIEWI",
    "VIEWINVERSE", "POSITION",       "DIRECTION",             "LIGHTPOS",
    "LIGHTDIR",    "LIGHTCOLOR",     "LIGHTSPECULARCOLOR",    "INTENSITYANDSPOT",
    "SPOT",        "INTENSITY",      "GLOBALAMBIENTCOLOR",
};
// Names are matched exactly, case included, so "Category" is hidden while "category" would still
// be shown.
const std::set<std::string> kHiddenNames = {"Category", "keywords", "description", "NeedTandB"};

// One row maps a Cg type name, spelled as cgGetTypeString returns it, to the kind of entry a
// client sees.
struct KindOfType {
    const char* type;
    TEQShaderParameterType kind;
    int components;  // floats read for float and colour kinds
};
// The table is also the filter: a type without a row, such as "float4x4", yields no entry at all.
// Scalars of type int and bool share the float kind and are compared as one float.
const KindOfType kShownTypes[] = {
    {"float", TEQShaderParameterFloat, 1},      {"int", TEQShaderParameterFloat, 1},
    {"bool", TEQShaderParameterFloat, 1},       {"float2", TEQShaderParameterColor, 2},
    {"float3", TEQShaderParameterColor, 3},     {"float4", TEQShaderParameterColor, 4},
    {"sampler1D", TEQShaderParameterString, 0}, {"sampler2D", TEQShaderParameterString, 0},
    {"sampler3D", TEQShaderParameterString, 0}, {"samplerRECT", TEQShaderParameterString, 0},
    {"samplerCUBE", TEQShaderParameterString, 0}, {"string", TEQShaderParameterString, 0},
};

// Returns a pointer into the static table, so it stays valid for the whole run; null means that
// the type is not shown, and both callers then skip the parameter.
const KindOfType* shownType(const std::string& type)
{
    for (const KindOfType& shown : kShownTypes)
        if (type == shown.type) return &shown;
    return nullptr;
}

// The runtime reports a semantic that holds an upper-case letter in upper
// case, and an all-lower-case one ("position") as written.
std::string reported(std::string semantic)
{
    // "WorldView" becomes "WORLDVIEW" and is hidden, while "position" stays as written, does not
    // match "POSITION" in the hidden set and so remains shown. An empty semantic also returns here
    // unchanged.
    if (std::none_of(semantic.begin(), semantic.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return semantic;
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : semantic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return semantic;
}

bool hiddenBySemanticOrName(const std::string& semantic, const std::string& name)
{
    // Either match is enough to hide a parameter. One without a semantic is passed in as an empty
    // string, which is not in the set, so its name alone decides.
    return kHiddenSemantics.count(semantic) > 0 || kHiddenNames.count(name) > 0;
}

std::vector<fs::path> corpusEffects()
{
    std::vector<fs::path> effects;
    for (const auto& entry : fs::recursive_directory_iterator(corpusDir() / "cgfx"))
        if (entry.is_regular_file() && entry.path().extension() == ".cgfx")
            effects.push_back(entry.path());
    // Directory iteration has no specified order; sorting makes runs and their failure output
    // repeatable.
    std::sort(effects.begin(), effects.end());
    return effects;
}

// The one effect that the manifest marks as invalid.
fs::path invalidEffect()
{
    const std::string manifest = readFile(corpusDir() / "cgfx" / "MANIFEST.md");
    std::smatch match;
    // The capture is the path between the backticks, relative to the "cgfx" directory. The match
    // refers into the manifest string, which must therefore outlive it. Without a match the path
    // is empty, and the calling tests assert against that.
    if (!std::regex_search(manifest, match, std::regex("known to be invalid: `([^`]+)`")))
        return {};
    return corpusDir() / "cgfx" / match[1].str();
}

// Effects that assign a state of their application's own, which that
// application registers before it compiles them. The library registers only
// the OpenGL states, so these do not compile through it.
const char* const kNeedApplicationStates[] = {
    "cg-toolkit/examples/OpenGL/advanced/custom_state_assignments/custom_sa.cgfx",
};

bool needsApplicationStates(const fs::path& path)
{
    // Compares the files on disk rather than the spelling of the paths, so differing separators or
    // relative parts do not matter.
    for (const char* name : kNeedApplicationStates)
        if (fs::equivalent(path, corpusDir() / "cgfx" / name)) return true;
    return false;
}

// Generates the effect file the way a client does; includes are found from
// the effect's own directory.
class CorpusEffect : public EffectHolder {
public:
    // The directory guard is a member initialised before the body runs, so the working directory
    // is already the effect's own when Generate() resolves includes. The file name is also used
    // after that change, so a relative path would be looked up from the new directory.
    explicit CorpusEffect(const fs::path& path) : _inside(path.parent_path())
    {
        (*this)->setFileName(path.string().c_str());
        _parameters = (*this)->Generate();
    }
    TEQShaderParameters* parameters() const { return _parameters; }

private:
    ScopedWorkingDirectory _inside;
    TEQShaderParameters* _parameters = nullptr;
};

bool closeEnough(float a, float b)
{
    // The tolerance is relative: 0.5 and 0.5000001 differ by about 1e-7, within the allowed 5e-7.
    // Against zero it gives no slack in practice, as 0 and 1e-9 differ by more than 1e-15. The
    // equality test comes first because equal infinities subtract to NaN.
    return a == b || std::fabs(a - b) <= 1e-6f * std::max(std::fabs(a), std::fabs(b));
}

void expectSameEntries(const std::vector<SetEntry>& actual, const std::vector<SetEntry>& expected)
{
    // The sizes must agree before the loop indexes both vectors. A failed ASSERT leaves only this
    // function, so the calling test goes on to its next check.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(actual[i].name, expected[i].name);
        EXPECT_EQ(actual[i].kind, expected[i].kind);
        EXPECT_EQ(actual[i].text, expected[i].text);
        ASSERT_EQ(actual[i].values.size(), expected[i].values.size());
        for (std::size_t k = 0; k < actual[i].values.size(); ++k)
            EXPECT_PRED2(closeEnough, actual[i].values[k], expected[i].values[k]) << k;
    }
}

// What the rules make of the runtime's reflection of the effect.
std::vector<SetEntry> expectedFromReflection(CGeffect effect)
{
    std::vector<SetEntry> expected;
    for (CGparameter p = cgGetFirstEffectParameter(effect); p; p = cgGetNextParameter(p)) {
        const char* semantic = cgGetParameterSemantic(p);
        const char* name = cgGetParameterName(p);
        // The semantic comes from the runtime, already in its reported case, so it needs no
        // conversion here, unlike the one read from JSON.
        if (hiddenBySemanticOrName(semantic ? semantic : "", name ? name : "")) continue;
        const KindOfType* shown = shownType(cgGetTypeString(cgGetParameterType(p)));
        if (!shown) continue;
        SetEntry entry{name ? name : "", shown->kind, {}, {}};
        if (shown->kind == TEQShaderParameterFloat) {
            float value = 0;
            cgGLGetParameter1f(p, &value);
            entry.values = {value};
        } else if (shown->kind == TEQShaderParameterColor) {
            // Starts zeroed and is copied whole, so a colour entry has four values whatever its
            // type: a float2 of 1, 2 gives 1, 2, 0, 0.
            float values[4] = {};
            if (shown->components == 2) cgGLGetParameter2f(p, values);
            if (shown->components == 3) cgGLGetParameter3f(p, values);
            if (shown->components == 4) cgGLGetParameter4f(p, values);
            entry.values.assign(values, values + 4);
        } else {
            // The order of this list sets the priority, not the order of declaration: with both
            // "Default" and "File" present, "File" wins. With none of them the text stays empty.
            for (const char* file : {"File", "file", "Default", "default"}) {
                if (CGannotation a = cgGetNamedParameterAnnotation(p, file)) {
                    entry.text = cgGetStringAnnotationValue(a);
                    break;
                }
            }
        }
        expected.push_back(entry);
    }
    return expected;
}

// What the rules make of the hand-derived reflection.
std::vector<SetEntry> expectedFromJson(const nlohmann::json& reflection)
{
    std::vector<SetEntry> expected;
    for (const auto& p : reflection.at("parameters")) {
        const std::string name = p.at("name");
        // The JSON keeps the semantic as declared, so it is folded to the runtime's form before
        // the lookup; a null one becomes an empty string.
        const std::string semantic =
            p.at("semantic").is_string() ? reported(p.at("semantic")) : std::string();
        if (hiddenBySemanticOrName(semantic, name)) continue;
        const KindOfType* shown = shownType(p.at("type"));
        if (!shown) continue;
        SetEntry entry{name, shown->kind, {}, {}};
        const auto& initial = p.at("initial");
        // Reads as 0 when there is no array of initial values or it is too short, so an
        // uninitialised parameter is expected to hold zeros.
        auto component = [&](int k) {
            return initial.is_array() && k < static_cast<int>(initial.size())
                       ? initial[k].get<float>()
                       : 0.0f;
        };
        if (shown->kind == TEQShaderParameterFloat) entry.values = {component(0)};
        if (shown->kind == TEQShaderParameterColor) {
            entry.values.assign(4, 0.0f);
            for (int k = 0; k < shown->components; ++k) entry.values[k] = component(k);
        }
        if (shown->kind == TEQShaderParameterString) {
            // Same priority as in expectedFromReflection; the two must change together. The first
            // name found ends the search even if its value is not a string, which leaves the text
            // empty.
            for (const char* file : {"File", "file", "Default", "default"}) {
                auto found = std::find_if(p.at("annotations").begin(), p.at("annotations").end(),
                                          [&](const auto& a) { return a.at("name") == file; });
                if (found != p.at("annotations").end()) {
                    if (found->at("value").is_string()) entry.text = found->at("value");
                    break;
                }
            }
        }
        expected.push_back(entry);
    }
    return expected;
}

}  // namespace

TEST(CorpusGeneration, EveryValidEffectGeneratesItsShownParameters)
{
    TEQ_REQUIRE_CORPUS();
    const fs::path invalid = invalidEffect();
    ASSERT_FALSE(invalid.empty());
    // The completed sources are copied here, never beside the corpus.
    ScratchDir temp;
    ScopedEnv teqTemp("TEQTemp", temp.str());
    int generated = 0;
    for (const fs::path& path : corpusEffects()) {
        // The skipped effects are those that the two tests below expect to fail.
        if (fs::equivalent(path, invalid) || needsApplicationStates(path)) continue;
        SCOPED_TRACE(path.lexically_relative(corpusDir()).string());
        CorpusEffect effect(path);
        // A failure here ends the whole test, since the following lines dereference the set;
        // mismatched entries are only recorded and the loop continues.
        ASSERT_NE(effect.parameters(), nullptr);
        EXPECT_TRUE(effect->_bound);
        ++generated;

        // The same entries are checked twice: against what the runtime reflects, then, where a
        // JSON file exists, against values that do not depend on the runtime.
        const std::vector<SetEntry> actual = entriesOf(*effect.parameters());
        expectSameEntries(actual, expectedFromReflection(effect->_cgEffect));

        // The suffix is appended to the full name, so "metal.cgfx" pairs with
        // "metal.cgfx.expect.json", whose ".json" extension keeps it out of corpusEffects().
        const fs::path json = path.string() + ".expect.json";
        if (fs::exists(json)) {
            SCOPED_TRACE("against " + json.filename().string());
            std::ifstream in(json);
            expectSameEntries(actual, expectedFromJson(nlohmann::json::parse(in)));
        }
    }
    // Without a minimum, an empty or partly missing corpus would pass with few or no effects
    // checked.
    EXPECT_GE(generated, 27);
}

TEST(CorpusGeneration, TheInvalidEffectFailsWithItsErrorInTheLog)
{
    TEQ_REQUIRE_CORPUS();
    const fs::path invalid = invalidEffect();
    ASSERT_TRUE(fs::exists(invalid));
    ScratchDir temp;
    ScopedEnv teqTemp("TEQTemp", temp.str());

    // The constructor already generates, so "TEQTemp" has to be set before this line for the log
    // to land in the scratch directory.
    CorpusEffect effect(invalid);
    EXPECT_EQ(effect.parameters(), nullptr);
    EXPECT_EQ(effect->Generated(), 0);
    const std::string log = readFile(temp.path() / "TEQCGFX_Errors.txt");
    EXPECT_NE(log.find("1059"), std::string::npos) << log;
}

TEST(CorpusGeneration, EffectsWithApplicationStatesFailWithTheStateInTheLog)
{
    TEQ_REQUIRE_CORPUS();
    for (const char* name : kNeedApplicationStates) {
        SCOPED_TRACE(name);
        // A new directory for each effect, so that a log left by an earlier one cannot satisfy the
        // search below.
        ScratchDir temp;
        ScopedEnv teqTemp("TEQTemp", temp.str());
        CorpusEffect effect(corpusDir() / "cgfx" / name);
        EXPECT_EQ(effect.parameters(), nullptr);
        const std::string log = readFile(temp.path() / "TEQCGFX_Errors.txt");
        EXPECT_NE(log.find("unknown state 'FooState'"), std::string::npos) << log;
    }
}
