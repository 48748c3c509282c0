// A parameter set: its technique, its order of parameters and their values by
// index.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "ParametersSupport.h"

namespace {

// Gives each test a freshly compiled effect and the handles of three of its parameters, one of
// each kind. The sets are made in the tests themselves; fill() puts the three values in a fixed
// order, and the tests rely on the indices that follow from it.
class ParameterSet : public TextureRegistryTest {
protected:
    void SetUp() override
    {
        // This override hides the base class's set-up, so it has to be called explicitly.
        TextureRegistryTest::SetUp();
        REQUIRE_EFFECT(compiled);
        gloss = compiled.parameter("gloss");
        tint = compiled.parameter("tint");
        diffuseMap = compiled.parameter("diffuseMap");
        // A null handle must stop the test here: adding with one does nothing, which would shift
        // the indices of the parameters after it.
        ASSERT_NE(gloss, nullptr);
        ASSERT_NE(tint, nullptr);
        ASSERT_NE(diffuseMap, nullptr);
    }

    // gloss (float), tint (colour), diffuseMap (string): indices 1, 2, 3.
    void fill(TEQShaderParameters& set)
    {
        float color[4] = {1.0f, 0.5f, 0.25f, 1.0f};
        // This array is gone when fill() returns, so the tests that read "wood.png" later also
        // show that the set keeps its own text.
        char text[] = "wood.png";
        set.AddValueFloat(gloss, 0.5f);
        set.AddValueColor(tint, color);
        set.AddValueString(diffuseMap, text);
    }

    // Ends a case of a loop: the set's textures go and the registry is empty
    // again for the next case.
    static void dropEverything(TEQShaderParameters& set)
    {
        // Assigning an empty set puts the old textures on the destroy list; they leave the
        // registry only when that list is processed on the next line.
        set = TEQShaderParameters();
        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        // In a helper, a failed ASSERT ends only the helper; the calling test's loop goes on.
        ASSERT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 0);
    }

    // The tests' sets are gone before this member is destroyed, so no set outlives the effect
    // whose handles it stores.
    CompiledEffect compiled{kParameterSource};
    CGparameter gloss = nullptr;
    CGparameter tint = nullptr;
    CGparameter diffuseMap = nullptr;
};

}  // namespace

// The technique takes index 0 and is counted, but has neither a stored value nor an entry in the
// name table. It therefore reports the float type while reading or changing it as a float fails.
TEST_F(ParameterSet, NewSetHoldsOnlyTheTechnique)
{
    TEQShaderParameters set;
    EXPECT_EQ(set.GetNumberOfParameter(), 1);
    EXPECT_STREQ(set.FindNameByIndice(0), "Technique");
    EXPECT_EQ(set.GetParameterType(0), TEQShaderParameterFloat);
    // A marker value: the failed read must leave it as it is.
    float v = 42;
    EXPECT_EQ(set.GetValueFloat(0, &v), -1);
    EXPECT_EQ(set.ChangeValueFloat(0, 1.0f), -1);
    EXPECT_EQ(v, 42);
    // The lookup by name searches added names only, so "Technique" is not found even though index
    // 0 returns that name.
    EXPECT_EQ(set.FindIndiceByName("Technique"), -1);
    EXPECT_EQ(set.FindIndiceByName(nullptr), -1);
    EXPECT_EQ(set.FindNameByIndice(1), nullptr);
    EXPECT_EQ(set.GetParameterType(1), TEQShaderParameterNone);
    EXPECT_EQ(set.GetParameter(0), nullptr);
    EXPECT_EQ(set.GetParameter(1), nullptr);
    // Room for 20 names is there from the start, before the first one is added.
    EXPECT_EQ(TEQShaderParametersInspector::nameCapacity(set), 20);
    EXPECT_EQ(TEQShaderParametersInspector::nameCount(set), 0);
}

