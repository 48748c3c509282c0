// The library's list: its elements and free slots as items are added and
// removed.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "TEQList.h"

namespace {

int gItems[8];

int* item(int i)
{
    return &gItems[i];
}

int capacity(const list<int>& l)
{
    return l.count + l.freeSlots;
}

std::vector<int*> elements(const list<int>& l)
{
    return std::vector<int*>(l.data, l.data + l.count);
}

// A namespace-scope list: constant-initialised, so all five words are zero
// before any constructor runs.
list<int> gStaticList;

TEST(PointerList, StaticListStartsAllZero)
{
    EXPECT_EQ(gStaticList.count, 0);
    EXPECT_EQ(gStaticList.frontReserve, 0);
    EXPECT_EQ(gStaticList.freeSlots, 0);
    EXPECT_EQ(gStaticList.data, nullptr);
    EXPECT_EQ(gStaticList.cursor, 0);
}

TEST(PointerList, CapacityDoublesFromOneSlot)
{
    struct Case {
        int appended;
        int capacity;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {3, 4}, {4, 4}, {5, 8}, {8, 8}};
    for (const Case& c : cases) {
        list<int> l;
        for (int i = 0; i < c.appended; ++i) l.Append(item(i));
        EXPECT_EQ(l.count, c.appended) << c.appended;
        EXPECT_EQ(capacity(l), c.capacity) << c.appended;
        for (int i = 0; i < c.appended; ++i) EXPECT_EQ(l[i], item(i)) << c.appended;
    }
}

TEST(PointerList, NullAndPresentElementsAreNotAppended)
{
    list<int> l;
    l.Append(nullptr);
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.data, nullptr) << "appending null must not allocate";

    l.Append(item(0));
    l.Append(item(1));
    l.Append(item(2));
    l.Append(item(0));  // present, but not the last one
    l.Append(item(2));
    l.Append(nullptr);
    EXPECT_EQ(elements(l), (std::vector<int*>{item(0), item(1), item(2)}));
}

