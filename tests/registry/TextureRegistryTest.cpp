// The texture registry: records shared by exact name and the renderer told of
// deletions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TEQPlatform.h"
#include "TEQShaderParameters.h"
#include "TEQShaderTexture.h"
#include "RegistryReset.h"

namespace {

using Registry = TEQShaderParameters;

// The hook passes its data as an untyped pointer, so the cast must name the type given at
// installation: both users in this program pass the address of a std::vector<int>.
void recordDeletion(int id, void* userData)
{
    static_cast<std::vector<int>*>(userData)->push_back(id);
}

// Every test starts and ends with an empty registry and destroy list and
// sees the ids given to DeleteDLTexture.
class TextureRegistry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are assertions because a fatal failure in SetUp makes gtest skip the test body.
        // Records left over from an earlier test would otherwise upset the exact counts compared
        // below. TearDown still runs in that case.
        ASSERT_EQ(Registry::_sListShaderTexture.count, 0);
        ASSERT_EQ(Registry::_sListShaderTextureToDestroy.count, 0);
        _previousHook = TEQSetDeleteDLTextureHook(recordDeletion, &deleted);
    }

    void TearDown() override
    {
        // The registry is emptied while the recording hook is still installed, so a deletion
        // reported during cleanup reaches this fixture's vector and not the previous hook.
        destroyEveryRegisteredTexture();
        // The setter hands back the replaced function without its data, so the hook goes back with
        // a null pointer.
        TEQSetDeleteDLTextureHook(_previousHook, nullptr);
    }

    // The record is looked up by address, not by name, so this also answers for a record whose
    // name is gone. Index 0 is a valid position, hence the test for >= 0.
    static bool registered(const TEQShaderTexture* texture)
    {
        return Registry::_sListShaderTexture.IndexOf(texture) >= 0;
    }

    static int onDestroyList()
    {
        return Registry::_sListShaderTextureToDestroy.count;
    }

    // Ids are appended in the order of deletion, so comparing the vector checks the order as well
    // as the ids.
    std::vector<int> deleted;

private:
    // Stays null when SetUp stops at its assertions; TearDown then installs no hook.
    TEQDeleteDLTextureHook _previousHook = nullptr;
};

// The second call returns the existing record and raises its count from 1 to 2. A new record
// starts with id 0, and an id set through one pointer shows through the other because both point
// to the same record.
TEST_F(TextureRegistry, SameNameSharesOneRecord)
{
    TEQShaderTexture* first = Registry::AddShaderTextureToList("wood.rgb");
    TEQShaderTexture* second = Registry::AddShaderTextureToList("wood.rgb");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetCount(), 2);
    EXPECT_EQ(first->GetID(), 0u);
    first->SetID(11);
    EXPECT_EQ(second->GetID(), 11u);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood.rgb"), first);
    EXPECT_EQ(first->GetCount(), 2) << "lookup does not count a holder";
    EXPECT_EQ(Registry::_sListShaderTexture.count, 1);
}

// Letter case and the direction of the slash both count: the five spellings give five records with
// one holder each.
TEST_F(TextureRegistry, NamesAreComparedExactly)
{
    const char* names[] = {"wood.rgb", "Wood.rgb", "WOOD.RGB", "dir\\wood.rgb", "dir/wood.rgb"};
    std::vector<TEQShaderTexture*> records;
    for (const char* name : names) records.push_back(Registry::AddShaderTextureToList(name));
    for (std::size_t i = 0; i < records.size(); ++i) {
        ASSERT_NE(records[i], nullptr);
        EXPECT_EQ(records[i]->GetCount(), 1) << names[i];
        EXPECT_STREQ(records[i]->GetName(), names[i]);
        EXPECT_EQ(Registry::GetShaderTextureByNameFromList(names[i]), records[i]);
    }
    // A name that is just the beginning of a registered one does not match.
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("wood"), nullptr);
    // Registry order is the order of creation.
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(Registry::_sListShaderTexture[static_cast<int>(i)], records[i]);
}

