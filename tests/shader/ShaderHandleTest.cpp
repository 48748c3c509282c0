// A shader handle: refusals before generation, and its techniques and
// parameters after.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "ShaderTestSupport.h"

using namespace shadertest;

namespace {

// Follows a shader handle through its life: empty, generated, released, copied and given new text.
// The handle binds a counted effect, which handles of the same name share, and has a set of
// parameter values of its own; so the tests compare both pointers and the reference count. Index 0
// stands for the technique and needs the effect, while the set's parameters start at 1 and stay
// readable without it. ShaderTest counts registered effects around each test, so a handle that
// fails to give up its effect makes the test fail.
class ShaderHandle : public ShaderTest {};

// Reads the technique as the float at index 0. With value started at -1, a read that fails without
// writing returns -1, which matches no expected technique.
int techniqueOf(TEQShader& shader)
{
    float value = -1.0f;
    EXPECT_EQ(shader.getParameterFloat(0, value), 0);
    return static_cast<int>(value);
}

TEST_F(ShaderHandle, NewShaderRefusesEverything)
{
    TEQShader shader;
    // 7 is a marker: a getter that wrote its output and still returned -1 would show up in the
    // checks of f and min at the end.
    float f = 7.0f, r = 7.0f, g = 7.0f, b = 7.0f, a = 7.0f, min = 7.0f, max = 7.0f, step = 7.0f;
    char* text = nullptr;
    float matrix[16] = {};

    EXPECT_EQ(shader.Generated(), 0);
    EXPECT_FALSE(shader.Generate());
    EXPECT_FALSE(shader.updateLightModel(1));
    EXPECT_EQ(shader.getNumParameters(), -1);
    EXPECT_EQ(shader.getParameter("Gloss"), -1);
    EXPECT_EQ(shader.getParameterType(0), TEQShaderParameterNone);
    EXPECT_EQ(shader.getParameterName(0), nullptr);
    EXPECT_EQ(shader.getParameterFloat(0, f), -1);
    EXPECT_EQ(shader.setParameterFloat(0, 1.0f), -1);
    EXPECT_EQ(shader.getParameterColor(1, r, g, b, a), -1);
    EXPECT_EQ(shader.getParameterString(1, text), -1);
    EXPECT_EQ(shader.setParameterString(0, "Fast", 0), -1);
    EXPECT_EQ(shader.getParameterFloatMinMaxStep(0, min, max, step, nullptr, nullptr), -1);
    EXPECT_EQ(shader.getParameterMatrix(0, matrix), -1);
    EXPECT_EQ(shader.setParameterMatrix(0, matrix), -1);
    EXPECT_EQ(f, 7.0f);
    EXPECT_EQ(min, 7.0f);
}

TEST_F(ShaderHandle, GeneratedShaderListsTechniqueAndParameters)
{
    TEQShader shader;
    generate(shader, kTwoFloats, uniqueName("two-floats"));

    EXPECT_EQ(shader.Generated(), 1);
    // The technique entry at index 0 plus Gloss and Bump make 3, so 3 and -1 below are the indices
    // just outside the list.
    EXPECT_EQ(shader.getNumParameters(), 3);
    EXPECT_STREQ(shader.getParameterName(0), "Technique");
    EXPECT_STREQ(shader.getParameterName(1), "Gloss");
    EXPECT_STREQ(shader.getParameterName(2), "Bump");
    EXPECT_EQ(shader.getParameterName(3), nullptr);
    EXPECT_EQ(shader.getParameterName(-1), nullptr);
    EXPECT_EQ(shader.getParameterType(0), TEQShaderParameterFloat);
    EXPECT_EQ(shader.getParameterType(2), TEQShaderParameterFloat);
    EXPECT_EQ(shader.getParameterType(3), TEQShaderParameterNone);
    EXPECT_EQ(shader.getParameterType(-1), TEQShaderParameterNone);
    EXPECT_EQ(shader.getParameter("Bump"), 2);
    // Names and indices are not symmetric: index 0 gives the name Technique, but looking that name
    // up gives -1, so callers have to use 0 directly.
    EXPECT_EQ(shader.getParameter("Technique"), -1);
    EXPECT_EQ(shader.getParameter("WorldViewProj"), -1);  // fed by the renderer, hidden
    EXPECT_EQ(shader.getParameter(nullptr), -1);

    float value = 0.0f;
    EXPECT_EQ(shader.getParameterFloat(1, value), 0);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(shader.setParameterFloat(2, 3.25f), 0);
    EXPECT_EQ(shader.getParameterFloat(2, value), 0);
    EXPECT_EQ(value, 3.25f);
    EXPECT_EQ(shader.getParameterFloat(3, value), -1);
    EXPECT_EQ(shader.getParameterFloat(-1, value), -1);
    EXPECT_EQ(shader.setParameterFloat(-1, 1.0f), -1);
}

TEST_F(ShaderHandle, TechniqueThroughIndexZero)
{
    // Each step acts on the shader left by the one before.
    struct Step {
        const char* what;
        float asFloat;          // used when byName is null
        const char* byName;
        // On rows that must change nothing this repeats the row before, so moving or inserting a
        // row means working out the later ones again.
        int expectedTechnique;
    };
    // Converting NaN, or a float beyond the range of int, to int is undefined in C++, so a setter
    // has to test the value before it converts.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Fast, Nice and Best are 0, 1 and 2. Thus 2.7 is cut to 2, 5 lies past the end and leaves 2,
    // -0.5 is cut to 0, and 1e30 and NaN leave the 1 chosen just before. The two sides differ:
    // -1e30 does select a technique, 0.
    const Step steps[] = {
        {"truncated toward zero", 2.7f, nullptr, 2},
        {"past the last technique changes nothing", 5.0f, nullptr, 2},
        {"just below zero truncates to the first", -0.5f, nullptr, 0},
        {"exact position", 1.0f, nullptr, 1},
        {"huge value changes nothing", 1e30f, nullptr, 1},
        {"NaN changes nothing", nan, nullptr, 1},
        {"hugely negative selects the first", -1e30f, nullptr, 0},
        {"by name", 0.0f, "Best", 2},
        {"unknown name changes nothing", 0.0f, "Nowhere", 2},
        {"by name again", 0.0f, "Nice", 1},
    };

    TEQShader shader;
    generate(shader, kTwoFloats, uniqueName("techniques"));
    EXPECT_EQ(techniqueOf(shader), 0);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Both setters return 0 even when the value fits no technique, so the return value does
        // not tell whether anything changed.
        if (step.byName)
            EXPECT_EQ(shader.setParameterString(0, step.byName, 1), 0);
        else
            EXPECT_EQ(shader.setParameterFloat(0, step.asFloat), 0);
        EXPECT_EQ(techniqueOf(shader), step.expectedTechnique);
    }
    EXPECT_EQ(shader.setParameterString(0, nullptr, 0), 0);
    EXPECT_EQ(techniqueOf(shader), 1);