TEST(PointerList, RemoveReturnsFormerIndexAndKeepsOrder)
{
    struct Case {
        int removed;  // index into gItems; 7 is never in the list
        int result;
        std::vector<int> left;
    };
    const Case cases[] = {
        {0, 0, {1, 2}},
        {1, 1, {0, 2}},
        {2, 2, {0, 1}},
        {7, 3, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        list<int> l;
        for (int i = 0; i < 3; ++i) l.Append(item(i));
        int before = capacity(l);
        EXPECT_EQ(l.Remove(item(c.removed)), c.result) << c.removed;
        std::vector<int*> expected;
        for (int i : c.left) expected.push_back(item(i));
        EXPECT_EQ(elements(l), expected) << c.removed;
        EXPECT_EQ(capacity(l), before) << "removal never shrinks the block";
    }
}

TEST(PointerList, RemovedSlotsAreReusedWithoutGrowth)
{
    list<int> l;
    for (int i = 0; i < 4; ++i) l.Append(item(i));
    int** block = l.data;
    l.Remove(item(1));
    l.Remove(item(3));
    l.Append(item(5));
    l.Append(item(6));
    EXPECT_EQ(l.data, block);
    EXPECT_EQ(elements(l), (std::vector<int*>{item(0), item(2), item(5), item(6)}));
}

// Taking elements from the front moves none of the others until the slots
// freed in front outnumber them; then the elements move down and the slots
// serve later appends, so a list used as a queue never grows for them.
TEST(PointerList, RemovingFromTheFrontReusesTheBlock)
{
    list<int> l;
    for (int i = 0; i < 4; ++i) l.Append(item(i));
    int** block = l.data;
    ASSERT_EQ(capacity(l), 4);

    l.RemoveFirst();
    EXPECT_EQ(l.data, block + 1) << "the others stay where they are";
    EXPECT_EQ(l.frontReserve, 1);
    l.RemoveFirst();
    EXPECT_EQ(elements(l), (std::vector<int*>{item(2), item(3)}));
    l.RemoveFirst();  // three slots in front of one element
    EXPECT_EQ(l.data, block);
    EXPECT_EQ(l.frontReserve, 0);
    EXPECT_EQ(l.freeSlots, 3);
    EXPECT_EQ(elements(l), std::vector<int*>{item(3)});

    for (int i = 4; i < 7; ++i) l.Append(item(i));
    EXPECT_EQ(l.data, block) << "the freed slots took the appends";
    EXPECT_EQ(elements(l), (std::vector<int*>{item(3), item(4), item(5), item(6)}));
    while (l.count > 0) l.RemoveFirst();
    EXPECT_EQ(l.data, block);
    EXPECT_EQ(l.freeSlots, 4);

    // A full block with one slot in front grows keeping that slot.
    for (int i = 0; i < 4; ++i) l.Append(item(i));
    l.RemoveFirst();
    l.Append(item(4));
    EXPECT_EQ(l.frontReserve, 1);
    EXPECT_EQ(elements(l), (std::vector<int*>{item(1), item(2), item(3), item(4)}));
}

TEST(PointerList, AssignmentCopiesElementsButNotTheCursor)
{
    list<int> source;
    for (int i = 0; i < 3; ++i) source.Append(item(i));
    source.cursor = 2;

    list<int> target;
    target.Append(item(7));
    target.cursor = 1;
    target = source;
    EXPECT_EQ(elements(target), elements(source));
    EXPECT_NE(target.data, source.data) << "the copy owns its own block";
    EXPECT_EQ(target.freeSlots, source.freeSlots);
    EXPECT_EQ(target.cursor, 1);

    // The copies are independent.
    source.Remove(item(0));
    target.Append(item(4));
    EXPECT_EQ(elements(source), (std::vector<int*>{item(1), item(2)}));
    EXPECT_EQ(elements(target), (std::vector<int*>{item(0), item(1), item(2), item(4)}));

    list<int> copied(source);
    EXPECT_EQ(copied.cursor, 0);
    EXPECT_EQ(elements(copied), elements(source));

    const list<int>& same = target;
    target = same;
    EXPECT_EQ(elements(target), (std::vector<int*>{item(0), item(1), item(2), item(4)}));
}

TEST(PointerList, AssigningAnEmptyListLeavesNoBlock)
{
    list<int> target;
    target.Append(item(0));
    list<int> empty;
    target = empty;
    EXPECT_EQ(target.count, 0);
    EXPECT_EQ(target.freeSlots, 0);
    EXPECT_EQ(target.data, nullptr);
}

TEST(PointerList, ReleaseZeroesAllFiveWords)
{
    list<int> l;
    l.Append(item(0));
    l.cursor = 1;
    l.Release();
    EXPECT_EQ(l.count, 0);
    EXPECT_EQ(l.frontReserve, 0);
    EXPECT_EQ(l.freeSlots, 0);
    EXPECT_EQ(l.data, nullptr);
    EXPECT_EQ(l.cursor, 0);
    l.Append(item(1));  // usable again
    EXPECT_EQ(elements(l), (std::vector<int*>{item(1)}));
}

// Slots in front of the first element (RemoveFirst() makes them, a client
// may set them up): growth, copy and release must honour them, and the
// block is freed from its start (a wrong pointer is caught by the heap
// checker).
TEST(PointerList, FrontReserveIsHonoured)
{
    list<int> l;
    auto** block = static_cast<int**>(teqAllocate(sizeof(int*) * 3));
    ASSERT_NE(block, nullptr);
    l.frontReserve = 2;
    l.freeSlots = 1;
    l.data = block + 2;

    l.Append(item(0));
    l.Append(item(1));  // grows: 2 in front + 1 element + 1 free
    l.Append(item(2));  // grows again
    EXPECT_EQ(l.frontReserve, 2);
    EXPECT_EQ(capacity(l), 4);
    EXPECT_EQ(elements(l), (std::vector<int*>{item(0), item(1), item(2)}));

    list<int> copy;
    copy = l;
    EXPECT_EQ(copy.frontReserve, 2);
    EXPECT_EQ(elements(copy), elements(l));
    copy.Append(item(3));
    EXPECT_EQ(copy[3], item(3));
}

// A table built from a list is current while Changes() shows the count it
// was built at: every change must move the counter, also one that ends with
// the same count and block (a removal then an append) or follows a Release
// (the counter must not restart from 0, where an old tag could match again).
TEST(PointerList, EveryChangeMovesTheCounter)
{
    struct Case {
        const char* change;
        std::function<void(list<int>&)> apply;
    };
    const Case cases[] = {
        {"Append", [](list<int>& l) { l.Append(item(5)); }},
        {"AppendNew", [](list<int>& l) { l.AppendNew(item(5)); }},
        {"Remove", [](list<int>& l) { l.Remove(item(0)); }},
        {"RemoveAt", [](list<int>& l) { l.RemoveAt(1); }},
        {"RemoveFirst", [](list<int>& l) { l.RemoveFirst(); }},
        {"Release", [](list<int>& l) { l.Release(); }},
        {"assignment", [](list<int>& l) {
             list<int> other;
             other.Append(item(1));
             other.Append(item(0));
             l = other;
         }},
        {"Remove then Append", [](list<int>& l) {
             l.Remove(item(0));
             l.Append(item(5));
         }},
        {"Release then refill", [](list<int>& l) {
             l.Release();
             l.Append(item(1));
             l.Append(item(0));
         }},
        {"direct write, Touch", [](list<int>& l) {
             l.data[0] = item(5);
             l.Touch();
         }},
    };
    for (const Case& c : cases) {
        list<int> l;
        l.Append(item(0));
        l.Append(item(1));
        const auto before = l.Changes();
        c.apply(l);
        EXPECT_NE(l.Changes(), before) << c.change;
    }
}

// The counter is what tells a derived table that nothing changed: calls
// that leave the entries as they were do not force a rebuild.
TEST(PointerList, CallsThatChangeNothingKeepTheCounter)
{
    list<int> l;
    l.Append(item(0));
    const auto before = l.Changes();
    l.Append(nullptr);
    l.Append(item(0));
    l.AppendNew(nullptr);
    l.Remove(item(1));
    l.RemoveAt(1);
    l.RemoveAt(-1);
    EXPECT_EQ(l.Changes(), before);
    list<int> empty;
    empty.RemoveFirst();
    EXPECT_EQ(empty.Changes(), 0u);
    EXPECT_EQ(elements(l), std::vector<int*>{item(0)});
}

}  // namespace