TEST_F(ParameterSet, IndicesFollowTheOrderOfAdding)
{
    TEQShaderParameters set;
    fill(set);
    EXPECT_EQ(set.GetNumberOfParameter(), 4);
    EXPECT_EQ(set.FindIndiceByName("tint"), 2);
    EXPECT_STREQ(set.FindNameByIndice(1), "gloss");
    EXPECT_STREQ(set.FindNameByIndice(3), "diffuseMap");

    // The indices run from one below the first to one above the last, so both ends of the range
    // are checked along with every valid index.
    struct {
        int index;
        TEQShaderParameterType kind;
        CGparameter parameter;
        const char* name;
    } const cases[] = {
        {-1, TEQShaderParameterNone, nullptr, nullptr},
        {0, TEQShaderParameterFloat, nullptr, "Technique"},
        {1, TEQShaderParameterFloat, gloss, "gloss"},
        {2, TEQShaderParameterColor, tint, "tint"},
        {3, TEQShaderParameterString, diffuseMap, "diffuseMap"},
        {4, TEQShaderParameterNone, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("index " + std::to_string(c.index));
        EXPECT_EQ(set.GetParameterType(c.index), c.kind);
        EXPECT_EQ(set.GetParameter(c.index), c.parameter);
        if (c.name)
            EXPECT_STREQ(set.FindNameByIndice(c.index), c.name);
        else
            EXPECT_EQ(set.FindNameByIndice(c.index), nullptr);
    }
}

TEST_F(ParameterSet, ValuesAreReadAndChangedByIndex)
{
    TEQShaderParameters set;
    fill(set);
    float v = 0;
    EXPECT_EQ(set.GetValueFloat(1, &v), 0);
    EXPECT_EQ(v, 0.5f);
    EXPECT_EQ(set.ChangeValueFloat(1, 3.0f), 0);
    EXPECT_EQ(set.GetValueFloat(1, &v), 0);
    EXPECT_EQ(v, 3.0f);

    // The fifth element is a guard: reading a colour must write four floats and no more.
    float c[5] = {0, 0, 0, 0, -7};
    EXPECT_EQ(set.GetValueColor(2, c), 0);
    EXPECT_EQ(c[0], 1.0f);
    EXPECT_EQ(c[3], 1.0f);
    EXPECT_EQ(c[4], -7);
    float in[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    EXPECT_EQ(set.ChangeValueColor(2, in), 0);
    EXPECT_EQ(set.GetValueColor(2, c), 0);
    // Compares the four floats bit for bit, so the values must come back without rounding.
    EXPECT_EQ(0, std::memcmp(c, in, sizeof in));

    char* text = nullptr;
    EXPECT_EQ(set.GetValueString(3, &text), 0);
    EXPECT_STREQ(text, "wood.png");
    char* again = nullptr;
    set.GetValueString(3, &again);
    EXPECT_EQ(again, text);  // the value's own text, not a copy
}

// Every wrong index or kind fails with -1 and leaves both the output and the
// stored values alone.
TEST_F(ParameterSet, WrongIndexOrKindChangesNothing)
{
    TEQShaderParameters set;
    fill(set);
    // Covers both sides of the range, the technique and the three real parameters. Each block
    // below skips only the index whose kind matches, so index 2, for example, is tried as a float
    // and as a string.
    for (int index : {-1, 0, 1, 2, 3, 4, 1000}) {
        SCOPED_TRACE("index " + std::to_string(index));
        float f = -3;
        float c[4] = {-3, -3, -3, -3};
        // Any recognisable non-null address will do here; it is compared afterwards and never read
        // through.
        char* t = reinterpret_cast<char*>(&f);
        float in[4] = {9, 9, 9, 9};
        char newText[] = "other.png";
        if (index != 1) {
            EXPECT_EQ(set.GetValueFloat(index, &f), -1);
            EXPECT_EQ(set.ChangeValueFloat(index, 9.0f), -1);
            EXPECT_EQ(f, -3);
        }
        if (index != 2) {
            EXPECT_EQ(set.GetValueColor(index, c), -1);
            EXPECT_EQ(set.ChangeValueColor(index, in), -1);
            EXPECT_EQ(c[0], -3);
            EXPECT_EQ(c[3], -3);
        }
        if (index != 3) {
            EXPECT_EQ(set.GetValueString(index, &t), -1);
            EXPECT_EQ(set.ChangeValueString(index, newText, 0), -1);
            // The reload flag must not get round the check of index and kind.
            EXPECT_EQ(set.ChangeValueString(index, newText, 1), -1);
            EXPECT_EQ(t, reinterpret_cast<char*>(&f));
        }
    }
    // Reads the three values back after all the failed changes, to show that none of them reached
    // the stored data.
    float f = 0;
    float c[4];
    char* t = nullptr;
    set.GetValueFloat(1, &f);
    set.GetValueColor(2, c);
    set.GetValueString(3, &t);
    EXPECT_EQ(f, 0.5f);
    EXPECT_EQ(c[1], 0.5f);
    EXPECT_STREQ(t, "wood.png");
    // A refused change must not leave a record for its text in the registry either.
    EXPECT_EQ(registered("other.png"), nullptr);
}

TEST_F(ParameterSet, NamesMatchWholeAndCaseSensitivelyFirstOneWins)
{
    TEQShaderParameters set;
    set.AddValueFloat(gloss, 1.0f);
    // The effect has both "gloss" and "Gloss", which is what makes the check of letter case
    // possible.
    set.AddValueFloat(compiled.parameter("Gloss"), 2.0f);
    // The duplicate is still added, as index 3, but a lookup by name stops at index 1.
    set.AddValueFloat(gloss, 3.0f);  // same parameter, same name again
    EXPECT_EQ(set.FindIndiceByName("gloss"), 1);
    EXPECT_EQ(set.FindIndiceByName("Gloss"), 2);
    // A prefix of a stored name and a longer name that begins with it must both miss.
    EXPECT_EQ(set.FindIndiceByName("glos"), -1);
    EXPECT_EQ(set.FindIndiceByName("glossy"), -1);
    EXPECT_EQ(set.FindIndiceByName(""), -1);
    EXPECT_EQ(set.FindIndiceByName(nullptr), -1);
}

TEST_F(ParameterSet, NullParameterAddsNothing)
{
    TEQShaderParameters set;
    float color[4] = {};
    char text[] = "wood.png";
    set.AddValueFloat(nullptr, 1.0f);
    set.AddValueColor(nullptr, color);
    set.AddValueString(nullptr, text);
    // Only the technique is left: no name, no value and no texture record was made for any of the
    // three calls.
    EXPECT_EQ(set.GetNumberOfParameter(), 1);
    EXPECT_EQ(TEQShaderParametersInspector::values(set).Count(), 0);
    EXPECT_EQ(registered("wood.png"), nullptr);
}

TEST_F(ParameterSet, NamesGrowFromTwentyByTen)
{
    TEQShaderParameters set;
    // A null name is refused and takes no slot, so the first real name below still gets position
    // 0.
    EXPECT_EQ(set.AddName(nullptr), -1);
    for (int k = 0; k < 41; ++k) {
        std::string name = "p" + std::to_string(k);
        // AddName returns the position in the name table, counted from 0, which is one less than
        // the parameter index.
        ASSERT_EQ(set.AddName(name.c_str()), k);
        // The table grows only when a name no longer fits: the 21st name (k = 20) takes it from 20
        // to 30, the 31st to 40 and the 41st to 50.
        int expected = k < 20 ? 20 : k < 30 ? 30 : k < 40 ? 40 : 50;
        ASSERT_EQ(TEQShaderParametersInspector::nameCapacity(set), expected) << "after " << k + 1;
    }
    EXPECT_EQ(set.AddName(nullptr), -1);
    EXPECT_EQ(TEQShaderParametersInspector::nameCount(set), 41);
    EXPECT_STREQ(TEQShaderParametersInspector::names(set)[0], "p0");
    EXPECT_STREQ(TEQShaderParametersInspector::names(set)[40], "p40");

    // A copy starts from the exact count and grows by ten from there.
    TEQShaderParameters copy(set);
    // The copy has 41 slots for 41 names, so the very next name makes it grow to 51.
    EXPECT_EQ(TEQShaderParametersInspector::nameCapacity(copy), 41);
    EXPECT_EQ(copy.AddName("extra"), 41);
    EXPECT_EQ(TEQShaderParametersInspector::nameCapacity(copy), 51);

    // A copy of an empty set has no name table at all, unlike a new set with its 20 slots, so its
    // first AddName has to allocate one of ten.
    TEQShaderParameters empty;
    TEQShaderParameters copyOfEmpty(empty);
    EXPECT_EQ(TEQShaderParametersInspector::names(copyOfEmpty), nullptr);
    EXPECT_EQ(TEQShaderParametersInspector::nameCapacity(copyOfEmpty), 0);
    EXPECT_EQ(copyOfEmpty.AddName("first"), 0);
    EXPECT_EQ(TEQShaderParametersInspector::nameCapacity(copyOfEmpty), 10);
    EXPECT_STREQ(copyOfEmpty.FindNameByIndice(1), "first");
}

TEST_F(ParameterSet, ValueByCgParameterLeavesTheCursorPastIt)
{
    TEQShaderParameters set;
    fill(set);
    list<TEQShaderValue>& values = TEQShaderParametersInspector::values(set);
    TEQShaderValue* found = set.GetParameterValue(tint);
    ASSERT_NE(found, nullptr);
    // The technique has no entry in the value list, so the parameter with index 2 is element 1
    // here.
    EXPECT_EQ(found, values[1]);
    // The search stops one past its match: found at position 1, cursor at 2.
    EXPECT_EQ(values.cursor, 2);
    EXPECT_EQ(set.GetParameterValue(compiled.parameter("bumpMap")), nullptr);
    // A search without a match runs through all three values and leaves the cursor at the count.
    EXPECT_EQ(values.cursor, 3);
    set.RemoveParameter(tint);  // does nothing
    EXPECT_EQ(set.GetNumberOfParameter(), 4);
}

TEST_F(ParameterSet, ListCopyKeepsTheCursorAndSharesTheValues)
{
    TEQShaderParameters set;
    fill(set);
    // Moves the cursor off its starting place, so that the comparison below shows it was copied
    // and not merely reset.
    set.GetParameterValue(tint);
    list<TEQShaderValue>& values = TEQShaderParametersInspector::values(set);
    list<TEQShaderValue> copy = set.GetList();
    EXPECT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.cursor, values.cursor);
    // The copy has an array of its own, but its elements point to the same value objects. A change
    // made through one list is therefore seen through the other.
    EXPECT_NE(copy.data, values.data);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(copy[k], values[k]);
}

TEST_F(ParameterSet, CopyOwnsItsValuesAndNames)
{
    TEQShaderParameters set;
    fill(set);
    TEQShaderParameters copy(set);
    EXPECT_EQ(copy.GetNumberOfParameter(), 4);
    // Different addresses with equal text: the names were duplicated, so either set can be
    // destroyed first.
    EXPECT_NE(copy.FindNameByIndice(2), set.FindNameByIndice(2));
    EXPECT_STREQ(copy.FindNameByIndice(2), "tint");
    // The handle belongs to the effect, so the copy stores the same one.
    EXPECT_EQ(copy.GetParameter(3), diffuseMap);

    copy.ChangeValueFloat(1, 8.0f);
    float v = 0;
    set.GetValueFloat(1, &v);
    EXPECT_EQ(v, 0.5f);
    char* original = nullptr;
    char* copied = nullptr;
    set.GetValueString(3, &original);
    copy.GetValueString(3, &copied);
    // Both strings read "wood.png" but lie in separate storage, so changing one set's text cannot
    // disturb the other's.
    EXPECT_NE(original, copied);
    EXPECT_STREQ(copied, "wood.png");
}

TEST_F(ParameterSet, CopyIsOneMoreHolderOfItsTextures)
{
    auto* set = new TEQShaderParameters;
    fill(*set);
    TEQShaderTexture* wood = registered("wood.png");
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->GetCount(), 1);

    auto* copy = new TEQShaderParameters(*set);
    EXPECT_EQ(wood->GetCount(), 2);
    // The copy raised the count of the existing record and did not register a second one for the
    // same file.
    EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 1);

    delete copy;
    EXPECT_TRUE(onDestroyList(wood));
    EXPECT_EQ(wood->GetCount(), 2);  // dropped only when the list is processed
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    // Processing takes off the one reference that the deleted copy held. The original still holds
    // the record, so it stays registered under its name.
    EXPECT_EQ(wood->GetCount(), 1);
    EXPECT_EQ(registered("wood.png"), wood);
    delete set;
}

