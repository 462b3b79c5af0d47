#include <vector>

#include <gtest/gtest.h>

#include "geometry/BezierPoint.h"
#include "tests/ArchiveTestUtil.h"

// The colour an importer gives an outline travels with copies but is not
// part of the outline's record.
TEST(OutlineColor, StartsAsNoneCopiesAndStaysOutOfTheRecord)
{
    CBezierPointArray outline;
    EXPECT_EQ(outline.m_color, kNoOutlineColor);
    auto* path = new CBezierPoint;
    path->Add(CBezierSegment(CPoint(1, 2)));
    path->Add(CBezierSegment(CPoint(3, 4)));
    outline.Add(path);
    const std::vector<BYTE> plain = StoreRecord(outline);

    outline.m_color = 0x00FF8040;
    EXPECT_EQ(StoreRecord(outline), plain);
    CBezierPointArray copy;
    copy.CopyFrom(outline);
    EXPECT_EQ(copy.m_color, 0x00FF8040u);
    EXPECT_EQ(copy.GetSize(), 1);

    CBezierPointArray loaded;
    LoadRecord(loaded, plain);
    EXPECT_EQ(loaded.m_color, kNoOutlineColor);
    EXPECT_EQ(loaded.GetSize(), 1);
}
