// Techniques of an effect compiled by the Cg runtime, and what the last
// release destroys.
#include "EffectSupport.h"

namespace {

const char* const kThreeTechniques =
    "float gloss = 0.5;\n"
    "technique First { pass { } }\n"
    "technique Second { pass { } }\n"
    "technique Third { pass { } }\n";

// An unnamed effect holding a context and effect compiled from source, as
// generation would leave them; the effect's own last release destroys both.
class CompiledEffectTest : public EffectRegistryTest {
protected:
    void compile(const char* source)
    {
        effect = TEQShaderEffect::AddList(nullptr);
        effect->_cgContext = cgCreateContext();
        effect->_cgEffect = cgCreateEffect(effect->_cgContext, source, nullptr);
        ASSERT_NE(effect->_cgEffect, nullptr)
            << "the Cg runtime did not compile the test effect: "
            << cgGetLastListing(effect->_cgContext);
        effect->_technique = cgGetFirstTechnique(effect->_cgEffect);
    }
    void TearDown() override
    {
        if (effect) effect->Release();
        EffectRegistryTest::TearDown();
    }

    CGtechnique technique(int position) const
    {
        CGtechnique t = cgGetFirstTechnique(effect->_cgEffect);
        while (t && position-- > 0) t = cgGetNextTechnique(t);
        return t;
    }
    int selected() const
    {
        int index = -1;
        effect->getTechnique(&index);
        return index;
    }

    TEQShaderEffect* effect = nullptr;
};

}  // namespace

TEST_F(CompiledEffectTest, TechniquesAreSelectedByPosition)
{
    compile(kThreeTechniques);
    EXPECT_EQ(effect->Generated(), 1);
    EXPECT_EQ(selected(), 0);

    // Each row applies to the state the rows before it left.
    struct {
        int index;
        int position;          // of the selected technique afterwards
        int techniqueIndex;    // recorded with the selection
    } const steps[] = {
        {2, 2, 2}, {3, 2, 2}, {1, 1, 1}, {100, 1, 1}, {0, 0, 0}, {2, 2, 2}, {-5, 0, -5},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE("setTechnique(" + std::to_string(s.index) + ")");
        effect->setTechnique(s.index);
        EXPECT_EQ(effect->_technique, technique(s.position));
        EXPECT_EQ(selected(), s.position);
        EXPECT_EQ(effect->_techniqueIndex, s.techniqueIndex);
    }
}

TEST_F(CompiledEffectTest, TechniquesAreSelectedByName)
{
    compile(kThreeTechniques);
    effect->setTechniqueByName("Third");
    EXPECT_EQ(effect->_technique, technique(2));
    EXPECT_EQ(effect->_techniqueIndex, 2);
    EXPECT_EQ(selected(), 2);

    for (const char* unknown : {"third", "Thir", "Fourth", "", static_cast<const char*>(nullptr)}) {
        SCOPED_TRACE(unknown ? unknown : "null");
        effect->setTechniqueByName(unknown);
        EXPECT_EQ(effect->_technique, technique(2));
        EXPECT_EQ(effect->_techniqueIndex, 2);
    }
    effect->setTechniqueByName("Second");
    EXPECT_EQ(selected(), 1);
    EXPECT_EQ(effect->_techniqueIndex, 1);
}

// getTechnique counts positions itself: a technique that is not the effect's
// gives the number of techniques, and _techniqueIndex is not consulted.
TEST_F(CompiledEffectTest, PositionIsCountedFromTheTechniques)
{
    compile(kThreeTechniques);
    effect->_technique = nullptr;
    EXPECT_EQ(selected(), 3);
    effect->_technique = technique(1);
    effect->_techniqueIndex = 0;
    EXPECT_EQ(selected(), 1);
}

TEST_F(CompiledEffectTest, EffectWithoutTechniquesIsLeftUnchanged)
{
    compile("float gloss = 0.5;\n");
    EXPECT_EQ(effect->_technique, nullptr);
    effect->_techniqueIndex = 4;
    effect->setTechnique(0);
    effect->setTechnique(-1);
    EXPECT_EQ(effect->_technique, nullptr);
    EXPECT_EQ(effect->_techniqueIndex, 4);
    EXPECT_EQ(selected(), 0);
}

TEST_F(CompiledEffectTest, LastReleaseDestroysTheCgEffectAndContext)
{
    compile(kThreeTechniques);
    CGcontext context = effect->_cgContext;
    CGeffect cgEffect = effect->_cgEffect;
    effect->_parameters = new TEQShaderParameters;
    effect->setBuffer("source");
    effect->AddRef();
    effect->Release();
    EXPECT_TRUE(cgIsEffect(cgEffect));
    effect->Release();
    effect = nullptr;
    EXPECT_FALSE(cgIsEffect(cgEffect));
    EXPECT_FALSE(cgIsContext(context));
    TEQShaderEffect::onCgError();  // the checks above may have raised errors
}

TEST_F(CompiledEffectTest, ContextWithoutEffectIsDestroyedToo)
{
    effect = TEQShaderEffect::AddList("failed");
    CGcontext context = cgCreateContext();
    effect->_cgContext = context;
    effect->Release();
    effect = nullptr;
    EXPECT_FALSE(cgIsContext(context));
    TEQShaderEffect::onCgError();
}

TEST(CgErrorHandler, ClearsEveryPendingError)
{
    CGerrorCallbackFunc previous = cgGetErrorCallback();
    cgSetErrorCallback(nullptr);
    cgGetParameterName(nullptr);
    cgGetFirstTechnique(nullptr);
    TEQShaderEffect::onCgError();
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);

    // Installed as the callback, it clears each error as it is raised.
    cgSetErrorCallback(&TEQShaderEffect::onCgError);
    cgGetFirstTechnique(nullptr);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
    cgSetErrorCallback(previous);
}