TEST_F(ParameterSet, AssignmentReleasesTheOldContentsFirst)
{
    TEQShaderParameters target;
    char stone[] = "stone.png";
    // The target starts with a texture that the source does not have, so its release can be told
    // apart from the new contents.
    target.AddValueString(compiled.parameter("bumpMap"), stone);
    TEQShaderTexture* stoneTexture = registered("stone.png");

    TEQShaderParameters source;
    fill(source);
    target = source;
    EXPECT_TRUE(onDestroyList(stoneTexture));
    EXPECT_EQ(target.GetNumberOfParameter(), 4);
    EXPECT_EQ(target.FindIndiceByName("bumpMap"), -1);
    // One reference each for source and target.
    EXPECT_EQ(registered("wood.png")->GetCount(), 2);

    // Releasing the old contents first would destroy the source when both sides are the same
    // object. The set must come through self-assignment with its names, and with the count still
    // at 2.
    TEQShaderParameters& self = target;
    target = self;
    EXPECT_EQ(target.GetNumberOfParameter(), 4);
    EXPECT_STREQ(target.FindNameByIndice(3), "diffuseMap");
    EXPECT_EQ(registered("wood.png")->GetCount(), 2);
}

TEST_F(ParameterSet, ChangeStringToTheSameTextWithFlagZeroKeepsTheRegistry)
{
    TEQShaderParameters set;
    fill(set);
    TEQShaderTexture* wood = registered("wood.png");
    char same[] = "wood.png";
    EXPECT_EQ(set.ChangeValueString(3, same, 0), 0);
    // The same text with flag 0 neither adds a reference nor queues one for release.
    EXPECT_EQ(wood->GetCount(), 1);
    EXPECT_EQ(TEQShaderParameters::_sListShaderTextureToDestroy.Count(), 0);
    EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 1);

    // The client may pass back the pointer it was given.
    char* own = nullptr;
    set.GetValueString(3, &own);
    // Here the new text is the value's own storage, so it must not be freed before it has been
    // compared or copied.
    EXPECT_EQ(set.ChangeValueString(3, own, 0), 0);
    EXPECT_EQ(wood->GetCount(), 1);
}

