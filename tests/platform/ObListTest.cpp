#include <vector>

#include <gtest/gtest.h>

#include "platform/Exception.h"
#include "platform/ObList.h"

namespace {

class Item : public CObject {};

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
    list.RemoveAt(list.Find(&d));
    list.InsertAfter(list.GetTailPosition(), &d);
    EXPECT_EQ(Forward(list), (std::vector<CObject*>{&a, &b, &c, &d}));
    EXPECT_EQ(list.RemoveHead(), &a);
    EXPECT_EQ(list.RemoveTail(), &d);
    EXPECT_EQ(Backward(list), (std::vector<CObject*>{&c, &b}));
    EXPECT_EQ(list.GetCount(), 2);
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
    EXPECT_EQ(list.Find(&a, list.GetHeadPosition()), second);
    EXPECT_EQ(list.Find(&a, second), nullptr);
}

TEST(ObListTest, ListAddedToItselfDoublesOnce)
{
    Item a, b;
    CObList list;
    list.AddTail(&a);
    list.AddTail(&b);
    list.AddTail(&list);
    list.AddHead(&list);
    EXPECT_EQ(Forward(list), (std::vector<CObject*>{&a, &b, &a, &b, &a, &b, &a, &b}));
}

TEST(ObListTest, EmptyAndNullPositionsAreErrors)
{
    CObList list;
    EXPECT_THROW(list.GetHead(), CInvalidArgException);
    EXPECT_THROW(list.RemoveTail(), CInvalidArgException);
    POSITION none = nullptr;
    EXPECT_THROW(list.GetNext(none), CInvalidArgException);
    EXPECT_THROW(list.RemoveAt(nullptr), CInvalidArgException);
}

}  // namespace
