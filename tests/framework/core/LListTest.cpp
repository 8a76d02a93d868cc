/*
 * Checks the linked list, its sorts and its iterator removal, then the map, the string lists and
 * the path pair node built in the same style. Nodes carry their own next pointer and are allocated
 * with new; once added, they belong to the list, which deletes them in DeleteAll or its
 * destructor. A node taken out with RemoveCurrent belongs to the caller again. Fill and Contents
 * turn plain vectors into Row lists and back, so expected orders can be written as key and tag
 * pairs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/LList.h"
#include "framework/core/LMap.h"
#include "framework/core/LNamedStringList.h"
#include "framework/core/LPathPairNode.h"
#include "framework/core/LStringIntList.h"

namespace {

struct Row {
    Row* next = nullptr;
    int key = 0;
    int tag = 0;  // insertion order, to see stability
    // Compares the key alone, so rows with equal keys count as equal and only their tags show
    // whether a sort kept their order.
    bool operator<(const Row& other) const { return key < other.key; }
};

struct NamedRow {
    NamedRow* next = nullptr;
    // There is no operator< here: SortQ orders these nodes by this name.
    LShortString name;
};

// A node that owns a child object and an inner list, as some lists' nodes do.
struct Owned {
    explicit Owned(int* count) : count(count) {}
    ~Owned() { (*count)++; }
    // Points at the test's counter, which must outlive each object because the destructor writes
    // through it.
    int* count;
};
struct Inner {
    Inner* next = nullptr;
    Owned* child = nullptr;
    ~Inner() { delete child; }
};
// Deleting a node runs the destructor body, which frees the child, and then destroys the inner
// list along with its nodes.
struct Outer {
    Outer* next = nullptr;
    LList<Inner> inner;
    Owned* child = nullptr;
    ~Outer() { delete child; }
};

void Fill(LList<Row>& list, const std::vector<int>& keys) {
    for (size_t i = 0; i < keys.size(); i++) {
        Row* row = new Row;
        row->key = keys[i];
        // The position within this one call, starting at 0; a second Fill on the same list would
        // repeat tags.
        row->tag = static_cast<int>(i);
        list.Append(row);
    }
}

std::vector<std::pair<int, int>> Contents(const LList<Row>& list) {
    std::vector<std::pair<int, int>> out;
    for (Row* row : list) out.push_back({row->key, row->tag});
    return out;
}

TEST(LList, SortCases) {
    LList<Row> empty;
    // False stands for an empty list, not for one already in order: the single row below gives
    // true.
    EXPECT_FALSE(empty.Sort());
    EXPECT_TRUE(empty.IsEmpty());

    LList<Row> single;
    Fill(single, {5});
    Row* only = single.head;
    EXPECT_TRUE(single.Sort());
    EXPECT_EQ(single.head, only);
    EXPECT_EQ(only->next, nullptr);

    LList<Row> rows;
    Fill(rows, {3, 1, 2, 1, 3, 0});
    EXPECT_TRUE(rows.Sort());
    // Keys 1 and 3 occur twice. Their tags stay ascending, 1 before 3 and 0 before 4, which shows
    // that Sort is stable.
    std::vector<std::pair<int, int>> expected = {{0, 5}, {1, 1}, {1, 3}, {2, 2}, {3, 0}, {3, 4}};
    EXPECT_EQ(Contents(rows), expected);
    EXPECT_EQ(rows.Count(), 6u);

    // Descending through a caller's order.
    EXPECT_TRUE(rows.Sort([](const Row* a, const Row* b) { return a->key > b->key; }));
    EXPECT_EQ(rows.head->key, 3);

    LList<NamedRow> named;
    for (const char* name : {"b", "", "a", "B"}) {
        NamedRow* row = new NamedRow;
        row->name.Set(name);
        named.Append(row);
    }
    EXPECT_TRUE(named.SortQ());
    std::vector<std::string> order;
    for (NamedRow* row : named) order.push_back(row->name.GetText());
    // Names compare by byte value, so the empty name leads and "B" (0x42) comes before "a" (0x61).
    EXPECT_EQ(order, (std::vector<std::string>{"", "B", "a", "b"}));
}

TEST(LList, ExchangePassesAreStable) {
    LList<Row> rows;
    Fill(rows, {2, 1, 2, 0, 1});
    // The later node is the first argument, and true means the two must change places. The
    // comparison has to be strict: with <=, equal keys would be exchanged as well and lose their
    // order.
    auto before = [](const Row* second, const Row* first) { return second->key < first->key; };
    EXPECT_TRUE(rows.SortPass(before));
    // One SortPass already leaves the list in full order, so this one finds nothing to exchange. A
    // single sweep of neighbour swaps would stop at 1, 2, 0, 1, 2.
    EXPECT_FALSE(rows.SortPass(before));
    std::vector<std::pair<int, int>> expected = {{0, 3}, {1, 1}, {1, 4}, {2, 0}, {2, 2}};
    EXPECT_EQ(Contents(rows), expected);
    EXPECT_FALSE(rows.ExchangeSort(before));

    LList<Row> empty;
    EXPECT_FALSE(empty.SortPass(before));
}

TEST(LList, RemoveCurrent) {
    LList<Row> rows;
    Fill(rows, {0, 1, 2});
    Row* first = rows.head;
    Row* second = first->next;

    auto it = rows.begin();
    // Unlinks without deleting and moves the iterator on to the following node, so a loop that
    // removes must not also advance it.
    Row* removed = rows.RemoveCurrent(it);
    EXPECT_EQ(removed, first);
    EXPECT_EQ(rows.head, second);
    EXPECT_EQ(*it, second);
    delete removed;

    ++it;  // at the last node
    delete rows.RemoveCurrent(it);
    EXPECT_TRUE(it.AtEnd());
    // At the end there is no node to remove; the call gives null and the count stays at 1.
    EXPECT_EQ(rows.RemoveCurrent(it), nullptr);
    EXPECT_EQ(rows.Count(), 1u);

    // A node of another list is not unlinked from this one.
    LList<Row> other;
    Fill(other, {9});
    auto foreign = other.begin();
    EXPECT_EQ(rows.RemoveCurrent(foreign), nullptr);
    // The refused call leaves the iterator where it was, still on its own list's node.
    EXPECT_EQ(*foreign, other.head);
    EXPECT_EQ(other.Count(), 1u);
}

TEST(LList, DeleteAllFreesWhatNodesOwn) {
    int destroyed = 0;
    {
        LList<Outer> list;
        for (int i = 0; i < 3; i++) {
            Outer* outer = new Outer;
            outer->child = new Owned(&destroyed);
            for (int j = 0; j < 2; j++) {
                Inner* inner = new Inner;
                inner->child = new Owned(&destroyed);
                outer->inner.Push(inner);
            }
            list.Push(outer);
        }
        list.DeleteAll();
        EXPECT_TRUE(list.IsEmpty());
        // Three outer nodes with one child each make 3, and two inner nodes in each with one child
        // make 6.
        EXPECT_EQ(destroyed, 9);
        list.Push(new Outer);
        list.head->child = new Owned(&destroyed);
    }
    EXPECT_EQ(destroyed, 10);  // the destructor clears too
}

TEST(LMap, SetReplacesFirstOrPushesAtHead) {
    LMap<int, int> map;
    EXPECT_EQ(map.Find(1), nullptr);
    map.Set(1, 10);
    map.Set(2, 20);
    map.Set(1, 11);
    EXPECT_EQ(map.Count(), 2u);
    EXPECT_EQ(*map.Find(1), 11);
    // Key 2 was pushed in front of key 1, and replacing the value of key 1 did not move it back to
    // the head.
    EXPECT_EQ(map.nodes.head->key, 2);
    EXPECT_TRUE(map.Remove(2));
    EXPECT_FALSE(map.Remove(2));

    LMap<LShortString, int> byName;
    // Two arrays have distinct addresses, whereas equal string literals may share one.
    char a[] = "item";
    char b[] = "item";
    byName.Set(LShortString(a), 1);
    byName.Set(LShortString(b), 2);  // equal content, other address
    EXPECT_EQ(byName.Count(), 1u);
    EXPECT_EQ(*byName.Find(LShortString("item")), 2);
}

TEST(LNamedStringList, SetKeepsPlaceAndNewNamesGoFirst) {
    LNamedStringList list;
    list.Set("a", "1");
    list.Set("b", "2");
    LNameValueNode* a = list.Find("a");
    list.Set("a", "changed");
    EXPECT_EQ(list.Find("a"), a);
    EXPECT_EQ(list.head->next, a);  // "b" was added later, so it leads
    EXPECT_STREQ(list.Get("a", "x"), "changed");
    EXPECT_STREQ(list.Get("A", "x"), "x");  // case-sensitive
    list.Put("c", nullptr);
    // A null value is stored as an empty text. The name is present, so the fallback "x" is not
    // returned.
    EXPECT_STREQ(list.Get("c", "x"), "");
    EXPECT_STREQ(list.head->name.GetText(), "c");

    // A name longer than 259 bytes is kept cut, and found again under its full form.
    std::string longName(300, 'n');
    list.Set(longName.c_str(), "1");
    list.Set(longName.c_str(), "2");
    // The names are a, b, c and one long name: the second Set found the cut entry instead of
    // adding another.
    EXPECT_EQ(list.Count(), 4u);
    EXPECT_EQ(strlen(list.head->name.GetText()), 259u);
    EXPECT_STREQ(list.Get(longName.c_str(), "x"), "2");
}

TEST(LStringIntList, SetUpdatesOrPushes) {
    LStringIntList list;
    list.Set("x", 1);
    list.Set("y", 2);
    list.Set("x", 3);
    EXPECT_EQ(list.Count(), 2u);
    EXPECT_EQ(list.Find("x")->value, 3);
    EXPECT_STREQ(list.head->name.GetText(), "y");
    EXPECT_EQ(list.Find("z"), nullptr);
    std::string longName(400, 'q');
    list.Set(longName.c_str(), 7);
    list.Set(longName.c_str(), 8);
    // x, y and the long name, which is again stored only once although it is set twice.
    EXPECT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Find(longName.c_str())->value, 8);
}

TEST(LStringIntList, SetOrAppendKeepsOneFlagPerName) {
    LStringIntList received;
    received.SetOrAppend("A-1", 1);
    received.SetOrAppend("B-2", 1);
    received.SetOrAppend("A-1", 0);
    EXPECT_EQ(received.Count(), 2u);
    // A value of 0 is stored like any other and does not remove the entry.
    EXPECT_EQ(received.Find("A-1")->value, 0);
    // Despite the method's name, a new entry goes to the head, so the later "B-2" leads.
    EXPECT_STREQ(received.head->name.GetText(), "B-2");
}

TEST(LPathPairNode, CopyPairCutsBothTexts) {
    LPathPairNode node;
    // Linked to itself first, so the null check below proves that the copy resets next.
    node.next = &node;
    std::string longPath(300, 'p');
    LPathCopyPair(&node, longPath.c_str(), nullptr);
    EXPECT_EQ(node.next, nullptr);
    EXPECT_EQ(strlen(node.first.GetText()), 259u);
    EXPECT_STREQ(node.second.GetText(), "");
}

}  // namespace