TEST_F(ParameterSet, ChangeStringWithFlagZeroSharesTheNewTexture)
{
    TEQShaderParameters other;
    char stone[] = "stone.png";
    other.AddValueString(diffuseMap, stone);

    TEQShaderParameters set;
    fill(set);
    TEQShaderTexture* wood = registered("wood.png");
    // The file is already registered by the other set, so this set joins that record and its count
    // becomes 2. The old record goes to the destroy list.
    EXPECT_EQ(set.ChangeValueString(3, stone, 0), 0);
    EXPECT_TRUE(onDestroyList(wood));
    EXPECT_EQ(registered("stone.png")->GetCount(), 2);
    char* text = nullptr;
    set.GetValueString(3, &text);
    EXPECT_STREQ(text, "stone.png");
    // The set stores a copy, so the caller's array may change or go away afterwards.
    EXPECT_NE(text, stone);
}

TEST_F(ParameterSet, ChangeStringWithReloadFlagDetachesTheOldTexture)
{
    // Any nonzero flag asks for a reload, not just 1.
    for (unsigned int flag : {1u, 2u, 0xFFFFFFFFu}) {
        SCOPED_TRACE("flag " + std::to_string(flag));
        TEQShaderParameters set;
        fill(set);
        TEQShaderTexture* old = registered("wood.png");
        // The id marks the old record, so that its deletion can be recognised below.
        old->SetID(7);
        char same[] = "wood.png";
        EXPECT_EQ(set.ChangeValueString(3, same, flag), 0);

        TEQShaderTexture* fresh = registered("wood.png");
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, old);
        // The new record starts without the old id, even though it has the same name.
        EXPECT_EQ(fresh->GetID(), 0u);
        EXPECT_EQ(fresh->GetCount(), 1);
        // The detached record loses its name, so a lookup by name can only find the new one.
        EXPECT_EQ(old->GetName(), nullptr);
        EXPECT_TRUE(onDestroyList(old));
        // Until the destroy list is processed, the detached record and the new one are both in the
        // registry.
        EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 2);

        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        // `deleted` counts deletions by id, so this requires exactly one for id 7.
        EXPECT_EQ(deleted[7], 1);
        EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 1);
        // Each pass uses id 7 again, so the counts must be cleared or the next pass would see 2.
        deleted.clear();
        dropEverything(set);
    }
}

