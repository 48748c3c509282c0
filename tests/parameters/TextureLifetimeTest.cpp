// Sets holding texture names are built, copied, changed and destroyed in many
// orders with the destroy list processed in between. Run under the sanitizers
// this shows that no record leaks and none is used after it is destroyed.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ParametersSupport.h"

namespace {

// Adds a compiled effect and the handles of its two string parameters to the registry checks of
// the base fixture. The base TearDown expects both static texture lists to be empty after one pass
// over the destroy list, so every set a test creates must be gone by the time its body returns.
class TextureLifetime : public TextureRegistryTest {
protected:
    void SetUp() override
    {
        TextureRegistryTest::SetUp();
        REQUIRE_EFFECT(compiled);
        slots[0] = compiled.parameter("diffuseMap");
        slots[1] = compiled.parameter("bumpMap");
        ASSERT_NE(slots[0], nullptr);
        ASSERT_NE(slots[1], nullptr);
    }

    // Every live record is reachable and consistent: it has holders and,
    // when it has a name, is the one found by that name.
    static void checkRegistry()
    {
        const auto& registry = TEQShaderParameters::_sListShaderTexture;
        for (int k = 0; k < registry.Count(); ++k) {
            TEQShaderTexture* texture = registry[k];
            ASSERT_GE(texture->GetCount(), 1);
            // A record without a name has nothing to be looked up by, so only its holder count is
            // checked.
            if (texture->GetName()) {
                // Comparing pointers also catches duplicates: with two records under one name the
                // lookup yields one of them, and the check fails for the other.
                ASSERT_EQ(TEQShaderParameters::GetShaderTextureByNameFromList(texture->GetName()),
                          texture);
            }
        }
        const auto& pending = TEQShaderParameters::_sListShaderTextureToDestroy;
        for (int k = 0; k < pending.Count(); ++k) ASSERT_GE(pending[k]->GetCount(), 1);
    }

    // The renderer's side: every string value's texture gets an id.
    static void giveIds(TEQShaderParameters& set, unsigned int& nextId)
    {
        for (int index = 1; index < set.GetNumberOfParameter(); ++index) {
            char* text = nullptr;
            // Null text is a normal value here, since the random test stores it on purpose, and it
            // has no record to look up.
            if (set.GetValueString(index, &text) != 0 || !text) continue;
            TEQShaderTexture* texture = TEQShaderParameters::GetShaderTextureByNameFromList(text);
            ASSERT_NE(texture, nullptr) << text;
            // ID 0 means that none has been given yet. A record shared by several sets keeps its
            // first id, so each number handed out belongs to one record and nextId advances only
            // when it is used.
            if (texture->GetID() == 0) texture->SetID(nextId++);
        }
    }

    // Lives until the fixture object is destroyed, which is after TearDown, so the handles in
    // slots stay valid while the lists are emptied.
    CompiledEffect compiled{kParameterSource};
    CGparameter slots[2] = {};
};

}  // namespace

// Random operations on a growing pool of sets. Of eight equally likely actions two create, one
// copies and one destroys, so 4000 steps leave roughly 1000 sets for the final cleanup. Assignment
// may pick the same set twice, which covers self-assignment.
TEST_F(TextureLifetime, EveryRecordIsReleasedExactlyOnce)
{
    // The fixed seed repeats the same number sequence on each run, so a failing step can be
    // reached again.
    std::mt19937 random(20261222);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const char* const names[] = {"a.png", "b.png", "c.png", "A.png", "d.rgb"};
    std::vector<std::unique_ptr<TEQShaderParameters>> sets;
    unsigned int nextId = 1;

    for (int step = 0; step < 4000; ++step) {
        int action = pick(8);
        // An empty pool always leads to creation, because pick(0) in the branches below would
        // divide by zero.
        if (action <= 1 || sets.empty()) {
            auto set = std::make_unique<TEQShaderParameters>();
            for (CGparameter slot : slots) {
                // This buffer ends with the loop pass, so a set cannot rely on the caller's
                // pointer staying valid.
                std::string name = names[pick(5)];
                set->AddValueString(slot, pick(6) == 0 ? nullptr : name.data());
            }
            sets.push_back(std::move(set));
        } else if (action == 2) {
            sets.push_back(std::make_unique<TEQShaderParameters>(*sets[pick(sets.size())]));
        } else if (action == 3) {
            *sets[pick(sets.size())] = *sets[pick(sets.size())];
        } else if (action == 4) {
            std::string name = names[pick(5)];
            // Index 1 or 2, one for each of the two values every set in the pool was built with.
            int index = 1 + pick(2);
            EXPECT_EQ(sets[pick(sets.size())]->ChangeValueString(
                          index, pick(7) == 0 ? nullptr : name.data(), pick(3) == 0 ? 1u : 0u),
                      0);
        } else if (action == 5) {
            sets.erase(sets.begin() + pick(sets.size()));
        } else if (action == 6) {
            giveIds(*sets[pick(sets.size())], nextId);
        } else {
            TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        }
        // An ASSERT in a helper only leaves that helper. The wrapper ends the test at the first
        // inconsistent step.
        ASSERT_NO_FATAL_FAILURE(checkRegistry()) << "step " << step;
    }

    sets.clear();
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 0);
    for (unsigned int id = 1; id < nextId; ++id)
        EXPECT_EQ(deleted[static_cast<int>(id)], 1) << "texture id " << id;
    // Reading deleted[id] above inserts an entry for each id from 1 to nextId - 1, so a larger
    // size means that some other id was deleted, such as 0 for a record that never got one.
    EXPECT_EQ(deleted.size(), nextId - 1);
}

TEST_F(TextureLifetime, SetsDestroyedBeforeProcessingLeaveUsableRecords)
{
    char wood[] = "wood.png";
    auto* first = new TEQShaderParameters;
    first->AddValueString(slots[0], wood);
    auto* second = new TEQShaderParameters(*first);
    TEQShaderTexture* texture = TEQShaderParameters::GetShaderTextureByNameFromList(wood);
    // A nonzero id lets the hook's count show when this record is deleted.
    texture->SetID(11);

    delete first;
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(texture->GetID(), 11u);  // still held by the copy
    EXPECT_TRUE(deleted.empty());

    delete second;
    // Losing the last holder only queues the record; the deletion is counted after the list is
    // processed.
    EXPECT_EQ(TEQShaderParameters::_sListShaderTextureToDestroy.Count(), 1);
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(deleted[11], 1);
    EXPECT_EQ(TEQShaderParameters::GetShaderTextureByNameFromList(wood), nullptr);
}
