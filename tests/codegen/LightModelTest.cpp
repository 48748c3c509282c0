// The light code generator: what each marker block receives for a light model,
// against golden sources.
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "CodegenSupport.h"

namespace {

// Feeds sources with marker blocks to the generator under various light models and checks the
// completed text and the number of blocks filled. The model table drives two of the tests: one
// builds its expectation from the texts in the expected namespace, the other reads golden files.
// The remaining tests pin down single calls, text counts, malformed markers, CR LF sources and the
// refilling of the static texts. A model is read as two-bit codes from the lowest bits up, one per
// light, and code 0 ends the list.
struct ModelCase {
    unsigned int model;
    std::vector<int> lights;  // kinds of the lights the model lists
};

// Model 6 is binary 0110: the low pair 10 is a spot, the next pair 01 a point. Model 49 is 110001,
// so its second pair, 00, ends the list before the 11. At most eight lights are taken: 4294967295
// holds sixteen codes of 3 and gives the same lights as 65535. A new row needs a golden file, and
// CrLfMarkerLinesAreTheSameMarkers picks rows by index, so their order matters.
const ModelCase kModels[] = {
    {0u, {}},
    {6u, {2, 1}},    // spot, point, then code 0
    {14u, {2, 3}},   // spot, directional
    {49u, {1}},      // point; the directional light after the code 0 is ignored
    {85u, {1, 1, 1, 1}},
    {196608u, {}},   // only bits 16 and 17: light 0 has code 0
    {65535u, {3, 3, 3, 3, 3, 3, 3, 3}},
    {4294967295u, {3, 3, 3, 3, 3, 3, 3, 3}},
};

// Uses the same frame as authorSource, so a comparison also proves that the code around the blocks
// is untouched.
std::string expectedSource(const ModelCase& c)
{
    std::string content[expected::KindCount];
    for (int k = 0; k < expected::KindCount; ++k)
        content[k] = expected::blockFor(static_cast<expected::Kind>(k), c.lights);
    return composeSource(content);
}

std::string goldenPath(unsigned int model)
{
    return std::string(TEQ_SOURCE_DIR) + "/tests/codegen/golden/model_" + std::to_string(model) +
           ".cgfx";
}

}  // namespace

TEST_F(GeneratorTest, EveryBlockKindReceivesExactlyTheTextsOfTheModel)
{
    for (const ModelCase& c : kModels) {
        SCOPED_TRACE("light model " + std::to_string(c.model));
        EffectWithSource effect(authorSource(), c.model);
        // All seven blocks count even for a model without lights, where they are merely emptied.
        EXPECT_EQ(effect.generate(), expected::KindCount);
        EXPECT_EQ(effect.source(), expectedSource(c));
    }
}

// The generated sources are also kept as files, for review. Run with
// TEQ_UPDATE_GOLDEN=1 to write them anew.
TEST_F(GeneratorTest, GeneratedSourcesMatchTheGoldenFiles)
{
    // Being set is enough: TEQ_UPDATE_GOLDEN=0 also rewrites the files.
    const bool update = std::getenv("TEQ_UPDATE_GOLDEN") != nullptr;
    for (const ModelCase& c : kModels) {
        SCOPED_TRACE("light model " + std::to_string(c.model));
        EffectWithSource effect(authorSource(), c.model);
        effect.generate();
        if (update) {
            // An updating run writes the files and compares nothing. A second run without the
            // variable does the comparison.
            std::ofstream(goldenPath(c.model), std::ios::binary) << effect.source();
            continue;
        }
        std::ifstream golden(goldenPath(c.model), std::ios::binary);
        // A missing file ends the whole test here, so later models are not compared.
        ASSERT_TRUE(golden) << goldenPath(c.model) << " missing; run with TEQ_UPDATE_GOLDEN=1";
        std::stringstream text;
        text << golden.rdbuf();
        EXPECT_EQ(effect.source(), text.str());
    }
}