TEST_F(ParameterSet, ChangeStringToNullDropsTheTexture)
{
    for (unsigned int flag : {0u, 1u}) {
        SCOPED_TRACE("flag " + std::to_string(flag));
        TEQShaderParameters set;
        fill(set);
        TEQShaderTexture* wood = registered("wood.png");
        EXPECT_EQ(set.ChangeValueString(3, nullptr, flag), 0);
        EXPECT_TRUE(onDestroyList(wood));
        // Starts as a non-null address, so the null found below must have been written by the
        // call.
        char* text = reinterpret_cast<char*>(&set);
        // A string value without text is still a valid value: the read succeeds and yields null.
        EXPECT_EQ(set.GetValueString(3, &text), 0);
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 1);

        // From no text to a text: only the registration.
        char bump[] = "bump.png";
        EXPECT_EQ(set.ChangeValueString(3, bump, flag), 0);
        EXPECT_EQ(registered("bump.png")->GetCount(), 1);
        // The single entry is the old "wood.png" record; going from no text to a text has nothing
        // to release.
        EXPECT_EQ(TEQShaderParameters::_sListShaderTextureToDestroy.Count(), 1);
        dropEverything(set);
    }
}

TEST_F(ParameterSet, StringValueWithoutTextRegistersNothing)
{
    TEQShaderParameters set;
    set.AddValueString(diffuseMap, nullptr);
    // The parameter is added even without text; only the texture registration is left out.
    EXPECT_EQ(set.GetNumberOfParameter(), 2);
    EXPECT_EQ(set.GetParameterType(1), TEQShaderParameterString);
    // Copying must cope with the missing text too, and register nothing for it.
    TEQShaderParameters copy(set);
    EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 0);
}