TEST_F(TextureRegistry, RecordKeepsItsOwnCopyOfTheName)
{
    std::string name = "stone.rgb";
    TEQShaderTexture* texture = Registry::AddShaderTextureToList(name.c_str());
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->GetName(), name.c_str());
    // Changes the caller's buffer to "Stone.rgb". A record that had kept the caller's pointer
    // would now carry that name, and the lookup of "stone.rgb" would fail.
    name[0] = 'S';
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("stone.rgb"), texture);
}

TEST_F(TextureRegistry, NullNamesAndRecordsAreIgnored)
{
    EXPECT_EQ(Registry::AddShaderTextureToList(nullptr), nullptr);
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList(nullptr), nullptr);
    Registry::AddShaderTextureToDestroyList(nullptr);
    Registry::RemoveShaderTextureFromList(nullptr);
    Registry::DestroyShaderTextureFromDestroyList();  // empty: nothing happens
    EXPECT_EQ(Registry::_sListShaderTexture.count, 0);
    EXPECT_EQ(onDestroyList(), 0);
    EXPECT_TRUE(deleted.empty());
}

// Each case registers one name `holders` times, queues the record once and processes the list
// once. With 2 holders and id 5 the count falls to 1 and nothing is deleted; with 1 holder and id
// 7 it falls to 0, 7 is reported and the record leaves the registry. Id 0 stands for no texture,
// so its record goes without a report.
TEST_F(TextureRegistry, ProcessingDropsOneReferencePerRecord)
{
    struct Case {
        const char* what;
        int holders;
        unsigned id;
        std::vector<int> deletedIds;
        bool stillRegistered;
    };
    const Case cases[] = {
        {"shared record with id", 2, 5, {}, true},
        {"last holder with id", 1, 7, {7}, false},
        {"last holder without id", 1, 0, {}, false},
    };
    for (const Case& c : cases) {
        // The cases share the fixture's vector, and the first one adds id 5 to it while cleaning
        // up.
        deleted.clear();
        TEQShaderTexture* texture = nullptr;
        for (int i = 0; i < c.holders; ++i) texture = Registry::AddShaderTextureToList("t.rgb");
        ASSERT_NE(texture, nullptr);
        texture->SetID(c.id);
        Registry::AddShaderTextureToDestroyList(texture);
        EXPECT_EQ(texture->GetCount(), c.holders) << "queueing does not change the count";
        Registry::DestroyShaderTextureFromDestroyList();

        EXPECT_EQ(deleted, c.deletedIds) << c.what;
        EXPECT_EQ(onDestroyList(), 0) << c.what;
        TEQShaderTexture* found = Registry::GetShaderTextureByNameFromList("t.rgb");
        if (c.stillRegistered) {
            EXPECT_EQ(found, texture) << c.what;
            EXPECT_EQ(texture->GetCount(), c.holders - 1) << c.what;
            EXPECT_EQ(texture->GetID(), c.id) << c.what;
            // Gives up the remaining reference. The next case uses the same name and would
            // otherwise share this record, starting with one holder too many.
            Registry::AddShaderTextureToDestroyList(texture);
            Registry::DestroyShaderTextureFromDestroyList();
        } else {
            // The record is destroyed on this branch, so the old pointer must not be dereferenced;
            // the checks go through the lookup and the registry count.
            EXPECT_EQ(found, nullptr) << c.what;
            EXPECT_EQ(Registry::_sListShaderTexture.count, 0) << c.what;
        }
    }
}

TEST_F(TextureRegistry, NameRegisteredAgainAfterDestructionGetsANewRecord)
{
    TEQShaderTexture* old = Registry::AddShaderTextureToList("t.rgb");
    ASSERT_NE(old, nullptr);
    old->SetID(7);
    Registry::AddShaderTextureToDestroyList(old);
    Registry::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(deleted, std::vector<int>{7});

    // Id 0 and count 1 show that nothing carries over from the destroyed record. The two addresses
    // are not compared, since the allocator may hand out the same one again.
    TEQShaderTexture* fresh = Registry::AddShaderTextureToList("t.rgb");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetID(), 0u);
    EXPECT_EQ(fresh->GetCount(), 1);
}

