/*
 * Exercises a doubly linked list of object pointers: adding, inserting and removing, walking both
 * ways, and searching. Small lists are compared with written-out orders through Forward and
 * Backward, which follow the two chains of links separately. A long random run then compares Find
 * with WalkFind, a plain walk, after each change, so an index that falls out of step with the list
 * shows up at once.
 */
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/ObList.h"

namespace {

// Items carry no data; the tests tell them apart by address.
class Item : public CObject {};

// GetNext returns the element at pos and moves pos on, becoming null after the tail, which ends
// the loop.
std::vector<CObject*> Forward(const CObList& list)
{
    std::vector<CObject*> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNext(pos));
    return out;
}

std::vector<CObject*> Backward(const CObList& list)
{
    std::vector<CObject*> out;
    for (POSITION pos = list.GetTailPosition(); pos != nullptr;) out.push_back(list.GetPrev(pos));
    return out;
}

TEST(ObListTest, AddInsertRemoveKeepBothDirectionsInStep)
{
    Item a, b, c, d;
    CObList list;
    EXPECT_TRUE(list.IsEmpty());
    list.AddTail(&b);
    list.AddHead(&a);
    const POSITION pc = list.AddTail(&c);
    list.InsertBefore(pc, &d);
    EXPECT_EQ(Forward(list), (std::vector<CObject*>{&a, &b, &d, &c}));
    EXPECT_EQ(Backward(list), (std::vector<CObject*>{&c, &d, &b, &a}));
    // Moving d from before c to behind it removes one node in the middle and adds one at the tail,
    // so both kinds of relinking are checked.
    list.RemoveAt(list.Find(&d));
    list.InsertAfter(list.GetTailPosition(), &d);
    EXPECT_EQ(Forward(list), (std::vector<CObject*>{&a, &b, &c, &d}));
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &d);
    EXPECT_EQ(Backward(list), (std::vector<CObject*>{&c, &b}));
    EXPECT_EQ(list.GetCount(), 2);
    // Indices count from zero. With b and c left, 1 is the last valid index, and 2 and -1 give
    // null instead of throwing.
    EXPECT_EQ(list.GetAt(list.FindIndex(1)), &c);
    EXPECT_EQ(list.FindIndex(2), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);
    list.SetAt(list.GetHeadPosition(), &a);
    EXPECT_EQ(list.GetHead(), &a);
    list.RemoveAll();
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
}

TEST(ObListTest, FindAfterAPosition)
{
    Item a, b;
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    const POSITION second = list.AddTail(&a);
    // The search begins behind the given position. The element at the head is passed over and the
    // third node is found; from that node nothing is left to find.
    EXPECT_EQ(list.Find(&a, list.GetHeadPosition()), second);
    EXPECT_EQ(list.Find(&a, second), nullptr);
}

TEST(ObListTest, ListAddedToItselfDoublesOnce)
{
    Item a, b;
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    // Passing a list adds its elements, not the list as one element. The source grows while it is
    // read, so the call has to stop at the elements it had at the start: 2 become 4, then 8.
    list.AddTail(&list);
    list.AddHead(&list);
    EXPECT_EQ(Forward(list), (std::vector<CObject*>{&a, &b, &a, &b, &a, &b, &a, &b}));
}

TEST(ObListTest, EmptyAndNullPositionsAreErrors)
{
    CObList list;
    EXPECT_THROW(list.GetHead(), CInvalidArgException);
    EXPECT_THROW(list.RemoveTail(), CInvalidArgException);
    // GetNext changes its argument, so the null position must be a variable.
    POSITION none = nullptr;
    EXPECT_THROW(list.GetNext(none), CInvalidArgException);
    EXPECT_THROW(list.RemoveAt(nullptr), CInvalidArgException);
}

// The literal search: the first node holding element after startAfter.
POSITION WalkFind(const CObList& list, const CObject* element, POSITION startAfter = nullptr)
{
    POSITION pos = startAfter;
    // Without a start the walk includes the head; with one it begins a node later.
    if (pos == nullptr) {
        pos = list.GetHeadPosition();
    } else {
        list.GetNext(pos);
    }
    while (pos != nullptr) {
        // GetNext moves pos on before the comparison, so the node it read is kept here to be
        // returned.
        const POSITION at = pos;
        if (list.GetNext(pos) == element) return at;
    }
    return nullptr;
}

TEST(ObListTest, FindOnLongListsMatchesTheWalk)
{
    // Every mutator, on lists long enough to be searched through the index,
    // with repeated elements and null among them; after each step every
    // element (and some that are absent) is found where the walk finds it,
    // also when the search starts part-way.
    std::vector<Item> items(120);
    std::mt19937 gen(5);
    auto pick = [&]() -> CObject* {
        // r runs from 0 to 129. Values from 120 up become null, so about one pick in thirteen is a
        // null element.
        const unsigned r = gen() % 130;
        return r < items.size() ? &items[r] : nullptr;
    };
    CObList list;
    CObList other;
    // The remainder keeps the index within the list; the list must not be empty, or this divides
    // by zero.
    auto positionAt = [&](unsigned k) { return list.FindIndex(static_cast<int>(k % static_cast<unsigned>(list.GetCount()))); };
    for (int step = 0; step < 1500; ++step) {
        // An empty list takes case 0, so no removal or positionAt call runs on it.
        switch (list.IsEmpty() ? 0 : gen() % 11) {
        case 0: list.AddTail(pick()); break;
        case 1: list.AddHead(pick()); break;
        case 2: list.InsertBefore(positionAt(gen()), pick()); break;
        case 3: list.InsertAfter(positionAt(gen()), pick()); break;
        case 4: list.RemoveAt(positionAt(gen())); break;
        case 5: list.SetAt(positionAt(gen()), pick()); break;
        case 6: list.RemoveHead(); break;
        case 7: list.RemoveTail(); break;
        case 8:
            other.RemoveAll();
            for (int i = 0; i < 5; ++i) other.AddTail(pick());
            if (gen() % 2 == 0) {
                list.AddTail(&other);
            } else {
                list.AddHead(&other);
            }
            break;
        case 9:
            // Clearing is rare, about one step in 440, so that the list has time to grow long
            // between clearings.
            if (gen() % 40 == 0) list.RemoveAll();
            break;
        default:
            // Search, which is when a long list builds its index.
            list.Find(pick());
            break;
        }
        // The extra round with i equal to the item count searches for null.
        for (std::size_t i = 0; i <= items.size(); ++i) {
            const CObject* element = i < items.size() ? &items[i] : nullptr;
            ASSERT_EQ(list.Find(element), WalkFind(list, element)) << "step " << step << " item " << i;
        }
        // positionAt needs a count above zero.
        if (!list.IsEmpty()) {
            const POSITION from = positionAt(gen());
            const CObject* element = pick();
            ASSERT_EQ(list.Find(element, from), WalkFind(list, element, from)) << "step " << step;
        }
    }
}

}  // namespace