// The destroy list holds a record once. Holders that leave before it is
// processed still each give back their reference, and the texture is deleted
// only when the list is processed.
TEST_F(ParameterSet, HoldersLeavingBeforeProcessingEachDropTheirReference)
{
    auto* set = new TEQShaderParameters;
    fill(*set);
    char wood[] = "wood.png";
    set->AddValueString(compiled.parameter("bumpMap"), wood);  // the same file twice
    auto* copy = new TEQShaderParameters(*set);
    TEQShaderTexture* texture = registered("wood.png");
    texture->SetID(5);
    // Two values in each of two sets name the file, and each value holds its own reference.
    EXPECT_EQ(texture->GetCount(), 4);

    delete copy;
    delete set;
    // The two deletes release four references. The first release only queues the record, the other
    // three find it queued and lower the count at once: 4 - 3 = 1.
    EXPECT_EQ(TEQShaderParameters::_sListShaderTextureToDestroy.Count(), 1);
    EXPECT_EQ(texture->GetCount(), 1);  // the list's drop is the last one
    EXPECT_TRUE(deleted.empty());
    TEQShaderParameters::DestroyShaderTextureFromDestroyList();
    EXPECT_EQ(deleted[5], 1);
    EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 0);
}

// Reloading a file that other sets also name: they move with it to the new
// record, so every holder still finds a record by its text and holds exactly
// one reference.
TEST_F(ParameterSet, ReloadOfASharedTextureKeepsEveryHolderCounted)
{
    char wood[] = "wood.png";
    char stone[] = "stone.png";
    // The set reloads its own file in the first case and changes to another file in the second.
    // The other holder must be moved to a new "wood.png" record in both.
    for (char* newText : {wood, stone}) {
        SCOPED_TRACE(newText);
        auto* reloading = new TEQShaderParameters;
        fill(*reloading);
        auto* other = new TEQShaderParameters(*reloading);
        auto* third = new TEQShaderParameters(*reloading);
        TEQShaderTexture* old = registered("wood.png");
        old->SetID(5);
        delete third;  // one drop already pending on the destroy list

        EXPECT_EQ(reloading->ChangeValueString(3, newText, 1), 0);
        TEQShaderTexture* fresh = registered("wood.png");
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, old);
        EXPECT_EQ(old->GetName(), nullptr);
        EXPECT_TRUE(onDestroyList(old));
        // With the same text both remaining sets hold the new record. With "stone.png" the
        // reloading set has moved away and only `other` is left. Comparing pointers is enough,
        // since the loop goes over these two arrays.
        EXPECT_EQ(fresh->GetCount(), newText == wood ? 2 : 1);
        EXPECT_EQ(fresh->GetID(), 0u);

        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        // The old record had three holders, yet its texture is deleted once, after all their
        // references are gone.
        EXPECT_EQ(deleted[5], 1);
        // Processing the old record must not touch the new one that took over its name.
        EXPECT_EQ(registered("wood.png"), fresh);

        delete other;
        delete reloading;
        TEQShaderParameters::DestroyShaderTextureFromDestroyList();
        // An empty registry shows that the moved holders gave back exactly what they held; a
        // reference too many would keep a record here.
        EXPECT_EQ(TEQShaderParameters::_sListShaderTexture.Count(), 0);
        deleted.clear();
    }
}
// A reload may be handed storage that the change itself frees: the name of
// the record it detaches, or the value's own text. The value and the fresh
// record still get the text.
TEST_F(ParameterSet, ReloadGivenTextThatTheChangeFreesKeepsTheText)
{
    for (bool recordName : {true, false}) {
        SCOPED_TRACE(recordName ? "the record's name" : "the value's own text");
        TEQShaderParameters set;
        fill(set);
        TEQShaderTexture* old = registered("wood.png");
        // The name is read through this pointer below, so a null must end the test first.
        ASSERT_NE(old, nullptr);
        char* text = nullptr;
        if (recordName)
            text = const_cast<char*>(old->GetName());
        else
            set.GetValueString(3, &text);
        EXPECT_EQ(set.ChangeValueString(3, text, 1), 0);

        // `text` may point to freed storage from here on, so the value is read back through a
        // fresh pointer.
        char* now = nullptr;
        ASSERT_EQ(set.GetValueString(3, &now), 0);
        EXPECT_STREQ(now, "wood.png");
        TEQShaderTexture* fresh = registered("wood.png");
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh, old);
        // The new record needs its own copy of the text as well, not the pointer that was passed
        // in.
        EXPECT_STREQ(fresh->GetName(), "wood.png");
        dropEverything(set);
    }
}

