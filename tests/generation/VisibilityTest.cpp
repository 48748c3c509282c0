// Which parameters are shown to clients, and the UI ranges they get.

#include <gtest/gtest.h>

#include <cstring>

#include "GenerationSupport.h"

using namespace gentest;

namespace {

// Builds small effects from inline source and checks two queries on them:
// checkParameterVisibility, which says whether a parameter is shown and reports its Cg type, and
// getParameterFloatMinMaxStep, which gives a range with optional widget and label texts. Each test
// makes its own effect, and parameters are looked up by name. The result of the range query tells
// its forms apart: 1 for a parameter, 0 for a null parameter on a generated effect, and -1 with
// nothing written when the effect was not generated.
const char* const kVisibility = R"(
float4 LampPos : POSITION = {0, 0, 0, 1};
float4 LampPosShown : position = {0, 0, 0, 1};
string description = "hidden";
string Description = "shown";
float4x4 Transform;
float Gloss : ShininessCoeff = 12.0;
sampler2D SpotMask : SPOT;
float NeedTandB = 1.0;
float1 Single = 1.0;
float Plain = 1.0;
technique A { pass P0 { } }
technique B { pass P0 { } }
technique C { pass P0 { } }
)";

constexpr int kUntouched = -12345;

}  // namespace

TEST(ParameterVisibility, SemanticThenNameThenType)
{
    GeneratedEffect effect(kVisibility);
    ASSERT_NE(effect.parameters(), nullptr);
    struct Case {
        const char* parameter;
        bool shown;
        int cgType;  // kUntouched: not written
    };
    // The pair description and Description differ only in case, so the name match has to be
    // case-sensitive. Gloss carries a semantic and is still shown: having one does not hide a
    // parameter by itself.
    const Case cases[] = {
        {"LampPos", false, kUntouched},
        {"description", false, kUntouched},
        {"NeedTandB", false, kUntouched},
        {"SpotMask", false, kUntouched},
        {"Description", true, CG_STRING},
        {"Gloss", true, CG_FLOAT},
        {"Plain", true, CG_FLOAT},
        // The type hides these, and is reported all the same.
        {"Transform", false, static_cast<int>(cgGetParameterType(effect.named("Transform")))},
        {"Single", false, static_cast<int>(cgGetParameterType(effect.named("Single")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        CGparameter parameter = effect.named(c.parameter);
        ASSERT_NE(parameter, nullptr);
        // Reset for each row, so that a type written for an earlier parameter cannot pass for this
        // one's.
        int cgType = kUntouched;
        EXPECT_EQ(TEQShaderEffectInspector::checkParameterVisibility(*effect, parameter, &cgType),
                  c.shown);
        EXPECT_EQ(cgType, c.cgType);
    }
    // The two rows above take their expected type from the runtime, so these checks pin down that
    // the types really differ from the shown ones: a float4x4 is not reported as its row type, nor
    // a float1 as a plain float.
    EXPECT_NE(cgGetParameterType(effect.named("Transform")), CG_FLOAT4);
    EXPECT_NE(cgGetParameterType(effect.named("Single")), CG_FLOAT);
}

TEST(ParameterVisibility, LowerCasePositionIsShown)
{
    GeneratedEffect effect(kVisibility);
    ASSERT_NE(effect.parameters(), nullptr);
    CGparameter parameter = effect.named("LampPosShown");
    const char* semantic = cgGetParameterSemantic(parameter);
    ASSERT_NE(semantic, nullptr);
    // The case of the semantic is the whole point here. A runtime that reports it in another case
    // leaves nothing to test, so the test is skipped, not failed.
    if (std::strcmp(semantic, "position") != 0)
        GTEST_SKIP() << "the runtime reports the semantic as " << semantic;
    int cgType = kUntouched;
    EXPECT_TRUE(TEQShaderEffectInspector::checkParameterVisibility(*effect, parameter, &cgType));
    EXPECT_EQ(cgType, CG_FLOAT4);
    // Being shown does not stop the parameter from serving as a light position: the first slot
    // holds this very handle, not that of LampPos, which is declared before it.
    EXPECT_EQ(effect->_lightSlots[0].LightPos, parameter);
}

TEST(UiRange, TechniqueFormCountsTheTechniques)
{
    struct Case {
        const char* source;
        float max;
    };
    // The maximum is the number of techniques, not the last index: A, B and C give 3, and a source
    // without techniques gives 0.
    const Case cases[] = {
        {kVisibility, 3.0f},
        {"float Gloss = 1.0;\n", 0.0f},
    };
    for (const Case& c : cases) {
        GeneratedEffect effect(c.source);
        ASSERT_NE(effect.parameters(), nullptr);
        // None of these starting values is an expected result, so an output left unwritten fails
        // the checks below.
        float min = 7, max = 99, step = 7;
        char* widget = const_cast<char*>("caller's widget");
        char* label = const_cast<char*>("caller's label");
        // The pointers are compared by address afterwards: the technique form must leave both as
        // the caller set them, even though it was given somewhere to write.
        char* const widgetBefore = widget;
        char* const labelBefore = label;
        EXPECT_EQ(effect->getParameterFloatMinMaxStep(nullptr, min, max, step, &widget, &label),
                  0);
        EXPECT_EQ(min, 0.0f);
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(step, 1.0f);
        EXPECT_EQ(widget, widgetBefore);
        EXPECT_EQ(label, labelBefore);
    }
}

TEST(UiRange, NotGeneratedGivesMinusOneAndWritesNothing)
{
    EffectHolder effect;
    // Only the source text is set; no parameters are generated from it, which is the state under
    // test.
    effect->setBuffer("float Gloss < float UIMin = 2; > = 1.0;\n");
    float min = 7, max = 8, step = 9;
    EXPECT_EQ(effect->getParameterFloatMinMaxStep(nullptr, min, max, step, nullptr, nullptr), -1);

    // A real parameter from a generated effect shows that the -1 comes from the state of the
    // queried effect and not from the null handle of the first call.
    GeneratedEffect other("float Gloss < float UIMin = 2; > = 1.0;\n");
    ASSERT_NE(other.parameters(), nullptr);
    EXPECT_EQ(effect->getParameterFloatMinMaxStep(other.named("Gloss"), min, max, step, nullptr,
                                                  nullptr),
              -1);
    // Checked after both calls. Three different values also reveal a swap, and the annotated 2
    // would show up in min.
    EXPECT_EQ(min, 7.0f);
    EXPECT_EQ(max, 8.0f);
    EXPECT_EQ(step, 9.0f);
}

TEST(UiRange, AnnotationsOverDefaults)
{
    GeneratedEffect effect(R"(
bool UseFog < float UIMax = 5; float UIMin = -3; > = true;
float Bias < float UIMin = -1; float UImax = 10; > = 0.0;
float Both < float UIStep = 0.5; float UIstep = 0.25; float UImin = 2; float UIMin = 3; > = 3.0;
float Lower < float UImin = 0.5; float UImax = 2; float UIstep = 0.05; > = 1.0;
float TextMin < string UIMin = "low"; float UIMax = 4; > = 1.0;
float Plain = 1.0;
float3 Tint < float UIMax = 255; > = {1, 1, 1};
float2 Multi < float2 UIMin = {-2, -4}; > = {0, 0};
int Count < int UIMin = 1; int UIMax = 16; int UIStep = 1; > = 4;
technique Main { pass P0 { } }
)");
    ASSERT_NE(effect.parameters(), nullptr);
    struct Case {
        const char* parameter;
        float min, max, step;
    };
    // Plain has no annotations and so shows the defaults: 0 to 1 in steps of 0.1. Each missing
    // annotation falls back on its own, as in Bias, which sets both ends and keeps the step. Both
    // gives min 3 and max 1: the range is returned as found, without putting the ends in order.
    // Its UIMin wins although UImin is declared first, so spelling decides, not position.
    const Case cases[] = {
        // Booleans: a fixed range, no annotation read.
        {"UseFog", 0.0f, 1.0f, 1.0f},
        {"Bias", -1.0f, 10.0f, 0.1f},
        // The first spelling wins when both exist.
        {"Both", 3.0f, 1.0f, 0.5f},
        {"Lower", 0.5f, 2.0f, 0.05f},
        // A text annotation gives no value: the default stays.
        {"TextMin", 0.0f, 4.0f, 0.1f},
        {"Plain", 0.0f, 1.0f, 0.1f},
        {"Tint", 0.0f, 255.0f, 0.1f},
        // Several values: the first.
        {"Multi", -2.0f, 1.0f, 0.1f},
        {"Count", 1.0f, 16.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        float min = 99, max = 99, step = 99;
        ASSERT_EQ(effect->getParameterFloatMinMaxStep(effect.named(c.parameter), min, max, step,
                                                      nullptr, nullptr),
                  1);
        EXPECT_EQ(min, c.min);
        EXPECT_EQ(max, c.max);
        EXPECT_EQ(step, c.step);
    }
}

TEST(UiRange, WidgetAndLabelTexts)
{
    GeneratedEffect effect(R"(
float Gloss < string UIName = "Glossiness"; string UIname = "lower"; string UIWidget = "Slider"; > = 0.5;
float Bump < string UIname = "Bumpiness"; string UIwidget = "Spinner"; > = 1.0;
float Plain = 1.0;
technique Main { pass P0 { } }
)");
    ASSERT_NE(effect.parameters(), nullptr);
    char callerText[] = "caller";
    struct Case {
        const char* parameter;
        bool askWidget, askLabel;
        const char* widget;  // expected text; null: the caller's pointer kept
        const char* label;
    };
    // Gloss has both spellings of the name and UIName wins; Bump has just the lower-case ones,
    // which serve as fallback. The three Gloss rows ask for both texts or for one alone, passing
    // null for the other.
    const Case cases[] = {
        {"Gloss", true, true, "Slider", "Glossiness"},
        {"Gloss", false, true, nullptr, "Glossiness"},
        {"Gloss", true, false, "Slider", nullptr},
        {"Bump", true, true, "Spinner", "Bumpiness"},
        {"Plain", true, true, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.parameter) + (c.askWidget ? " widget" : "") +
                     (c.askLabel ? " label" : ""));
        float min, max, step;
        // Both start at the same known address, so an untouched pointer can be told from one set
        // to an annotation's text.
        char* widget = callerText;
        char* label = callerText;
        ASSERT_EQ(effect->getParameterFloatMinMaxStep(effect.named(c.parameter), min, max, step,
                                                      c.askWidget ? &widget : nullptr,
                                                      c.askLabel ? &label : nullptr),
                  1);
        if (c.widget)
            EXPECT_STREQ(widget, c.widget);
        else
            EXPECT_EQ(widget, callerText);
        if (c.label)
            EXPECT_STREQ(label, c.label);
        else
            EXPECT_EQ(label, callerText);
    }
}
