// The effect registry: effects shared by name until their last release.
#include <string>

#include "EffectSupport.h"

TEST_F(EffectRegistryTest, SameNameSharesOneEffectUntilTheLastRelease)
{
    TEQShaderEffect* first = TEQShaderEffect::AddList("phong");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->_refCount, 1);
    EXPECT_STREQ(first->GetName(), "phong");
    TEQShaderEffect* second = TEQShaderEffect::AddList("phong");
    EXPECT_EQ(second, first);
    EXPECT_EQ(first->_refCount, 2);
    EXPECT_EQ(registered(), 1);

    // Two AddList calls made two references, so this release takes the count from 2 to 1 and must
    // leave the entry in place.
    first->Release();
    EXPECT_EQ(registered(), 1);
    EXPECT_EQ(TEQShaderEffectInspector::entryNamed("phong")->_effect, first);
    EXPECT_EQ(first->_refCount, 1);

    // From 1 the count goes to 2 and back to 1; it does not reach zero, so the entry stays.
    first->AddRef();
    first->Release();
    EXPECT_EQ(registered(), 1);

    // Both pointers name the same effect, so this is its last release. Neither may be used
    // afterwards.
    second->Release();
    EXPECT_EQ(registered(), 0);
    EXPECT_EQ(TEQShaderEffectInspector::entryNamed("phong"), nullptr);

    // The name is free again and gives a new effect with a count of 1. Its address is not compared
    // with the old one, since the allocator may hand out the same block again.
    TEQShaderEffect* third = TEQShaderEffect::AddList("phong");
    EXPECT_EQ(third->_refCount, 1);
    EXPECT_EQ(registered(), 1);
    third->Release();
}

TEST_F(EffectRegistryTest, NullNameMakesUnsharedUnregisteredEffects)
{
    TEQShaderEffect* a = TEQShaderEffect::AddList(nullptr);
    TEQShaderEffect* b = TEQShaderEffect::AddList(nullptr);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);
    // A null name still reads back as an empty string, so callers of GetName() need no null check
    // for such effects.
    ASSERT_NE(a->GetName(), nullptr);
    EXPECT_STREQ(a->GetName(), "");
    EXPECT_STREQ(b->GetName(), "");
    EXPECT_EQ(a->_refCount, 1);
    EXPECT_EQ(registered(), 0);
    EXPECT_EQ(TEQShaderEffectInspector::entryOf(a), nullptr);
    a->Release();
    b->Release();
}

TEST_F(EffectRegistryTest, EmptyNameIsANameLikeAnyOther)
{
    TEQShaderEffect* a = TEQShaderEffect::AddList("");
    TEQShaderEffect* b = TEQShaderEffect::AddList("");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->_refCount, 2);
    EXPECT_EQ(registered(), 1);
    TEQShaderEffect* unnamed = TEQShaderEffect::AddList(nullptr);
    EXPECT_NE(unnamed, a);  // an unnamed effect never joins the one named ""
    unnamed->Release();
    // Both pointers hold the one effect named "", whose count is 2, so two releases are needed to
    // empty the registry.
    a->Release();
    b->Release();
}

TEST_F(EffectRegistryTest, NamesMatchWholeAndCaseSensitively)
{
    TEQShaderEffect* phong = TEQShaderEffect::AddList("Phong");
    // Near misses of "Phong": other case, one character more or less, and a space at either end.
    // Each must get an effect of its own.
    const char* const others[] = {"phong", "PHONG", "Phong2", "Phon", "Phong ", " Phong"};
    TEQShaderEffect* made[6] = {};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(others[k]);
        made[k] = TEQShaderEffect::AddList(others[k]);
        EXPECT_NE(made[k], phong);
        EXPECT_EQ(made[k]->_refCount, 1);
        EXPECT_STREQ(made[k]->GetName(), others[k]);
    }
    // "Phong" and the six near misses make seven entries.
    EXPECT_EQ(registered(), 7);
    EXPECT_EQ(phong->_refCount, 1);

    // Looked up by a name that only starts like a registered one.
    TEQShaderEffect* phong2 = TEQShaderEffect::AddList("Phong2");
    // "Phong2" is already registered as others[2], so this adds a second reference to it. The
    // release below takes it back to 1 before the loop gives up the remaining references.
    EXPECT_EQ(phong2, made[2]);
    phong2->Release();
    for (TEQShaderEffect* effect : made) effect->Release();
    phong->Release();
}

TEST_F(EffectRegistryTest, EntryOwnsACopyOfTheName)
{
    std::string name = "metal";
    TEQShaderEffect* effect = TEQShaderEffect::AddList(name.c_str());
    TEQShaderEffectAndName* entry = TEQShaderEffectInspector::entryOf(effect);
    ASSERT_NE(entry, nullptr);
    // These two checks compare addresses, not text: the entry's name lies neither in the caller's
    // buffer nor in the effect's own name.
    EXPECT_NE(entry->_name, name.c_str());
    EXPECT_NE(entry->_name, effect->GetName());
    // Overwrites the caller's string. The lookup of "metal" below must still find the effect,
    // which then has two references and needs two releases.
    name = "other";
    EXPECT_EQ(TEQShaderEffect::AddList("metal"), effect);
    effect->Release();
    effect->Release();
}

// Removal keeps a walk of the registry on the same entry: the cursor moves
// back when an entry before it goes.
TEST_F(EffectRegistryTest, RemovalBeforeTheCursorMovesItBack)
{
    TEQShaderEffect* a = TEQShaderEffect::AddList("a");
    TEQShaderEffect* b = TEQShaderEffect::AddList("b");
    TEQShaderEffect* c = TEQShaderEffect::AddList("c");
    list<TEQShaderEffectAndName>& registry = TEQShaderEffectInspector::registry();
    // Index 2 is c. Removing a shifts c down to index 1, so the cursor must go from 2 to 1 to stay
    // on it.
    registry.cursor = 2;
    a->Release();
    EXPECT_EQ(registry.cursor, 1);
    EXPECT_EQ(registry[registry.cursor]->_effect, c);
    c->Release();  // at the cursor: stays
    // The list now holds only b at index 0, so a cursor of 1 equals the count and must not be used
    // as an index until it is reset.
    EXPECT_EQ(registry.cursor, 1);
    EXPECT_EQ(registry.Count(), 1);
    EXPECT_EQ(registry[0]->_effect, b);

    TEQShaderEffectInspector::removeList(a);  // no entry: nothing happens
    EXPECT_EQ(registry.Count(), 1);
    // The registry is static and keeps its cursor between tests, so it is put back to 0 for those
    // that follow.
    registry.cursor = 0;
    b->Release();
}

TEST_F(EffectRegistryTest, EntryDestructorLeavesTheEffectAlone)
{
    TEQShaderEffect* effect = TEQShaderEffect::AddList(nullptr);
    auto* entry = new TEQShaderEffectAndName(effect, "x");
    EXPECT_EQ(entry->_effect, effect);
    EXPECT_STREQ(entry->_name, "x");
    delete entry;
    // The entry was built by hand and held no reference: deleting it leaves the count at 1, so the
    // release below is the last one.
    EXPECT_EQ(effect->_refCount, 1);
    effect->Release();
}