// A copy that runs out of memory part way through the names keeps none,
// and releases the names it had copied before. The address space is limited
// so that the copy of one long name fails; the names before it are larger
// than the allocator's per-thread caches, so that their release shows in
// the heap's count of bytes in use.
TEST_F(ParameterSet, CopyThatRunsOutOfMemoryReleasesTheNamesItCopied)
{
#if defined(__SANITIZE_ADDRESS__) || !defined(__GLIBC__)
    // AddressSanitizer replaces the allocator and reserves a vast address range, and mallinfo2
    // comes from glibc.
    GTEST_SKIP() << "needs the system allocator under an address-space limit";
#else
    constexpr std::size_t kNameBytes = 8000;
    // 256 MiB, four times the 64 MiB of headroom allowed below, so a second copy of this name
    // cannot fit.
    constexpr std::size_t kLongNameBytes = 256u << 20;
    TEQShaderParameters set;
    ASSERT_GE(set.AddName(std::string(kNameBytes, 'a').c_str()), 0);
    ASSERT_GE(set.AddName(std::string(kNameBytes, 'b').c_str()), 0);
    // The temporary string is gone at the end of the statement, so the size measured below
    // includes the set's copy but not this one.
    ASSERT_GE(set.AddName(std::string(kLongNameBytes, 'c').c_str()), 0);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &saved), 0);
    long pages = 0;
    // The first field of statm is the size of the process's address space in pages. If it cannot
    // be read, the next check stops the test.
    std::ifstream("/proc/self/statm") >> pages;
    ASSERT_GT(pages, 0);
    rlimit limited = saved;
    // Today's size plus 64 MiB, which leaves room for the short names. Only the soft limit
    // changes, so it can be raised again afterwards.
    limited.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (64u << 20);
    // A limit already lower than this one would be raised by the test, so it is skipped.
    if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < limited.rlim_cur) GTEST_SKIP() << "already limited";

    // Taken before the copy is made, as the base for the comparison at the end.
    const std::size_t before = ::mallinfo2().uordblks;
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &limited), 0);
    int copiedNames = 0;
    {
        TEQShaderParameters copy(set);
        // The technique is always counted, so one is taken off. The result is kept in a plain int
        // and checked only after the limit is lifted, because a failing check needs memory for its
        // message.
        copiedNames = copy.GetNumberOfParameter() - 1;
    }
    ::setrlimit(RLIMIT_AS, &saved);
    // The copy has been destroyed by now, so bytes still in use beyond the base were lost by it.
    // This is read before the checks, which may allocate themselves.
    const std::size_t after = ::mallinfo2().uordblks;

    EXPECT_EQ(copiedNames, 0);
    // The sizes are unsigned, so taking off the smaller of the two gives 0 and not a huge number
    // when the heap shrank. A single kept name of 8000 bytes already fails the check.
    EXPECT_LT(after - std::min(after, before), kNameBytes) << "names of the failed copy were kept";
#endif
}