TEST_F(TextureRegistry, OneCallProcessesTheWholeListInOrder)
{
    const char* names[] = {"a.rgb", "b.rgb", "c.rgb"};
    for (int i = 0; i < 3; ++i) {
        TEQShaderTexture* texture = Registry::AddShaderTextureToList(names[i]);
        ASSERT_NE(texture, nullptr);
        texture->SetID(static_cast<unsigned>(i + 1));
        Registry::AddShaderTextureToDestroyList(texture);
    }
    // Each record has a single holder, so the registry shrinks as the list is processed. A walk
    // that skipped an entry after each removal would report 1 and 3 and leave 2 behind.
    Registry::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(deleted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(onDestroyList(), 0);
    EXPECT_EQ(Registry::_sListShaderTexture.count, 0);
}

// Two holders and two queueing calls give one entry, so the count goes from 2 to 1. A second entry
// would take it to 0, delete id 3 and destroy a record that still has a user.
TEST_F(TextureRegistry, QueueingTwiceDropsOnlyOneReference)
{
    TEQShaderTexture* texture = Registry::AddShaderTextureToList("t.rgb");
    Registry::AddShaderTextureToList("t.rgb");
    ASSERT_NE(texture, nullptr);
    texture->SetID(3);
    Registry::AddShaderTextureToDestroyList(texture);
    Registry::AddShaderTextureToDestroyList(texture);
    EXPECT_EQ(onDestroyList(), 1);
    Registry::DestroyShaderTextureFromDestroyList();
    EXPECT_TRUE(registered(texture));
    EXPECT_EQ(texture->GetCount(), 1);
    EXPECT_TRUE(deleted.empty());
}

// A record detached from its name is found by nobody, yet the destroy list
// still releases it, and its name may be registered anew meanwhile.
TEST_F(TextureRegistry, DetachedRecordIsStillProcessed)
{
    TEQShaderTexture* texture = Registry::AddShaderTextureToList("t.rgb");
    ASSERT_NE(texture, nullptr);
    // Assigning a nameless record over the registered one changes its contents but not its
    // address, so the registry entry stays while the name no longer matches.
    TEQShaderTexture detached(nullptr);
    detached.SetID(9);
    *texture = detached;  // same record, no name, id 9, one holder
    ASSERT_EQ(texture->GetName(), nullptr);

    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("t.rgb"), nullptr);
    TEQShaderTexture* fresh = Registry::AddShaderTextureToList("t.rgb");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, texture);

    Registry::AddShaderTextureToDestroyList(texture);
    Registry::DestroyShaderTextureFromDestroyList();
    // Processing works on the queued pointer. Had it gone by name, the fresh record would have
    // been released in place of the one with id 9.
    EXPECT_EQ(deleted, std::vector<int>{9});
    EXPECT_FALSE(registered(texture));
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("t.rgb"), fresh);
}

// Unlike the destroy list, this path does not report the id: the record goes, but 4 does not reach
// the hook.
TEST_F(TextureRegistry, RemovalReleasesWithoutDeletingTheTexture)
{
    TEQShaderTexture* texture = Registry::AddShaderTextureToList("t.rgb");
    ASSERT_NE(texture, nullptr);
    texture->SetID(4);
    Registry::RemoveShaderTextureFromList(texture);  // last holder: destroyed
    EXPECT_EQ(Registry::GetShaderTextureByNameFromList("t.rgb"), nullptr);
    EXPECT_TRUE(deleted.empty());
}