// Model 85 is 01010101, four point lights with indices 0 to 3. The searched text runs from the
// line feed ending light 2's call to the end marker, so light 3 must come last with nothing after
// it.
TEST_F(GeneratorTest, PointCallOfLightThreeIsExact)
{
    EffectWithSource effect("//ZORVA_FPLIGHTCALLS{\n//ZORVA_FPLIGHTCALLS}\n", 85u);
    effect.generate();
    EXPECT_NE(effect.source().find(
                  "\nres = computelight_pos(LightPos3, LightColor3, LightColorSpec3, "
                  "lightI_SCos_SExp3, infos, res);\n//ZORVA_FPLIGHTCALLS}\n"),
              std::string::npos)
        << effect.source();
}

TEST_F(GeneratorTest, ModelFourteenGivesASpotThenADirectionalLight)
{
    EffectWithSource effect(authorSource(), 14u);
    effect.generate();
    const std::string text = effect.source();
    // Counts are case sensitive, which the checks below rely on: ",lightPos" matches the argument
    // lines but not the "LightPos" of calls and parameters.
    auto count = [&](const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("res = computelight_spot(LightPos0, LightDir0,"), 2);  // FP and VP calls
    EXPECT_EQ(count("res = computelight_dir(LightPos1, LightDir1,"), 2);
    EXPECT_EQ(count("computelight_pos"), 0);
    EXPECT_EQ(count(" : Position = "), 2);          // lamps of light 0 and 1
    EXPECT_EQ(count(",lightPos"), 4);                // two argument lines in each of two blocks
    // Five parameter lines per light, times two lights, times two blocks.
    EXPECT_EQ(count(",uniform float3 "), 20);        // ten parameter lines in each of two blocks
    EXPECT_LT(text.find("lightPos0 : Position"), text.find("lightPos1 : Position"));
}

// The count is of pairs, not kinds. A filled block keeps its markers, so the search has to go on
// behind it to reach the second pair.
TEST_F(GeneratorTest, EveryPairOfAKindIsFilledAndCounted)
{
    const std::string source =
        "//ZORVA_LAMPS{\nA\n//ZORVA_LAMPS}\nmiddle\n//ZORVA_LAMPS{\nB\n//ZORVA_LAMPS}\nend\n";
    EffectWithSource effect(source, 1u);
    EXPECT_EQ(effect.generate(), 2);
    const std::string lamps = expected::format(expected::kParms, 0);
    EXPECT_EQ(effect.source(), "//ZORVA_LAMPS{\n" + lamps + "//ZORVA_LAMPS}\nmiddle\n//ZORVA_LAMPS{\n" +
                                   lamps + "//ZORVA_LAMPS}\nend\n");
}

