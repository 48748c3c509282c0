// Clients may replace the generator's texts. Patterns are formatted safely
// (integer conversions only, output bounded) and markers or patterns that
// would make the replacement run forever are refused for their kind.
#include "CodegenSupport.h"

namespace {

// Plays the client: changes the generator's static texts, generates over small sources, and
// compares the returned count and the completed source. Two kinds of refusal are told apart. A
// pattern with a refused conversion leaves an emptied block that still counts, while a marker or
// pattern that would feed the replacement again leaves its block as written and uncounted.
const std::string kLampsOnly = "//ZORVA_LAMPS{\nauthor\n//ZORVA_LAMPS}\n";

// Both marker lines survive a replacement, so the result is the content between them, with no line
// feed added after it.
std::string lampsBlock(const std::string& content)
{
    return "//ZORVA_LAMPS{\n" + content + "//ZORVA_LAMPS}\n";
}

}  // namespace

// Two point lights (model 5): every pattern is formatted once with index 0 and
// once with index 1.
TEST_F(GeneratorTest, ClientPatternsAreFormattedWithTheLightIndex)
{
    // The limit is sixteen arguments, not conversions: a star takes one more, so sixteen
    // conversions with one star need 17. One bad conversion drops the whole pattern, so "%d %s"
    // does not even leave the index.
    struct {
        const char* pattern;
        const char* content;  // null: the pattern is refused and adds nothing
    } const cases[] = {
        {"light %d\n", "light 0\nlight 1\n"},
        {"%d%%;", "0%;1%;"},
        {"%x %X %o %u %i|", "0 0 0 0 0|1 1 1 1 1|"},
        {"[%3d][%-2d][%02d]", "[  0][0 ][00][  1][1 ][01]"},
        {"%*d.", "0.1."},  // width and value both the index
        {"%hd %hhd ", "0 0 1 1 "},
        {"no conversion ", "no conversion no conversion "},
        {"", ""},
        {"%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d\n", "0000000000000000\n1111111111111111\n"},
        {"%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d%d\n", nullptr},  // 17 conversions
        {"%d%*d%d%d%d%d%d%d%d%d%d%d%d%d%d%d\n", nullptr},   // 17 arguments
        {"%s", nullptr},
        {"%d %s", nullptr},
        {"%f", nullptr},
        {"%p", nullptr},
        {"%n", nullptr},
        {"%ld", nullptr},
        {"%lld", nullptr},
        {"%zd", nullptr},
        {"%c", nullptr},
        {"%1$d", nullptr},
        {"trailing %", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("pattern \"") + c.pattern + "\"");
        TEQShaderEffect::_repl_parms = c.pattern;
        EffectWithSource effect(kLampsOnly + "//ZORVA_FPLIGHTSARG{\n//ZORVA_FPLIGHTSARG}\n", 5u);
        // Both blocks count even when the pattern is refused, and the argument block shows that
        // the refusal stays within its own kind.
        EXPECT_EQ(effect.generate(), 2);
        const std::string args =
            expected::format(expected::kArgs, 0) + expected::format(expected::kArgs, 1);
        EXPECT_EQ(effect.source(), lampsBlock(c.content ? c.content : "") +
                                       "//ZORVA_FPLIGHTSARG{\n" + args + "//ZORVA_FPLIGHTSARG}\n");
    }
}

TEST_F(GeneratorTest, FormattedTextIsBoundedToTheBuffer)
{
    // Each light gets at most 1023 characters plus the terminating null, and the front is kept:
    // "%5000d" pads on the left, so its digit is cut off and 1023 blanks remain.
    struct {
        std::string pattern;
        std::string perLight;
    } const cases[] = {
        {std::string(1023, 'x'), std::string(1023, 'x')},
        {std::string(1024, 'x'), std::string(1023, 'x')},
        {std::string(5000, 'y') + "%d", std::string(1023, 'y')},
        {"%5000d", std::string(1023, ' ')},
        {std::string(1022, 'z') + "%d", std::string(1022, 'z') + "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("pattern of " + std::to_string(c.pattern.size()) + " characters");
        TEQShaderEffect::_repl_parms = c.pattern.c_str();
        EffectWithSource effect(kLampsOnly, 1u);
        EXPECT_EQ(effect.generate(), 1);
        EXPECT_EQ(effect.source(), lampsBlock(c.perLight));
    }
}

TEST_F(GeneratorTest, TextsThatWouldNeverFinishLeaveTheirKindUnchanged)
{
    // An empty marker would match anywhere, and an inserted marker would be found again as a new
    // block. The last case works the other way round: the default lamp pattern itself begins with
    // "float4".
    struct {
        const char* name;
        TEQUnicodeString* text;
        const char* value;
    } const cases[] = {
        {"empty start marker", &TEQShaderEffect::_mark_parms_s, ""},
        {"empty end marker", &TEQShaderEffect::_mark_parms_e, ""},
        {"pattern holding its start marker", &TEQShaderEffect::_repl_parms,
         "x%d\n//ZORVA_LAMPS{\n"},
        {"pattern holding its end marker", &TEQShaderEffect::_repl_parms, "//ZORVA_LAMPS}\n"},
        {"pattern holding another kind's marker", &TEQShaderEffect::_repl_parms,
         "//ZORVA_FPLIGHTSARG{\n"},
        {"start marker found in the pattern", &TEQShaderEffect::_mark_parms_s, "float4"},
    };
    const std::string args = expected::format(expected::kArgs, 0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes a different text, so the previous change has to be undone first.
        TEQShaderEffect::initCodeGeneratorStrings();
        *c.text = c.value;
        // The leading "float4 a;" gives the "float4" start marker something to match ahead of a
        // real end marker.
        const std::string source =
            "float4 a;\n" + kLampsOnly + "//ZORVA_FPLIGHTSARG{\nold\n//ZORVA_FPLIGHTSARG}\n";
        EffectWithSource effect(source, 1u);
        // Only the argument block is filled.
        EXPECT_EQ(effect.generate(), 1);
        EXPECT_EQ(effect.source(), "float4 a;\n" + kLampsOnly + "//ZORVA_FPLIGHTSARG{\n" + args +
                                       "//ZORVA_FPLIGHTSARG}\n");
    }
}

// Refusal looks at what would be inserted: with no lights nothing is, and the
// blocks are emptied as usual.
TEST_F(GeneratorTest, PatternHoldingAMarkerIsHarmlessWithoutLights)
{
    TEQShaderEffect::_repl_parms = "//ZORVA_LAMPS{\n";
    EffectWithSource effect(kLampsOnly, 0u);
    EXPECT_EQ(effect.generate(), 1);
    EXPECT_EQ(effect.source(), lampsBlock(""));
}

TEST_F(GeneratorTest, ClientMarkersAreUsedOnceFilled)
{
    // These markers have no line feed, so the block is replaced in the middle of a line.
    TEQShaderEffect::_mark_parms_s = "/*LIGHTS*/";
    TEQShaderEffect::_mark_parms_e = "/*END*/";
    EffectWithSource effect("a/*LIGHTS*/old/*END*/b", 1u);
    EXPECT_EQ(effect.generate(), 1);
    EXPECT_EQ(effect.source(), "a/*LIGHTS*/" + expected::format(expected::kParms, 0) + "/*END*/b");
}
