// Lookups by name and destroy-list membership stay right across everything
// that changes the registry: many records, removals in any order, records
// renamed or destroyed, and edits made directly on the public lists.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TEQShaderParameters.h"
#include "TEQShaderTexture.h"
#include "RegistryReset.h"

namespace {

using Registry = TEQShaderParameters;

class TextureNameLookup : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(Registry::_sListShaderTexture.count, 0);
        ASSERT_EQ(Registry::_sListShaderTextureToDestroy.count, 0);
    }

    void TearDown() override
    {
        destroyEveryRegisteredTexture();
    }

    static std::string nameOf(int i) { return "maps/texture" + std::to_string(i) + ".rgb"; }
};

// Enough records for the index to grow several times and for probe runs to
// form; removing every third one, from the middle of those runs, must leave
// every other record reachable.
TEST_F(TextureNameLookup, ManyRecordsStayFoundAcrossRemovals)
{
    constexpr int kRecords = 1000;
    std::vector<TEQShaderTexture*> records;
    for (int i = 0; i < kRecords; ++i) records.push_back(Registry::AddShaderTextureToList(nameOf(i).c_str()));
    for (int i = 0; i < kRecords; ++i) {
        ASSERT_NE(records[i], nullptr);
        ASSERT_EQ(Registry::GetShaderTextureByNameFromList(nameOf(i).c_str()), records[i]) << i;
    }
    for (int i = 0; i < kRecords; i += 3) Registry::RemoveShaderTextureFromList(records[i]);
    for (int i = 0; i < kRecords; ++i) {
        TEQShaderTexture* expected = i % 3 == 0 ? nullptr : records[i];
        EXPECT_EQ(Registry::GetShaderTextureByNameFromList(nameOf(i).c_str()), expected) << i;
    }
    EXPECT_EQ(Registry::_sListShaderTexture.count, kRecords - (kRecords + 2) / 3);
}

TEST_F(TextureNameLookup, DestroyedRecordsAreNoLongerFound)
{
    TEQShaderTexture* wood = Registry::AddShaderTextureToList("wood.png");
    TEQShaderTexture* stone = Registry::AddShaderTextureToList("stone.png");
    Registry::AddShaderTextureToDestroyList(wood);
    Registry::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), nullptr);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("stone.png"), stone);
    TEQShaderTexture* again = Registry::AddShaderTextureToList("wood.png");
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), again);
    EXPECT_EQ(again->GetCount(), 1);
}

// A client may take records out of the registry list, or put them back,
// without going through the registry's operations.
TEST_F(TextureNameLookup, DirectEditsOfTheRegistryListAreSeen)
{
    TEQShaderTexture* wood = Registry::AddShaderTextureToList("wood.png");
    ASSERT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), wood);

    Registry::_sListShaderTexture.Remove(wood);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), nullptr);

    Registry::_sListShaderTexture.Append(wood);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), wood);

    // Taken out and destroyed behind the registry's back.
    Registry::_sListShaderTexture.Remove(wood);
    wood->Release();
    TEQShaderTexture* fresh = Registry::AddShaderTextureToList("wood.png");
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), fresh);
    EXPECT_EQ(fresh->GetCount(), 1);
}

TEST_F(TextureNameLookup, DirectEditsOfTheDestroyListAreSeen)
{
    TEQShaderTexture* wood = Registry::AddShaderTextureToList("wood.png");
    wood->AddRef();
    Registry::AddShaderTextureToDestroyList(wood);

    // Emptied directly: the record is no longer waiting and can be put there
    // again.
    Registry::_sListShaderTextureToDestroy.Release();
    Registry::AddShaderTextureToDestroyList(wood);
    EXPECT_EQ(Registry::_sListShaderTextureToDestroy.count, 1);

    // Queued directly: putting it there through the registry changes nothing.
    Registry::_sListShaderTextureToDestroy.Release();
    Registry::_sListShaderTextureToDestroy.Append(wood);
    Registry::AddShaderTextureToDestroyList(wood);
    EXPECT_EQ(Registry::_sListShaderTextureToDestroy.count, 1);

    Registry::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(wood->GetCount(), 1);
    EXPECT_EQ(Registry::_sListShaderTextureToDestroy.count, 0);
}

