// The keyed list: order, contiguous indices and where each operation leaves the cursor.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "gui/NodeList.h"

namespace {

// Only the addresses matter: a data pointer minus the start of this array gives the item number
// back, so the stored values are never read.
int g_items[8];

void* Item(int i) {
    return &g_items[i];
}

// The item numbers in list order, checking the links and indices on the way.
std::vector<int> Items(const CNodeList& list) {
    // Walks from head to tail while prev trails one node behind. After the loop prev is the last
    // node visited, or null for an empty list, which is just what GetTail has to return. The list
    // is const here, so the walk leaves the cursor alone.
    std::vector<int> out;
    const CNodeList::Node* prev = nullptr;
    int index = 0;
    for (const CNodeList::Node* p = list.GetHead(); p; p = p->pNext) {
        EXPECT_EQ(p->pPrev, prev);
        EXPECT_EQ(p->iIndex, index++);
        out.push_back(static_cast<int>(static_cast<int*>(p->pData) - g_items));
        prev = p;
    }
    EXPECT_EQ(list.GetTail(), prev);
    EXPECT_EQ(list.GetCount(), static_cast<int>(out.size()));
    return out;
}

// The item under the cursor, -1 for none.
int CursorItem(const CNodeList& list) {
    // Asks HasCursor first, since without a cursor there is no data pointer to turn into an item
    // number.
    return list.HasCursor() ? static_cast<int>(static_cast<int*>(list.GetCurData()) - g_items) : -1;
}

// Items 0, 1, 2 with keys 10, 20, 30.
void AddThree(CNodeList& list) {
    // Add moves the cursor to the new node, so the list starts with the cursor on item 2. A case
    // below that expects cursor 2 often means that the operation left it alone.
    for (int i = 0; i < 3; ++i)
        list.Add(Item(i), 10 * (i + 1));
}

struct Case {
    std::string name;
    std::function<BOOL(CNodeList&)> op; // runs on a list of three
    BOOL result;
    std::vector<int> items;
    int cursor; // item, -1 for none
};

// Test names show the case, not its bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class NodeListOps : public ::testing::TestWithParam<Case> {};

// The operation runs first on a fresh list, so the cases don't depend on each other. Items also
// checks the links and indices, so a case fails on a broken chain even when its item order is
// right.
TEST_P(NodeListOps, LeavesOrderIndicesAndCursor) {
    const Case& c = GetParam();
    CNodeList list;
    AddThree(list);
    EXPECT_EQ(c.op(list), c.result);
    EXPECT_EQ(Items(list), c.items);
    EXPECT_EQ(CursorItem(list), c.cursor);
}

// InsertAt takes only the index of an existing node, 0 to 2 here, and puts the new node before it;
// appending is left to Add. After a removal the cursor is on the node that followed the last one
// removed, or on the new tail if none followed.
const Case kCases[] = {
    {"AddAppendsAndTakesTheCursor", [](CNodeList& l) { return l.Add(Item(3), 40); }, TRUE, {0, 1, 2, 3}, 3},
    {"InsertAtHeadBecomesHeadCursorStays",
     [](CNodeList& l) { return l.InsertAt(Item(3), 0, 40); },
     TRUE,
     {3, 0, 1, 2},
     2},
    {"InsertInTheMiddle", [](CNodeList& l) { return l.InsertAt(Item(3), 1, 40); }, TRUE, {0, 3, 1, 2}, 2},
    {"InsertAtTheTailIndex", [](CNodeList& l) { return l.InsertAt(Item(3), 2, 40); }, TRUE, {0, 1, 3, 2}, 2},
    {"InsertPastTheEndDoesNothing",
     [](CNodeList& l) { return l.InsertAt(Item(3), 3, 40); },
     FALSE,
     {0, 1, 2},
     2},
    {"InsertAtNegativeDoesNothing",
     [](CNodeList& l) { return l.InsertAt(Item(3), -1, 40); },
     FALSE,
     {0, 1, 2},
     2},
    {"FindByKeyMovesTheCursor", [](CNodeList& l) { return l.FindByKey(10); }, TRUE, {0, 1, 2}, 0},
    {"FailedFindByKeyKeepsTheCursor",
     [](CNodeList& l) {
         // Moves the cursor off the tail first, so that ending on item 1 shows it was kept and not
         // merely put back at its starting place.
         l.FindByKey(20);
         return l.FindByKey(99);
     },
     FALSE,
     {0, 1, 2},
     1},
    {"FindData", [](CNodeList& l) { return l.FindData(Item(1)); }, TRUE, {0, 1, 2}, 1},
    {"FailedFindDataClearsTheCursor", [](CNodeList& l) { return l.FindData(Item(7)); }, FALSE, {0, 1, 2}, -1},
    {"FindByIndex", [](CNodeList& l) { return l.FindByIndex(2); }, TRUE, {0, 1, 2}, 2},
    {"FindByNegativeIndexFailsAtOnce", [](CNodeList& l) { return l.FindByIndex(-1); }, FALSE, {0, 1, 2}, 2},
    {"RemoveHeadCursorOnTheNext", [](CNodeList& l) { return l.RemoveAt(0); }, TRUE, {1, 2}, 1},
    {"RemoveMiddleCursorOnTheFormerThird", [](CNodeList& l) { return l.RemoveAt(1); }, TRUE, {0, 2}, 2},
    {"RemoveTailCursorOnTheNewTail", [](CNodeList& l) { return l.RemoveAt(2); }, TRUE, {0, 1}, 1},
    {"RemoveMissingIndex", [](CNodeList& l) { return l.RemoveAt(3); }, FALSE, {0, 1, 2}, 2},
    {"RemoveAll",
     [](CNodeList& l) {
         // Searching by key and by data must both fail on the emptied list, and the failed
         // searches must cope with there being no head.
         l.RemoveAll();
         return !l.FindByKey(10) && !l.FindData(Item(0));
     },
     TRUE,
     {},
     -1},
    {"RemoveIfTakesEveryMatchCursorAfterTheLast",
     [](CNodeList& l) { return l.RemoveIf([](void* p) { return p != Item(2); }) == 2; },
     TRUE,
     {2},
     2},
    {"RemoveIfTheTailCursorOnTheNewTail",
     [](CNodeList& l) { return l.RemoveIf([](void* p) { return p == Item(0) || p == Item(2); }) == 2; },
     TRUE,
     {1},
     1},
    {"RemoveIfNoneKeepsTheCursor",
     [](CNodeList& l) {
         // Starts from the head, because a cursor on the tail could not be told from one moved
         // there by the call.
         l.FindByIndex(0);
         return l.RemoveIf([](void*) { return false; }) == 0;
     },
     TRUE,
     {0, 1, 2},
     0},
    {"ClearItemsThenAddStartsAFreshList",
     [](CNodeList& l) {
         // Add must not link to a former tail: Items expects the single node to have index 0 and
         // no predecessor.
         l.ClearItems();
         return l.Add(Item(5), 50);
     },
     TRUE,
     {5},
     5},
};

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(ThreeNodes, NodeListOps, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(NodeList, KeysNeedNotBeUniqueAndTheFirstAddedIsFound) {
    CNodeList list;
    list.Add(Item(0), 7);
    list.Add(Item(1), 7);
    ASSERT_TRUE(list.FindByKey(7));
    EXPECT_EQ(CursorItem(list), 0);
    EXPECT_EQ(list.PeekByKey(7), Item(0));
}

TEST(NodeList, TheSameDataTwiceIsFoundFirstFromTheHeadAndRemovedNodeByNode) {
    CNodeList list;
    AddThree(list);
    // The order is now 2, 0, 1, 2 with keys 5, 10, 20, 30. The first search stops at key 5; once
    // that node is removed, the other copy is at index 2.
    list.InsertAt(Item(2), 0, 5); // item 2 now at the head and at the tail
    ASSERT_TRUE(list.FindData(Item(2)));
    EXPECT_EQ(list.GetCurKey(), 5);
    EXPECT_TRUE(list.RemoveAt(0));
    ASSERT_TRUE(list.FindData(Item(2)));
    EXPECT_EQ(list.GetCurIndex(), 2);
    EXPECT_TRUE(list.RemoveAt(2));
    EXPECT_FALSE(list.FindData(Item(2)));
    EXPECT_EQ(Items(list), (std::vector<int>{0, 1}));
    EXPECT_EQ(list.PeekNode(1)->pData, Item(1));
    EXPECT_EQ(list.PeekNode(2), nullptr);
    EXPECT_EQ(list.PeekNode(-1), nullptr);
}

TEST(NodeList, RemovingTheOnlyNodeEmptiesHeadTailAndCursor) {
    CNodeList list;
    list.Add(Item(0), 1);
    EXPECT_TRUE(list.RemoveAt(0));
    EXPECT_EQ(list.GetHead(), nullptr);
    EXPECT_EQ(list.GetTail(), nullptr);
    EXPECT_FALSE(list.HasCursor());
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(list.RemoveAt(0));
    EXPECT_FALSE(list.InsertAt(Item(1), 0, 1)); // an empty list has no index 0 to insert before
}

TEST(NodeList, WalksBothWaysWithTheCursor) {
    CNodeList list;
    AddThree(list);
    std::vector<int> keys;
    for (BOOL more = list.MoveFirst(); more; more = list.MoveNext())
        keys.push_back(list.GetCurKey());
    EXPECT_EQ(keys, (std::vector<int>{10, 20, 30}));
    // Stepping past the tail clears the cursor, so the walk back has to start with MoveLast.
    EXPECT_FALSE(list.HasCursor());
    keys.clear();
    for (BOOL more = list.MoveLast(); more; more = list.MovePrev())
        keys.push_back(list.GetCurIndex());
    EXPECT_EQ(keys, (std::vector<int>{2, 1, 0}));
}

TEST(NodeList, IndicesStayContiguousThroughMixedEdits) {
    CNodeList list;
    AddThree(list);
    // From 0 1 2 the edits give 0 3 1 2, then 3 1 2, then 3 1 2 4, then 3 1 2 5 4, and at last 3 1
    // 5 4. Each index refers to the list as the previous edit left it.
    list.InsertAt(Item(3), 1, 40);
    list.RemoveAt(0);
    list.Add(Item(4), 50);
    list.InsertAt(Item(5), 3, 60);
    list.RemoveAt(2);
    EXPECT_EQ(Items(list), (std::vector<int>{3, 1, 5, 4}));
    ASSERT_TRUE(list.FindByIndex(3));
    EXPECT_EQ(list.GetCurKey(), 50);
}

} // namespace