// The removal may destroy the record, so it must not stay queued: the next
// processing would use it after destruction (the heap checker catches it).
TEST_F(TextureRegistry, RemovalTakesTheRecordOffTheDestroyList)
{
    TEQShaderTexture* texture = Registry::AddShaderTextureToList("t.rgb");
    ASSERT_NE(texture, nullptr);
    texture->SetID(4);
    Registry::AddShaderTextureToDestroyList(texture);
    Registry::RemoveShaderTextureFromList(texture);
    // The entry is gone as soon as the removal returns, before the list is processed again.
    EXPECT_EQ(onDestroyList(), 0);
    Registry::DestroyShaderTextureFromDestroyList();
    EXPECT_TRUE(deleted.empty());
    EXPECT_EQ(Registry::_sListShaderTexture.count, 0);
}

// The cursor is an index, so it has to follow the entry it stands on. In a, b, c with the cursor
// at 1, removing c at index 2 leaves it alone; removing a at index 0 shifts b to 0, and the cursor
// must drop to 0 to stay on b.
TEST_F(TextureRegistry, RemovalBeforeTheCursorMovesItBack)
{
    TEQShaderTexture* a = Registry::AddShaderTextureToList("a");
    TEQShaderTexture* b = Registry::AddShaderTextureToList("b");
    TEQShaderTexture* c = Registry::AddShaderTextureToList("c");
    Registry::AddShaderTextureToList("c");  // c keeps a holder after removal
    Registry::_sListShaderTexture.cursor = 1;  // on b

    Registry::RemoveShaderTextureFromList(c);  // after the cursor
    EXPECT_EQ(Registry::_sListShaderTexture.cursor, 1);
    Registry::RemoveShaderTextureFromList(a);  // before the cursor
    EXPECT_EQ(Registry::_sListShaderTexture.cursor, 0);
    EXPECT_EQ(Registry::_sListShaderTexture[0], b);

    // c left the registry but still has its holder; release it here.
    EXPECT_EQ(c->GetCount(), 1);
    c->Release();
}

// Copying and assignment both duplicate the name into a separate buffer and carry over the id and
// the holder count, here 2 after AddRef.
TEST_F(TextureRegistry, RecordCopiesOwnTheirName)
{
    TEQShaderTexture original("x.rgb");
    original.SetID(8);
    original.AddRef();
    TEQShaderTexture copy(original);
    EXPECT_STREQ(copy.GetName(), "x.rgb");
    EXPECT_NE(copy.GetName(), original.GetName());
    EXPECT_EQ(copy.GetID(), 8u);
    EXPECT_EQ(copy.GetCount(), 2);

    TEQShaderTexture assigned("other.rgb");
    assigned = original;
    EXPECT_STREQ(assigned.GetName(), "x.rgb");
    EXPECT_NE(assigned.GetName(), original.GetName());
    EXPECT_EQ(assigned.GetCount(), 2);

    const char* before = original.GetName();
    const TEQShaderTexture& same = original;
    // Self-assignment must keep the same name buffer; freeing the old name before copying it would
    // read released memory.
    original = same;
    EXPECT_EQ(original.GetName(), before);
}

// Runs without the fixture, so it installs and restores the hook itself. The id -1 arrives
// unchanged, which shows that ids are not filtered at this level.
TEST(DeleteDLTextureHook, HookSeesEveryIdWithItsData)
{
    std::vector<int> seen;
    TEQDeleteDLTextureHook previous = TEQSetDeleteDLTextureHook(recordDeletion, &seen);
    DeleteDLTexture(3);
    DeleteDLTexture(-1);
    // Clearing the hook returns the one that was installed, which is how callers get the value to
    // restore.
    EXPECT_EQ(TEQSetDeleteDLTextureHook(nullptr, nullptr), &recordDeletion);
    DeleteDLTexture(5);  // no hook: nothing observed, nothing fails
    EXPECT_EQ(seen, (std::vector<int>{3, -1}));
    TEQSetDeleteDLTextureHook(previous, nullptr);
}

}  // namespace