// Assigning one registered record to another gives it the other's name; the
// first record in registration order keeps answering for that name, and the
// second takes over when the first is gone.
TEST_F(TextureNameLookup, AssignedNameFollowsRegistrationOrder)
{
    TEQShaderTexture* wood = Registry::AddShaderTextureToList("wood.png");
    TEQShaderTexture* stone = Registry::AddShaderTextureToList("stone.png");
    *stone = *wood;
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("stone.png"), nullptr);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), wood);

    Registry::RemoveShaderTextureFromList(wood);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), stone);
}

// A copy of a registered record is not registered: destroying it leaves the
// original found.
TEST_F(TextureNameLookup, DestroyedCopyLeavesTheOriginalFound)
{
    TEQShaderTexture* wood = Registry::AddShaderTextureToList("wood.png");
    {
        TEQShaderTexture copy(*wood);
        EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), wood);
    }
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), wood);
}

// Edits with the list's own operations that keep its count and storage (a
// removal then an append) look like no edit at all to anything that only
// compares shapes: lookups still see the list as it is.
TEST_F(TextureNameLookup, RegistryEditsKeepingCountAndStorageAreSeen)
{
    TEQShaderTexture* wood = Registry::AddShaderTextureToList("wood.png");
    auto* stone = new TEQShaderTexture("stone.png");
    list<TEQShaderTexture>& records = Registry::_sListShaderTexture;

    records.Remove(wood);
    records.Append(stone);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), nullptr);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("stone.png"), stone);

    records.Remove(stone);
    records.Append(wood);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("stone.png"), nullptr);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), wood);
    stone->Release();

    // Listed twice: taking it out of the registry takes out both entries.
    records.AppendNew(wood);
    wood->AddRef();
    Registry::RemoveShaderTextureFromList(wood);
    EXPECT_EQ(records.count, 0);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), nullptr);
    wood->Release();
}

// The destroy list edited the same way: processing drops one reference of
// each record that is on the list when it runs, taken by position, and
// never touches a record that was taken off it.
TEST_F(TextureNameLookup, DestroyListEditsKeepingCountAndStorageAreSeen)
{
    TEQShaderTexture* wood = Registry::AddShaderTextureToList("wood.png");
    TEQShaderTexture* stone = Registry::AddShaderTextureToList("stone.png");
    wood->AddRef();
    stone->AddRef();
    list<TEQShaderTexture>& pending = Registry::_sListShaderTextureToDestroy;

    Registry::AddShaderTextureToDestroyList(wood);
    pending.Remove(wood);
    pending.Append(stone);
    Registry::AddShaderTextureToDestroyList(stone);  // already there
    EXPECT_EQ(pending.count, 1);
    Registry::AddShaderTextureToDestroyList(wood);  // no longer there
    EXPECT_EQ(pending.count, 2);
    Registry::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(wood->GetCount(), 1);
    EXPECT_EQ(stone->GetCount(), 1);
    EXPECT_EQ(pending.count, 0);

    // Queued twice behind the registry's back: the record is processed once,
    // and its second entry is never read after the record is gone.
    pending.AppendNew(wood);
    pending.AppendNew(wood);
    Registry::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(pending.count, 0);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), nullptr);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("stone.png"), stone);
}

