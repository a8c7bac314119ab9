#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "Collections.h"

namespace {

template <class ARRAY>
std::vector<long long> Items(const ARRAY& a) {
    std::vector<long long> v;
    for (int i = 0; i < a.GetSize(); ++i) v.push_back(static_cast<long long>(a[i]));
    return v;
}

using V = std::vector<long long>;

TEST(Collections, ArrayGrowsWithZeros) {
    CDWordArray a;
    static_assert(sizeof(a[0]) == 4, "DWORD keys are 32-bit");
    EXPECT_EQ(a.GetUpperBound(), -1);
    a.SetAtGrow(3, 0xFFFFFFFFu);
    EXPECT_EQ(Items(a), (V{0, 0, 0, 0xFFFFFFFF}));
    a.SetAtGrow(1, 7);
    EXPECT_EQ(Items(a), (V{0, 7, 0, 0xFFFFFFFF}));
    a.SetSize(6);
    EXPECT_EQ(Items(a), (V{0, 7, 0, 0xFFFFFFFF, 0, 0}));
    a.SetSize(2, 16);
    EXPECT_EQ(Items(a), (V{0, 7}));
    EXPECT_EQ(a.GetUpperBound(), 1);

    // Growing keeps slots zero after earlier contents were removed.
    CPtrArray p;
    int x = 0;
    p.SetSize(3);
    p.SetAt(2, &x);
    p.SetSize(1);
    p.SetSize(3);
    EXPECT_EQ(p[2], nullptr);
}

TEST(Collections, ArrayInsertAndRemoveShift) {
    struct Case { V start; int index, count; long long value; V want; };
    const Case inserts[] = {
        {{1, 2, 3}, 0, 1, 9, {9, 1, 2, 3}},
        {{1, 2, 3}, 1, 2, 9, {1, 9, 9, 2, 3}},
        {{1, 2, 3}, 3, 1, 9, {1, 2, 3, 9}},           // at the end
        {{1, 2, 3}, 5, 2, 9, {1, 2, 3, 0, 0, 9, 9}},  // beyond the end grows with zeros
        {{}, 2, 1, 9, {0, 0, 9}},
    };
    for (const Case& c : inserts) {
        CWordArray a;
        for (long long v : c.start) a.Add(static_cast<WORD>(v));
        a.InsertAt(c.index, static_cast<WORD>(c.value), c.count);
        EXPECT_EQ(Items(a), c.want) << "insert at " << c.index;
    }
    const Case removes[] = {
        {{1, 2, 3, 4, 5}, 0, 1, 0, {2, 3, 4, 5}},
        {{1, 2, 3, 4, 5}, 1, 3, 0, {1, 5}},
        {{1, 2, 3, 4, 5}, 3, 2, 0, {1, 2, 3}},
        {{1, 2, 3, 4, 5}, 0, 5, 0, {}},
    };
    for (const Case& c : removes) {
        CByteArray a;
        for (long long v : c.start) a.Add(static_cast<BYTE>(v));
        a.RemoveAt(c.index, c.count);
        EXPECT_EQ(Items(a), c.want) << "remove at " << c.index;
    }
}

TEST(Collections, ArrayAddAppendCopyInsertArray) {
    CUIntArray a, b;
    EXPECT_EQ(a.Add(10), 0);
    EXPECT_EQ(a.Add(11), 1);
    b.Add(20);
    b.Add(21);
    EXPECT_EQ(a.Append(b), 2);  // returns the old size
    EXPECT_EQ(Items(a), (V{10, 11, 20, 21}));
    a.InsertAt(1, &b);
    EXPECT_EQ(Items(a), (V{10, 20, 21, 11, 20, 21}));
    a.InsertAt(8, &b);  // beyond the end
    EXPECT_EQ(Items(a), (V{10, 20, 21, 11, 20, 21, 0, 0, 20, 21}));
    b.Copy(a);
    EXPECT_EQ(Items(b), Items(a));
    // An array appended to or inserted into itself doubles cleanly.
    b.SetSize(2);
    b.Append(b);
    EXPECT_EQ(Items(b), (V{10, 20, 10, 20}));
    b.InsertAt(1, &b);
    EXPECT_EQ(Items(b), (V{10, 10, 20, 10, 20, 20, 10, 20}));
    // Adding an element of the array itself survives reallocation.
    for (int i = 0; i < 100; ++i) b.Add(b[0]);
    b.SetAtGrow(300, b[1]);
    EXPECT_EQ(b[300], 10u);
    b.RemoveAll();
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_EQ(b.GetData(), nullptr);
}

TEST(Collections, StringAndTypedPointerArrays) {
    CStringArray names;
    names.Add("Serif");
    names.Add("");  // empty entries are kept
    names.SetAtGrow(3, "Sans");
    ASSERT_EQ(names.GetSize(), 4);
    EXPECT_TRUE(names[1].IsEmpty());
    EXPECT_TRUE(names[2].IsEmpty());
    EXPECT_EQ(names[3], "Sans");
    names.InsertAt(0, names[3]);  // the argument lives in the array being moved
    EXPECT_EQ(names[0], "Sans");
    EXPECT_EQ(names[1], "Serif");

    struct Item { int n; };
    Item i1{1}, i2{2};
    CTypedPtrArray<CPtrArray, Item*> items;
    items.Add(&i1);
    items.SetAtGrow(2, &i2);
    Item* first = items[0];  // typed, no cast
    EXPECT_EQ(first->n, 1);
    EXPECT_EQ(items.GetAt(1), nullptr);
    items[1] = &i2;
    EXPECT_EQ(items.ElementAt(1)->n, 2);
}

template <class LIST>
V ListItems(const LIST& l) {
    V v;
    for (POSITION pos = l.GetHeadPosition(); pos;) v.push_back(l.GetNext(pos));
    return v;
}

TEST(Collections, ListPositionsSurviveOtherChanges) {
    CList<int, int> l;
    const POSITION p2 = l.AddTail(2);
    const POSITION p1 = l.AddHead(1);
    const POSITION p3 = l.AddTail(3);
    // Add and remove around the held positions.
    for (int i = 0; i < 50; ++i) l.InsertAfter(p1, 100 + i);
    l.InsertBefore(p2, 5);
    l.AddHead(0);
    while (l.GetHead() != 1) l.RemoveHead();
    for (POSITION pos = l.GetHeadPosition(); pos;) {
        const POSITION cur = pos;
        const int v = l.GetNext(pos);
        if (v >= 100) l.RemoveAt(cur);
    }
    EXPECT_EQ(l.GetAt(p1), 1);
    EXPECT_EQ(l.GetAt(p2), 2);
    EXPECT_EQ(l.GetAt(p3), 3);
    EXPECT_EQ(ListItems(l), (V{1, 5, 2, 3}));
    l.SetAt(p2, 20);
    EXPECT_EQ(l.FindIndex(2), p2);
    EXPECT_EQ(l.FindIndex(4), nullptr);
    EXPECT_EQ(l.FindIndex(-1), nullptr);
    EXPECT_EQ(l.GetCount(), 4);

    // Walking backwards ends in null after the head.
    V back;
    for (POSITION pos = l.GetTailPosition(); pos;) back.push_back(l.GetPrev(pos));
    EXPECT_EQ(back, (V{3, 20, 5, 1}));
}

TEST(Collections, ListInsertFindRemoveEnds) {
    CList<int, int> l;
    l.InsertBefore(nullptr, 2);  // null position: head
    l.InsertAfter(nullptr, 3);   // null position: tail
    l.InsertBefore(nullptr, 1);
    EXPECT_EQ(ListItems(l), (V{1, 2, 3}));
    l.AddTail(2);
    const POSITION first2 = l.Find(2);
    ASSERT_NE(first2, nullptr);
    const POSITION second2 = l.Find(2, first2);
    ASSERT_NE(second2, nullptr);
    EXPECT_NE(first2, second2);
    EXPECT_EQ(l.Find(2, second2), nullptr);
    EXPECT_EQ(l.Find(7), nullptr);
    EXPECT_EQ(l.RemoveHead(), 1);
    EXPECT_EQ(l.RemoveTail(), 2);
    EXPECT_EQ(l.GetHead(), 2);
    EXPECT_EQ(l.GetTail(), 3);
    l.RemoveAt(l.GetHeadPosition());
    l.RemoveAt(l.GetHeadPosition());
    EXPECT_TRUE(l.IsEmpty());
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    EXPECT_EQ(l.GetTailPosition(), nullptr);
    l.AddTail(4);  // usable again after being emptied
    EXPECT_EQ(ListItems(l), (V{4}));
}

TEST(Collections, ListAddsWholeLists) {
    CList<int, int> a, b;
    a.AddTail(1);
    a.AddTail(2);
    b.AddTail(8);
    b.AddTail(9);
    a.AddHead(&b);
    EXPECT_EQ(ListItems(a), (V{8, 9, 1, 2}));
    a.AddTail(&b);
    EXPECT_EQ(ListItems(a), (V{8, 9, 1, 2, 8, 9}));
    b.AddTail(&b);  // a list added to itself doubles once
    EXPECT_EQ(ListItems(b), (V{8, 9, 8, 9}));
    b.AddHead(&b);
    EXPECT_EQ(ListItems(b), (V{8, 9, 8, 9, 8, 9, 8, 9}));
}

TEST(Collections, TypedAndStringLists) {
    int x = 1, y = 2;
    CTypedPtrList<CPtrList, int*> l;
    l.AddTail(&x);
    const POSITION py = l.AddTail(&y);
    EXPECT_EQ(l.Find(&y), py);  // pointer equality
    POSITION pos = l.GetHeadPosition();
    int* first = l.GetNext(pos);
    EXPECT_EQ(*first, 1);
    EXPECT_EQ(pos, py);
    EXPECT_EQ(l.RemoveTail(), &y);

    CStringList names;
    names.AddTail("alpha");
    names.AddTail("beta");
    EXPECT_NE(names.Find("beta"), nullptr);  // text equality
    EXPECT_EQ(names.Find("Beta"), nullptr);
    EXPECT_EQ(names.GetTail(), "beta");
}

TEST(Collections, MapLookupSetRemove) {
    CMapPtrToPtr m;
    int k1 = 0, k2 = 0;
    void* v = nullptr;
    EXPECT_FALSE(m.Lookup(&k1, v));
    EXPECT_EQ(m.GetStartPosition(), nullptr);
    m.SetAt(&k1, &k2);
    m[&k2] = &k1;
    EXPECT_TRUE(m.Lookup(&k1, v));
    EXPECT_EQ(v, &k2);
    m.SetAt(&k1, nullptr);  // replaces
    EXPECT_EQ(m.GetCount(), 2);
    EXPECT_TRUE(m.Lookup(&k1, v));
    EXPECT_EQ(v, nullptr);
    EXPECT_TRUE(m.RemoveKey(&k1));
    EXPECT_FALSE(m.RemoveKey(&k1));
    EXPECT_FALSE(m.Lookup(&k1, v));
    EXPECT_EQ(m.GetCount(), 1);
    m.RemoveAll();
    EXPECT_TRUE(m.IsEmpty());

    CMapWordToPtr w;
    EXPECT_EQ(w[7], nullptr);  // operator[] adds a null value
    EXPECT_EQ(w.GetCount(), 1);

    CMapStringToPtr s;
    s.SetAt("Key", &k1);
    EXPECT_TRUE(s.Lookup("Key", v));
    EXPECT_FALSE(s.Lookup("key", v));  // keys compare exactly
}

TEST(Collections, MapIterationVisitsEveryAssociationOnce) {
    CMapWordToPtr m;
    static int slots[64];
    for (WORD k = 0; k < 64; ++k) m.SetAt(static_cast<WORD>(k * 3), &slots[k]);
    for (WORD k = 0; k < 64; k += 2) m.RemoveKey(static_cast<WORD>(k * 3));
    std::map<WORD, void*> seen;
    for (POSITION pos = m.GetStartPosition(); pos;) {
        WORD key = 0;
        void* value = nullptr;
        m.GetNextAssoc(pos, key, value);
        EXPECT_TRUE(seen.emplace(key, value).second) << "key " << key << " seen twice";
    }
    ASSERT_EQ(seen.size(), 32u);
    for (const auto& [key, value] : seen) {
        EXPECT_EQ(key % 6, 3);
        EXPECT_EQ(value, &slots[key / 3]);
    }

    CMapPtrToWord counts;
    counts[&slots[0]] += 2;
    counts[&slots[0]] += 3;
    WORD n = 0;
    EXPECT_TRUE(counts.Lookup(&slots[0], n));
    EXPECT_EQ(n, 5);
}

}  // namespace