    // The technique is no parameter of the set.
    float r = 9.0f, g = 9.0f, b = 9.0f, a = 9.0f;
    char* text = nullptr;
    EXPECT_EQ(shader.getParameterColor(0, r, g, b, a), -1);
    EXPECT_EQ(shader.setParameterColor(0, 1, 1, 1, 1), -1);
    EXPECT_EQ(shader.getParameterString(0, text), -1);
    EXPECT_EQ(r, 9.0f);
}

TEST_F(ShaderHandle, FailedAccessWritesNoOutput)
{
    TEQShader shader;
    generate(shader, kFloatColorTexture, uniqueName("outputs"));
    float f = 42.0f, r = 42.0f, g = 42.0f, b = 42.0f, a = 42.0f;
    // A non-null marker also reveals a getter that resets the pointer to null on failure. It is
    // compared, not read as text, until a getter succeeds.
    char* text = reinterpret_cast<char*>(&f);

    EXPECT_EQ(shader.getParameterFloat(2, f), -1);  // colour
    EXPECT_EQ(shader.getParameterColor(1, r, g, b, a), -1);  // float
    EXPECT_EQ(shader.getParameterString(1, text), -1);
    EXPECT_EQ(shader.setParameterColor(1, 0, 0, 0, 0), -1);
    EXPECT_EQ(shader.setParameterString(2, "x.rgb", 0), -1);
    EXPECT_EQ(f, 42.0f);
    EXPECT_EQ(r, 42.0f);
    EXPECT_EQ(a, 42.0f);
    EXPECT_EQ(text, reinterpret_cast<char*>(&f));

    EXPECT_EQ(shader.getParameterColor(2, r, g, b, a), 0);
    EXPECT_EQ(r, 1.0f);
    EXPECT_EQ(g, 0.5f);
    EXPECT_EQ(b, 0.25f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(shader.setParameterColor(2, 0.1f, 0.2f, 0.3f, 0.4f), 0);
    EXPECT_EQ(shader.getParameterColor(2, r, g, b, a), 0);
    EXPECT_EQ(r, 0.1f);
    EXPECT_EQ(a, 0.4f);
    EXPECT_EQ(shader.getParameterString(3, text), 0);
    EXPECT_STREQ(text, "wood.rgb");
    // The shader's own text may be passed back.
    EXPECT_EQ(shader.setParameterString(3, text, 1), 0);
    EXPECT_EQ(shader.getParameterString(3, text), 0);
    EXPECT_STREQ(text, "wood.rgb");
}

TEST_F(ShaderHandle, MatricesAreNeverOffered)
{
    TEQShader shader;
    generate(shader, kTwoFloats, uniqueName("matrices"));
    float matrix[16] = {};
    for (int index : {-1, 0, 1, 2, 3, 100}) {
        EXPECT_EQ(shader.getParameterMatrix(index, matrix), -1);
        EXPECT_EQ(shader.setParameterMatrix(index, matrix), -1);
    }
}

TEST_F(ShaderHandle, UiRanges)
{
    TEQShader shader;
    generate(shader, kTwoFloats, uniqueName("ranges"));
    float min = 0, max = 0, step = 0;
    char* widget = nullptr;
    char* label = nullptr;

    EXPECT_EQ(shader.getParameterFloatMinMaxStep(1, min, max, step, &widget, &label), 1);
    EXPECT_EQ(min, 1.0f);
    EXPECT_EQ(max, 128.0f);
    EXPECT_EQ(step, 0.5f);
    EXPECT_STREQ(widget, "Slider");
    EXPECT_STREQ(label, "Glossiness");

    // Bump has no annotations and still answers 1, with the range 0 to 1. That range does not
    // limit the value: Bump starts at 2.
    EXPECT_EQ(shader.getParameterFloatMinMaxStep(2, min, max, step, nullptr, nullptr), 1);
    EXPECT_EQ(min, 0.0f);
    EXPECT_EQ(max, 1.0f);

    // 0 marks an entry that exists but has no range, the technique, while -1 marks an index
    // outside the list.
    EXPECT_EQ(shader.getParameterFloatMinMaxStep(0, min, max, step, nullptr, nullptr), 0);
    EXPECT_EQ(shader.getParameterFloatMinMaxStep(3, min, max, step, nullptr, nullptr), -1);
    EXPECT_EQ(shader.getParameterFloatMinMaxStep(-1, min, max, step, nullptr, nullptr), -1);
}

TEST_F(ShaderHandle, TwoShadersShareOneEffectWithTheirOwnValues)
{
    const std::string name = uniqueName("shared");
    TEQShader first, second;
    generate(first, kTwoFloats, name);
    TEQShaderEffect* effect = first.GetEffect();
    CGeffect compiled = effect->_cgEffect;

    generate(second, kTwoFloats, name);
    EXPECT_EQ(second.GetEffect(), effect);
    EXPECT_EQ(effect->_refCount, 2);
    EXPECT_EQ(effect->_cgEffect, compiled) << "the second shader compiled again";
    EXPECT_NE(first.GetParameters(), second.GetParameters());
    // Three sets exist here, one for each shader and one in the effect. A shader that used the
    // effect's own set would pass its changes on to others.
    EXPECT_NE(second.GetParameters(), effect->_parameters);

    EXPECT_EQ(first.setParameterFloat(1, 9.0f), 0);
    float value = 0.0f;
    EXPECT_EQ(second.getParameterFloat(1, value), 0);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(first.getParameterFloat(1, value), 0);
    EXPECT_EQ(value, 9.0f);
}

TEST_F(ShaderHandle, NewTextUnderABoundNameIsNotCompiled)
{
    const std::string name = uniqueName("bound");
    TEQShader first, second;
    generate(first, kTwoFloats, name);
    CGeffect compiled = first.GetEffect()->_cgEffect;

    // The name decides: first holds an effect under it, so this text is not used. Had it been
    // compiled, there would be 4 entries and index 2 would be Tint.
    second.setBuffer(kFloatColorTexture, name.c_str());
    EXPECT_EQ(second.GetEffect(), first.GetEffect());
    EXPECT_TRUE(second.Generate());
    EXPECT_EQ(second.GetEffect()->_cgEffect, compiled);
    EXPECT_EQ(second.getNumParameters(), 3);
    EXPECT_STREQ(second.getParameterName(2), "Bump");
}

TEST_F(ShaderHandle, TextWithoutNameIsNeverShared)
{
    TEQShader first, second;
    first.setBuffer(kTwoFloats);
    second.setBuffer(kTwoFloats);
    ASSERT_NE(first.GetEffect(), nullptr);
    EXPECT_NE(first.GetEffect(), second.GetEffect());
    EXPECT_STREQ(first.GetEffect()->GetName(), "");
    EXPECT_TRUE(first.Generate());
    EXPECT_TRUE(second.Generate());
    EXPECT_NE(first.GetEffect()->_cgEffect, second.GetEffect()->_cgEffect);
}

TEST_F(ShaderHandle, FailedCompileKeepsTheEarlierSet)
{
    TEQShader shader;
    generate(shader, kTwoFloats, uniqueName("good"));
    shader.setParameterFloat(1, 4.0f);
    TEQShaderParameters* earlier = shader.GetParameters();

    shader.setBuffer(kDoesNotCompile, uniqueName("bad").c_str());
    // True here means that the shader has a set to use, not that the new text compiled: the
    // earlier set and its 4.0 stay.
    EXPECT_TRUE(shader.Generate());
    EXPECT_EQ(shader.GetParameters(), earlier);
    float value = 0.0f;
    EXPECT_EQ(shader.getParameterFloat(1, value), 0);
    EXPECT_EQ(value, 4.0f);

    TEQShader fresh;
    fresh.setBuffer(kDoesNotCompile, uniqueName("bad").c_str());
    EXPECT_FALSE(fresh.Generate());
    EXPECT_EQ(fresh.GetParameters(), nullptr);
    // Generated() is 1 after a failed attempt too, so it cannot stand for success; the false from
    // Generate() and the null set show the failure.
    EXPECT_EQ(fresh.Generated(), 1);
}

TEST_F(ShaderHandle, ReleaseShaderKeepsTheSetButNotTheTechnique)
{
    const std::string name = uniqueName("released");
    TEQShader keeper, shader;
    // keeper holds the second reference, which keeps effect readable after shader lets go of it.
    generate(keeper, kTwoFloats, name);
    generate(shader, kTwoFloats, name);
    TEQShaderEffect* effect = shader.GetEffect();
    ASSERT_EQ(effect->_refCount, 2);

    shader.ReleaseShader();
    EXPECT_EQ(shader.Generated(), 0);
    EXPECT_EQ(shader.GetEffect(), nullptr);
    EXPECT_EQ(effect->_refCount, 1);
    shader.ReleaseShader();  // nothing left to release
    EXPECT_EQ(effect->_refCount, 1);

    float value = 0.0f, min = 0, max = 0, step = 0;
    EXPECT_EQ(shader.getParameterFloat(1, value), 0);
    EXPECT_EQ(value, 0.5f);
    EXPECT_EQ(shader.getNumParameters(), 3);
    EXPECT_EQ(shader.getParameterType(0), TEQShaderParameterFloat);
    EXPECT_STREQ(shader.getParameterName(0), "Technique");
    // What needs the effect is refused from here on: the technique, UI ranges, the light model and
    // generating. The range of index 0 now gives -1, where a bound shader gave 0.
    EXPECT_EQ(shader.getParameterFloat(0, value), -1);
    EXPECT_EQ(shader.setParameterFloat(0, 1.0f), -1);
    EXPECT_EQ(shader.setParameterString(0, "Best", 0), -1);
    EXPECT_EQ(shader.getParameterFloatMinMaxStep(0, min, max, step, nullptr, nullptr), -1);
    EXPECT_EQ(shader.getParameterFloatMinMaxStep(1, min, max, step, nullptr, nullptr), -1);
    EXPECT_FALSE(shader.updateLightModel(1));
    EXPECT_FALSE(shader.Generate());
}

TEST_F(ShaderHandle, CopyAndAssignment)
{
    ScratchDir dir;
    std::filesystem::path file = dir.write("fx/copy.fx", kTwoFloats);
    TEQShader original;
    original.setFileName(file.string().c_str());
    ASSERT_TRUE(original.Generate());
    original.setParameterFloat(1, 6.0f);
    TEQShaderEffect* effect = original.GetEffect();
    ASSERT_EQ(effect->_refCount, 1);

    TEQShader copy(original);
    EXPECT_EQ(copy.GetEffect(), effect);
    EXPECT_EQ(effect->_refCount, 2);
    EXPECT_NE(copy.GetParameters(), original.GetParameters());
    // Construction and assignment differ: a constructed copy starts without file names, while the
    // assignment below carries them over.
    EXPECT_TRUE(copy.GetFileName().IsEmpty());
    EXPECT_TRUE(copy.GetPathName().IsEmpty());
    float value = 0.0f;
    EXPECT_EQ(copy.getParameterFloat(1, value), 0);
    EXPECT_EQ(value, 6.0f);
    copy.setParameterFloat(1, 1.0f);
    original.getParameterFloat(1, value);
    EXPECT_EQ(value, 6.0f);

    TEQShader assigned;
    // assigned already holds another effect, which the assignment must release; otherwise the
    // fixture would find it still registered at the end.
    generate(assigned, kFloatColorTexture, uniqueName("replaced"));
    assigned = original;
    EXPECT_EQ(assigned.GetEffect(), effect);
    EXPECT_EQ(effect->_refCount, 3);
    EXPECT_NE(assigned.GetParameters(), original.GetParameters());
    EXPECT_STREQ(assigned.GetFileName(), original.GetFileName());
    EXPECT_STREQ(assigned.GetPathName(), original.GetPathName());
    EXPECT_EQ(assigned.getNumParameters(), 3);

    TEQShaderParameters* own = assigned.GetParameters();
    TEQShader& alias = assigned;
    // An assignment that released its own side first and copied afterwards would lose the set
    // here.
    assigned = alias;
    EXPECT_EQ(assigned.GetParameters(), own);
    EXPECT_EQ(effect->_refCount, 3);

    TEQShader empty;
    assigned = empty;
    EXPECT_EQ(assigned.GetEffect(), nullptr);
    EXPECT_EQ(assigned.GetParameters(), nullptr);
    // Of the three holders, original, copy and assigned, the last has given up its reference by
    // taking over the empty state.
    EXPECT_EQ(effect->_refCount, 2);

    TEQShader copyOfEmpty(empty);
    EXPECT_EQ(copyOfEmpty.GetParameters(), nullptr);
    EXPECT_EQ(copyOfEmpty.Generated(), 0);
}

TEST_F(ShaderHandle, SetBufferKeepsTheSetUntilTheNextGenerate)
{
    TEQShader shader;
    generate(shader, kTwoFloats, uniqueName("first"));
    TEQShaderParameters* earlier = shader.GetParameters();
    // New text leaves the set alone. Until Generate, index 2 is still Bump, a float; afterwards it
    // is Tint, a colour.
    shader.setBuffer(kFloatColorTexture, uniqueName("second").c_str());
    EXPECT_EQ(shader.GetParameters(), earlier);
    EXPECT_EQ(shader.getNumParameters(), 3);
    ASSERT_TRUE(shader.Generate());
    EXPECT_EQ(shader.getParameterType(2), TEQShaderParameterColor);
}

TEST_F(ShaderHandle, LightModelGoesToTheEffect)
{
    TEQShader shader;
    generate(shader, kTwoFloats, uniqueName("lights"));
    EXPECT_TRUE(shader.updateLightModel(shader.GetEffect()->_lightModel));
    shader.updateLightModel(0x1u);
    // The model sits in the effect, so handles that share an effect share it too, unlike their
    // parameter values.
    EXPECT_EQ(shader.GetEffect()->_lightModel, 0x1u);
}

}  // namespace
