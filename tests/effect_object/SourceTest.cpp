// An effect's source: from a file name or a buffer, and what generation needs
// of it.
#include <string>

#include "EffectSupport.h"

namespace {

// Gives each test one unnamed effect with a single reference. It stays out of the registry, so the
// base class's count checks still expect zero while it lives.
class EffectSource : public EffectRegistryTest {
protected:
    void SetUp() override
    {
        EffectRegistryTest::SetUp();
        effect = TEQShaderEffect::AddList(nullptr);
        ASSERT_NE(effect, nullptr);
    }
    void TearDown() override
    {
        // One release must be enough here, so a test that changes the reference count has to bring
        // it back to 1 before it ends.
        effect->Release();
        EffectRegistryTest::TearDown();
    }
    // Turns a null character pointer into "", so that an empty name can be compared with the rows
    // below without building a std::string from null.
    static std::string text(const TEQString& s) { return s.CastToCharPtr() ? s.CastToCharPtr() : ""; }

    TEQShaderEffect* effect = nullptr;
};

}  // namespace

TEST_F(EffectSource, NewEffectIsEmptyAndNotGenerated)
{
    EXPECT_EQ(effect->Generated(), 0);
    // Starts at a value that is not the expected one, so the check proves that getTechnique wrote
    // to it.
    int index = 99;
    effect->getTechnique(&index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(effect->getBuffer(), nullptr);
    EXPECT_EQ(effect->_parameters, nullptr);
    EXPECT_FALSE(effect->_bound);
    EXPECT_EQ(effect->_lightModel, 0u);
    EXPECT_EQ(effect->_numLights, 0);
    EXPECT_EQ(effect->_cgContext, nullptr);
    EXPECT_EQ(effect->_worldViewProjection, nullptr);
    EXPECT_EQ(effect->_diffuseTextureMappingFunction, nullptr);
    EXPECT_EQ(effect->_lightSlots[7].instance, nullptr);
    EXPECT_EQ(effect->GetFileName().length(), 0);
    EXPECT_EQ(effect->GetPathName().length(), 0);

    // Without a Cg effect, technique selection changes nothing.
    effect->setTechnique(1);
    effect->setTechniqueByName("Main");
    EXPECT_EQ(effect->_technique, nullptr);
    EXPECT_EQ(effect->_techniqueIndex, 0);
}

// Each row: the name given and the file and path names that follow, applied
// in sequence to one effect.
TEST_F(EffectSource, FileNameSetsThePathUpToTheLastSeparator)
{
    struct {
        const char* name;
        const char* fileName;
        const char* pathName;
    } const steps[] = {
        {"D:\\fx\\phong.fx", "D:\\fx\\phong.fx", "D:\\fx\\"},
        {"phong.fx", "phong.fx", "D:\\fx\\"},
        {"/phong.fx", "/phong.fx", "D:\\fx\\"},
        {"\\phong.fx", "\\phong.fx", "D:\\fx\\"},
        {"a/b\\c.fx", "a/b\\c.fx", "a/b\\"},
        {"a\\b/c.fx", "a\\b/c.fx", "a\\b/"},
        {"/usr/share/fx/metal.cgfx", "/usr/share/fx/metal.cgfx", "/usr/share/fx/"},
        {"x/", "x/", "x/"},
        {"", "", "x/"},
        {"//", "//", "//"},
    };
    // The path runs up to and including the last slash of either kind: "a/b\\c.fx" gives "a/b\\".
    // A name whose only separator is its first character, such as "/phong.fx", leaves the path of
    // the row before, as do names with no separator and the empty name. In "//" the last separator
    // is at index 1, so the path becomes "//".
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        effect->setFileName(s.name);
        EXPECT_EQ(text(effect->GetFileName()), s.fileName);
        EXPECT_EQ(text(effect->GetPathName()), s.pathName);
    }
}

TEST_F(EffectSource, BufferTakesOverFromTheFileName)
{
    effect->setFileName("D:\\fx\\phong.fx");
    std::string source = "float4 x;";
    effect->setBuffer(source.c_str());
    ASSERT_NE(effect->getBuffer(), nullptr);
    // The effect keeps its own copy, so the caller's string may change or go away after the call.
    EXPECT_NE(effect->getBuffer(), source.c_str());
    EXPECT_STREQ(effect->getBuffer(), "float4 x;");
    // Setting a buffer clears the file name but not the path, which still holds the directory of
    // the earlier file.
    EXPECT_EQ(effect->GetFileName().length(), 0);
    EXPECT_EQ(text(effect->GetPathName()), "D:\\fx\\");

    // A file name set afterwards leaves the buffer: the file wins at generation.
    effect->setFileName("E:\\other.fx");
    EXPECT_STREQ(effect->getBuffer(), "float4 x;");

    // Null drops the buffer and leaves the file name alone, unlike a real buffer.
    effect->setBuffer(nullptr);
    EXPECT_EQ(effect->getBuffer(), nullptr);
    EXPECT_EQ(text(effect->GetFileName()), "E:\\other.fx");

    // An empty string counts as a buffer: the pointer is not null, and the file name is cleared as
    // for any other text.
    effect->setBuffer("");
    ASSERT_NE(effect->getBuffer(), nullptr);
    EXPECT_STREQ(effect->getBuffer(), "");
    EXPECT_EQ(effect->GetFileName().length(), 0);
}

TEST_F(EffectSource, InitResetsTheStateButNotTheSourceNames)
{
    effect->setFileName("D:\\fx\\phong.fx");
    effect->setBuffer("text");
    // Set a second time because setBuffer has just cleared it. The effect now has both a name and
    // a buffer, which shows that Init drops one and keeps the other.
    effect->setFileName("D:\\fx\\phong.fx");
    effect->_lightModel = 14;
    effect->_numLights = 2;
    effect->_needTandB = 1;
    effect->_lightSlots[1].kind = 3;
    effect->_techniqueIndex = 2;
    // Init must set the count back to 1. Were it left at 5, the single release in TearDown would
    // not be the last.
    effect->_refCount = 5;
    effect->_parameters = new TEQShaderParameters;
    effect->Init();
    EXPECT_EQ(effect->_parameters, nullptr);
    EXPECT_EQ(effect->getBuffer(), nullptr);
    EXPECT_EQ(effect->_lightModel, 0u);
    EXPECT_EQ(effect->_numLights, 0);
    EXPECT_EQ(effect->_needTandB, 0);
    EXPECT_EQ(effect->_lightSlots[1].kind, 0);
    EXPECT_EQ(effect->_techniqueIndex, 0);
    EXPECT_EQ(effect->_refCount, 1);
    EXPECT_EQ(text(effect->GetFileName()), "D:\\fx\\phong.fx");
    EXPECT_EQ(text(effect->GetPathName()), "D:\\fx\\");
    EXPECT_STREQ(effect->GetName(), "");
}