// Lookups answer from an index of the registry list; an edit made between
// two lookups through any of the list's changing operations (or a record's
// name changing) must be seen by the second one. A second record named
// wood.png, listed last, answers for that name once the first is gone.
TEST_F(TextureNameLookup, EveryListEditBetweenLookupsIsSeen)
{
    struct Records {
        TEQShaderTexture* wood;
        TEQShaderTexture* stone;
        TEQShaderTexture* spare;  // listed last, also named wood.png
        TEQShaderTexture* oak;    // not registered before the edit
    };
    struct Case {
        const char* edit;
        std::function<void(list<TEQShaderTexture>&, Records&)> apply;
        // Expected answers for wood.png, stone.png and oak.png, by record
        // (null: not found).
        std::function<std::vector<TEQShaderTexture*>(const Records&)> expected;
    };
    const Case cases[] = {
        {"Append", [](auto& l, auto& r) { l.Append(r.oak); },
         [](const auto& r) { return std::vector{r.wood, r.stone, r.oak}; }},
        {"AppendNew", [](auto& l, auto& r) { l.AppendNew(r.oak); },
         [](const auto& r) { return std::vector{r.wood, r.stone, r.oak}; }},
        {"Remove", [](auto& l, auto& r) { l.Remove(r.wood); },
         [](const auto& r) { return std::vector<TEQShaderTexture*>{r.spare, r.stone, nullptr}; }},
        {"RemoveAt", [](auto& l, auto&) { l.RemoveAt(0); },
         [](const auto& r) { return std::vector<TEQShaderTexture*>{r.spare, r.stone, nullptr}; }},
        {"Release", [](auto& l, auto&) { l.Release(); },
         [](const auto&) { return std::vector<TEQShaderTexture*>{nullptr, nullptr, nullptr}; }},
        {"Release then the same count again", [](auto& l, auto& r) {
             l.Release();
             l.AppendNew(r.oak);
             l.AppendNew(r.stone);
             l.AppendNew(r.wood);
         },
         [](const auto& r) { return std::vector{r.wood, r.stone, r.oak}; }},
        {"assignment, reordered", [](auto& l, auto& r) {
             list<TEQShaderTexture> other;
             other.AppendNew(r.stone);
             other.AppendNew(r.wood);
             l = other;
         },
         [](const auto& r) { return std::vector<TEQShaderTexture*>{r.wood, r.stone, nullptr}; }},
        {"entry replaced directly, then Touch", [](auto& l, auto& r) {
             l.data[0] = r.oak;
             l.Touch();
         },
         [](const auto& r) { return std::vector<TEQShaderTexture*>{r.spare, r.stone, r.oak}; }},
        {"registered record renamed", [](auto&, auto& r) { *r.stone = *r.oak; },
         [](const auto& r) { return std::vector<TEQShaderTexture*>{r.wood, nullptr, r.stone}; }},
    };
    const char* names[] = {"wood.png", "stone.png", "oak.png"};
    list<TEQShaderTexture>& registry = Registry::_sListShaderTexture;
    for (const Case& c : cases) {
        Records r{new TEQShaderTexture("wood.png"), new TEQShaderTexture("stone.png"),
                  new TEQShaderTexture("wood.png"), new TEQShaderTexture("oak.png")};
        registry.AppendNew(r.wood);
        registry.AppendNew(r.stone);
        registry.AppendNew(r.spare);
        ASSERT_EQ(Registry::GetShaderTextureByNameFromList("stone.png"), r.stone) << c.edit;

        c.apply(registry, r);
        const std::vector<TEQShaderTexture*> expected = c.expected(r);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(Registry::GetShaderTextureByNameFromList(names[k]), expected[k])
                << c.edit << ", " << names[k];

        registry.Release();
        for (TEQShaderTexture* record : {r.wood, r.stone, r.spare, r.oak}) record->Release();
    }
}

// New records registered one after another are indexed as they come (no
// rebuild); a client's edit between two of them is still seen.
TEST_F(TextureNameLookup, EditBetweenRegistrationsIsSeen)
{
    TEQShaderTexture* wood = Registry::AddShaderTextureToList("wood.png");
    TEQShaderTexture* stone = Registry::AddShaderTextureToList("stone.png");
    Registry::_sListShaderTexture.Remove(wood);
    TEQShaderTexture* oak = Registry::AddShaderTextureToList("oak.png");
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("stone.png"), stone);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("oak.png"), oak);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.png"), nullptr);
    wood->Release();
}

}  // namespace