// Sources whose markers are incomplete or malformed, with light model 0 (so
// every filled block ends up empty): the text after generation and the count.
TEST_F(GeneratorTest, IncompleteOrMalformedMarkersAreLeftAlone)
{
    // A start marker pairs with the first end marker of its kind behind it, which is why a nested
    // start disappears and an end standing before the start is ignored. The block inside another
    // kind's block gives 2 because lamps are replaced before fragment arguments: the inner block
    // is filled and counted, then removed with the outer content. A carriage return is accepted
    // per marker, and only directly before the line feed.
    struct {
        const char* name;
        const char* source;
        const char* result;
        int count;
    } const cases[] = {
        {"no markers", "float4 x;\n", "float4 x;\n", 0},
        {"carriage return before the line feed",
         "//ZORVA_LAMPS{\r\nkeep\n//ZORVA_LAMPS}\r\n", "//ZORVA_LAMPS{\r\n//ZORVA_LAMPS}\r\n", 1},
        {"carriage return in the start marker only",
         "//ZORVA_LAMPS{\r\nkeep\n//ZORVA_LAMPS}\n", "//ZORVA_LAMPS{\r\n//ZORVA_LAMPS}\n", 1},
        {"carriage return not followed by a line feed", "//ZORVA_LAMPS{\rkeep\n//ZORVA_LAMPS}\n",
         "//ZORVA_LAMPS{\rkeep\n//ZORVA_LAMPS}\n", 0},
        {"a block inside another kind's block goes with it",
         "//ZORVA_FPLIGHTSARG{\n//ZORVA_LAMPS{\nx\n//ZORVA_LAMPS}\n//ZORVA_FPLIGHTSARG}\n",
         "//ZORVA_FPLIGHTSARG{\n//ZORVA_FPLIGHTSARG}\n", 2},
        {"start without end", "//ZORVA_LAMPS{\nkeep\n", "//ZORVA_LAMPS{\nkeep\n", 0},
        {"end before start", "//ZORVA_LAMPS}\nkeep\n//ZORVA_LAMPS{\nkeep\n",
         "//ZORVA_LAMPS}\nkeep\n//ZORVA_LAMPS{\nkeep\n", 0},
        {"a pair, then a start without end",
         "//ZORVA_LAMPS{\ngo\n//ZORVA_LAMPS}\n//ZORVA_LAMPS{\nkeep\n",
         "//ZORVA_LAMPS{\n//ZORVA_LAMPS}\n//ZORVA_LAMPS{\nkeep\n", 1},
        {"a nested start is removed with the block",
         "//ZORVA_LAMPS{\na\n//ZORVA_LAMPS{\nb\n//ZORVA_LAMPS}\nafter\n",
         "//ZORVA_LAMPS{\n//ZORVA_LAMPS}\nafter\n", 1},
        {"an unfinished kind does not stop the others",
         "//ZORVA_LAMPS{\nkeep\n//ZORVA_FPLIGHTSARG{\ngo\n//ZORVA_FPLIGHTSARG}\n",
         "//ZORVA_LAMPS{\nkeep\n//ZORVA_FPLIGHTSARG{\n//ZORVA_FPLIGHTSARG}\n", 1},
        {"markers of two kinds do not pair with each other",
         "//ZORVA_FPLIGHTSARG{\nkeep\n//ZORVA_VPLIGHTSARG}\n",
         "//ZORVA_FPLIGHTSARG{\nkeep\n//ZORVA_VPLIGHTSARG}\n", 0},
        {"markers without their line feed", "//ZORVA_LAMPS{keep//ZORVA_LAMPS}",
         "//ZORVA_LAMPS{keep//ZORVA_LAMPS}", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EffectWithSource effect(c.source, 0u);
        EXPECT_EQ(effect.generate(), c.count);
        EXPECT_EQ(effect.source(), c.result);
    }
}

// An effect saved with CR LF line ends gets the same light code as with LF:
// its bytes outside the blocks stay, the blocks get the generator's LF text.
TEST_F(GeneratorTest, CrLfMarkerLinesAreTheSameMarkers)
{
    auto withCrLf = [](const std::string& text) {
        std::string out;
        for (char c : text) {
            if (c == '\n') out += '\r';
            out += c;
        }
        return out;
    };
    // Takes its argument by value because std::erase changes the string in place.
    auto withoutCr = [](std::string text) {
        std::erase(text, '\r');
        return text;
    };
    const std::string author = authorSource();
    const std::string crlf = withCrLf(author);
    // Rows 1 and 6 are models 6 and 65535: a spot with a point light, and the full eight
    // directional lights.
    for (const ModelCase& c : {kModels[1], kModels[6]}) {
        SCOPED_TRACE("light model " + std::to_string(c.model));
        EffectWithSource lf(author, c.model);
        EffectWithSource windows(crlf, c.model);
        EXPECT_EQ(windows.generate(), lf.generate());
        const std::string generated = windows.source();
        // Dropping every carriage return hides where they stood, so the check below looks at the
        // lamps block with its line ends intact.
        EXPECT_EQ(withoutCr(generated), lf.source());
        const std::string lamps = "//ZORVA_LAMPS{\r\n" + expected::blockFor(expected::Lamps, c.lights) + "//ZORVA_LAMPS}\r\n";
        EXPECT_NE(generated.find(lamps), std::string::npos) << "markers keep CR LF, the block gets LF text";
    }
}

TEST_F(GeneratorTest, EmptyingTheParameterPatternRestoresAllTexts)
{
    // Matched by position with the fixed texts below: eleven patterns, then the start and end
    // markers of the seven kinds. A text added to one list must go to the same place in the other.
    TEQUnicodeString* texts[] = {
        &TEQShaderEffect::_repl_fplight[0], &TEQShaderEffect::_repl_fplight[1],
        &TEQShaderEffect::_repl_fplight[2], &TEQShaderEffect::_repl_vplight[0],
        &TEQShaderEffect::_repl_vplight[1], &TEQShaderEffect::_repl_vplight[2],
        &TEQShaderEffect::_repl_parms,      &TEQShaderEffect::_repl_fpargs,
        &TEQShaderEffect::_repl_vpargs,     &TEQShaderEffect::_repl_fpargdecl,
        &TEQShaderEffect::_repl_vpargdecl,  &TEQShaderEffect::_mark_fplight_s,
        &TEQShaderEffect::_mark_fplight_e,  &TEQShaderEffect::_mark_vplight_s,
        &TEQShaderEffect::_mark_vplight_e,  &TEQShaderEffect::_mark_parms_s,
        &TEQShaderEffect::_mark_parms_e,    &TEQShaderEffect::_mark_fpargs_s,
        &TEQShaderEffect::_mark_fpargs_e,   &TEQShaderEffect::_mark_vpargs_s,
        &TEQShaderEffect::_mark_vpargs_e,   &TEQShaderEffect::_mark_fpargdecl_s,
        &TEQShaderEffect::_mark_fpargdecl_e, &TEQShaderEffect::_mark_vpargdecl_s,
        &TEQShaderEffect::_mark_vpargdecl_e,
    };
    using namespace expected;
    const char* const fixed[] = {
        kCall[0], kCall[1], kCall[2], kCall[0], kCall[1], kCall[2], kParms, kArgs, kArgs,
        kArgDecl, kArgDecl, kStart[FpCalls], kEnd[FpCalls], kStart[VpCalls], kEnd[VpCalls],
        kStart[Lamps], kEnd[Lamps], kStart[FpArgs], kEnd[FpArgs], kStart[VpArgs], kEnd[VpArgs],
        kStart[FpArgDecl], kEnd[FpArgDecl], kStart[VpArgDecl], kEnd[VpArgDecl],
    };
    static_assert(sizeof texts / sizeof texts[0] == 25);
    static_assert(sizeof fixed / sizeof fixed[0] == 25);

    // Each default is checked before it is overwritten, so the later comparison proves a refill
    // and not an unchanged text.
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        EXPECT_STREQ(texts[k]->CastToCharPtr(), fixed[k]);
        *texts[k] = ("changed by a client " + std::to_string(k) + "\n").c_str();
    }
    // This one text triggers the refill. Emptying another does not: an empty _repl_parms simply
    // gives an empty lamps block in ClientPatternsAreFormattedWithTheLightIndex.
    TEQShaderEffect::_repl_fpargdecl = "";

    EffectWithSource effect(authorSource(), 14u);
    effect.generate();
    for (int k = 0; k < 25; ++k) {
        SCOPED_TRACE(k);
        EXPECT_STREQ(texts[k]->CastToCharPtr(), fixed[k]);
    }
    // The generation that finds the empty text already works with the restored ones, markers
    // included, so its output is the usual one for model 14.
    EXPECT_EQ(effect.source(), expectedSource({14u, {2, 3}}));
}
