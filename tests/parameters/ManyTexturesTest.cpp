// Sets naming hundreds of texture files: sharing by copies, reloads of every
// file and the destroy list keep each record found by its name and drop every
// reference exactly once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParametersSupport.h"

namespace {

constexpr int kFiles = 300;

std::string fileName(int i)
{
    return "maps/file" + std::to_string(i) + ".png";
}

std::string manyStringsSource()
{
    std::string source;
    for (int i = 0; i < kFiles; ++i)
        source += "string map" + std::to_string(i) + " = \"" + fileName(i) + "\";\n";
    return source + "technique Main { pass P0 { } }\n";
}

class ManyTextures : public TextureRegistryTest {
protected:
    void SetUp() override
    {
        TextureRegistryTest::SetUp();
        REQUIRE_EFFECT(compiled);
        for (int i = 0; i < kFiles; ++i) {
            CGparameter p = compiled.parameter(("map" + std::to_string(i)).c_str());
            ASSERT_NE(p, nullptr) << i;
            std::string text = fileName(i);
            set.AddValueString(p, text.data());
        }
    }

    std::string source = manyStringsSource();
    CompiledEffect compiled{source.c_str()};
    TEQShaderParameters set;
};

TEST_F(ManyTextures, ReloadingEveryFileOfACopyMakesFreshSharedRecords)
{
    std::vector<TEQShaderTexture*> old;
    for (int i = 0; i < kFiles; ++i) {
        old.push_back(registered(fileName(i).c_str()));
        ASSERT_NE(old.back(), nullptr) << i;
        old.back()->SetID(static_cast<unsigned int>(i + 1));
    }

    auto* copy = new TEQShaderParameters(set);
    for (int i = 0; i < kFiles; ++i) ASSERT_EQ(old[i]->GetCount(), 2) << i;

    for (int i = 0; i < kFiles; ++i) {
        std::string text = fileName(i);
        ASSERT_EQ(copy->ChangeValueString(i + 1, text.data(), 1), 0);
    }
    for (int i = 0; i < kFiles; ++i) {
        TEQShaderTexture* fresh = registered(fileName(i).c_str());
        ASSERT_NE(fresh, nullptr) << i;
        EXPECT_NE(fresh, old[i]) << i;
        EXPECT_EQ(fresh->GetCount(), 2) << i;  // the set and its copy
        EXPECT_EQ(old[i]->GetName(), nullptr) << i;
        EXPECT_TRUE(onDestroyList(old[i])) << i;
    }

    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), kFiles);
    ASSERT_EQ(deleted.size(), static_cast<std::size_t>(kFiles));
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(deleted[i + 1], 1) << i;

    // Both holders leave before processing: each record is queued once and
    // loses both references.
    delete copy;
    set = TEQShaderParameters();
    EXPECT_EQ(TEQShaderParameters::_sListShaderTextureToDestroy.Count(), kFiles);
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 0);
}

}  // namespace
