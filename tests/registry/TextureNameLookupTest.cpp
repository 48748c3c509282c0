// Lookups by name and destroy-list membership stay right across everything
// that changes the registry: many records, removals in any order, records
// renamed or destroyed, and edits made directly on the public lists.

#include <gtest/gtest.h>

#include <algorithm>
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

// Whether a record is on a list, and how many times, is answered from a
// table of the list kept up by the registry's own operations; an edit made
// through any of the list's changing operations must be seen by the next
// question. Asked of the destroy list by queueing every record (only those
// not on it are added), and of the registry by removing every record (every
// entry must go).
TEST_F(TextureNameLookup, EveryListEditBetweenMembershipQuestionsIsSeen)
{
    struct Records {
        TEQShaderTexture* wood;
        TEQShaderTexture* stone;
        TEQShaderTexture* oak;  // not listed before the edit
    };
    using Edit = std::function<void(list<TEQShaderTexture>&, Records&)>;
    struct Case {
        const char* edit;
        Edit apply;
        // Entries of wood, stone and oak once the edit is made.
        std::vector<int> entries;
    };
    const Case cases[] = {
        {"Append", [](auto& l, auto& r) { l.Append(r.oak); }, {1, 1, 1}},
        {"AppendNew, a second entry", [](auto& l, auto& r) { l.AppendNew(r.wood); }, {2, 1, 0}},
        {"Remove", [](auto& l, auto& r) { l.Remove(r.wood); }, {0, 1, 0}},
        {"RemoveAt", [](auto& l, auto&) { l.RemoveAt(1); }, {1, 0, 0}},
        {"RemoveFirst", [](auto& l, auto&) { l.RemoveFirst(); }, {0, 1, 0}},
        {"Release", [](auto& l, auto&) { l.Release(); }, {0, 0, 0}},
        {"Release then the same count again", [](auto& l, auto& r) {
             l.Release();
             l.AppendNew(r.oak);
             l.AppendNew(r.stone);
         }, {0, 1, 1}},
        {"assignment", [](auto& l, auto& r) {
             list<TEQShaderTexture> other;
             other.AppendNew(r.oak);
             other.AppendNew(r.oak);
             l = other;
         }, {0, 0, 2}},
        {"entry replaced directly, then Touch", [](auto& l, auto& r) {
             l.data[0] = r.oak;
             l.Touch();
         }, {0, 1, 1}},
    };
    auto countIn = [](const list<TEQShaderTexture>& l, const TEQShaderTexture* record) {
        int n = 0;
        for (int i = 0; i < l.count; ++i) n += l.data[i] == record;
        return n;
    };
    list<TEQShaderTexture>& registry = Registry::_sListShaderTexture;
    list<TEQShaderTexture>& pending = Registry::_sListShaderTextureToDestroy;
    for (const Case& c : cases) {
        // Two holders each: the one it was made with and the test's own.
        Records r{Registry::AddShaderTextureToList("wood.png"), Registry::AddShaderTextureToList("stone.png"),
                  new TEQShaderTexture("oak.png")};
        TEQShaderTexture* all[] = {r.wood, r.stone, r.oak};
        for (TEQShaderTexture* record : all) record->AddRef();

        // The destroy list, made through the registry and asked once so that
        // its table is current before the edit.
        Registry::AddShaderTextureToDestroyList(r.wood);
        Registry::AddShaderTextureToDestroyList(r.stone);
        Registry::AddShaderTextureToDestroyList(r.stone);
        ASSERT_EQ(pending.count, 2) << c.edit;
        c.apply(pending, r);
        for (TEQShaderTexture* record : all) Registry::AddShaderTextureToDestroyList(record);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(countIn(pending, all[k]), std::max(c.entries[k], 1)) << c.edit << ", destroy list, " << k;
        pending.Release();

        // The registry, asked once (a removal of an unlisted record) before
        // the edit.
        Registry::RemoveShaderTextureFromList(r.oak);
        r.oak->AddRef();
        c.apply(registry, r);
        for (TEQShaderTexture* record : all) {
            record->AddRef();  // the removal drops one
            Registry::RemoveShaderTextureFromList(record);
        }
        EXPECT_EQ(registry.count, 0) << c.edit << ", registry";
        registry.Release();
        // Each record still has the two holders it started with.
        for (TEQShaderTexture* record : all) {
            EXPECT_EQ(record->GetCount(), 2) << c.edit;
            record->Release();
            record->Release();
        }
    }
}

// Many records on the destroy list, some taken off from the middle: the
// table of entries must keep counting every other one (a record still
// waiting is not queued twice) and none of those taken off.
TEST_F(TextureNameLookup, ManyRecordsOnTheDestroyListStayCountedAcrossRemovals)
{
    constexpr int kRecords = 1000;
    std::vector<TEQShaderTexture*> records;
    for (int i = 0; i < kRecords; ++i) {
        records.push_back(Registry::AddShaderTextureToList(nameOf(i).c_str()));
        ASSERT_NE(records.back(), nullptr);
        records.back()->AddRef();
        Registry::AddShaderTextureToDestroyList(records.back());
    }
    for (int i = 0; i < kRecords; i += 3) {
        records[i]->AddRef();  // kept alive by the test
        Registry::RemoveShaderTextureFromList(records[i]);
    }
    for (TEQShaderTexture* record : records) Registry::AddShaderTextureToDestroyList(record);
    list<TEQShaderTexture>& pending = Registry::_sListShaderTextureToDestroy;
    ASSERT_EQ(pending.count, kRecords);
    // Those still waiting kept their places; those taken off came back last.
    const int waiting = kRecords - (kRecords + 2) / 3;
    for (int k = 0, i = 0; i < kRecords; ++i) {
        if (i % 3 == 0) continue;
        EXPECT_EQ(pending.data[k++], records[i]) << i;
    }
    for (int k = waiting, i = 0; i < kRecords; i += 3) EXPECT_EQ(pending.data[k++], records[i]) << i;

    Registry::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(pending.count, 0);
    for (int i = 0; i < kRecords; ++i) {
        if (i % 3 == 0) {
            // Unregistered with two holders: the list dropped one.
            EXPECT_EQ(records[i]->GetCount(), 1) << i;
            records[i]->Release();
        } else {
            EXPECT_EQ(records[i]->GetCount(), 1) << i;
        }
    }
}

// Runs of registrations around the size of a batch the membership table
// counts at once, each followed at once by removals, last registered first:
// a record not counted yet must still be found, and removed, by the first
// question after it.
TEST_F(TextureNameLookup, RecordsJustRegisteredAreCountedByTheNextQuestion)
{
    for (int run : {1, 2, 15, 16, 17, 32, 33, 100}) {
        std::vector<TEQShaderTexture*> records;
        for (int i = 0; i < run; ++i) records.push_back(Registry::AddShaderTextureToList(nameOf(i).c_str()));
        for (int i = run - 1; i >= 0; --i) {
            ASSERT_NE(records[i], nullptr) << run;
            records[i]->AddRef();  // kept alive by the test
            Registry::RemoveShaderTextureFromList(records[i]);
            EXPECT_EQ(Registry::_sListShaderTexture.count, i) << run << ", removing " << i;
            EXPECT_EQ(Registry::GetShaderTextureByNameFromList(nameOf(i).c_str()), nullptr) << run << ", " << i;
            if (i > 0) {
                EXPECT_EQ(Registry::GetShaderTextureByNameFromList(nameOf(i - 1).c_str()), records[i - 1]) << run;
            }
        }
        for (TEQShaderTexture* record : records) {
            EXPECT_EQ(record->GetCount(), 1) << run;
            record->Release();
        }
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
