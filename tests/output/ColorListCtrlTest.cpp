// The colour lists of the output dialog: sizing, marks, moves and swatch painting.
#include <gtest/gtest.h>

#include "output/ColorListCtrl.h"
#include "platform/RecordingDC.h"

namespace {

const CColorListItemInfo kRed(RGB(255, 0, 0), false);
const CColorListItemInfo kBlue(RGB(0, 0, 255), false);
const CColorListItemInfo kGreen(RGB(0, 128, 0), false);
const CColorListItemInfo kPerforated(RGB(0, 0, 0), true);

// The expected swatch sizes equal 25 pixels at 96 dpi scaled by dpi / 96 and rounded to the
// nearest: 120 gives 31.25 and so 31, 144 gives 37.5 and so 38. The image height grows with the
// swatch but not in proportion to it, since twice the resolution takes it from 4 to 17.
TEST(ColorListCtrlTest, SwatchSizeFollowsTheScreenResolution)
{
    struct Case {
        int dpi, swatch, image;
    } cases[] = {{96, 25, 4}, {120, 31, 7}, {144, 38, 11}, {192, 50, 17}};
    for (const Case& c : cases) {
        CColorListCtrl list;
        list.SetResolution(c.dpi, c.dpi);
        EXPECT_EQ(list.GetSwatchSize(), CSize(c.swatch, c.swatch)) << c.dpi;
        EXPECT_EQ(list.GetImageHeight(), c.image) << c.dpi;
    }
}

// AddColor returns the index of the new entry and keeps duplicates, so the second red gets index
// 2. RemoveColor returns the index it removed, or -1 when the pointer is null or no entry equals
// the one given.
TEST(ColorListCtrlTest, AddAndRemoveByEntry)
{
    CSelectedColorListCtrl list;
    EXPECT_EQ(list.AddColor(kRed), 0);
    EXPECT_EQ(list.AddColor(kBlue), 1);
    EXPECT_EQ(list.AddColor(kRed), 2);
    EXPECT_EQ(list.RemoveColor(nullptr), -1);
    // Equality covers the perforated flag as well as the colour, so a perforated red does not
    // remove a plain one.
    const CColorListItemInfo redPerforated(RGB(255, 0, 0), true);
    EXPECT_EQ(list.RemoveColor(&redPerforated), -1);
    EXPECT_EQ(list.RemoveColor(&kRed), 0);  // the first from the top
    ASSERT_EQ(list.GetItemInfos().size(), 2u);
    EXPECT_EQ(list.GetItemInfos()[0], kBlue);
    EXPECT_EQ(list.GetItemInfos()[1], kRed);
}

// A click marks an unmarked item as clicked and clears a mark of either kind. Marks and highlight
// are separate state, and the first click sets the one while it drops the other.
TEST(ColorListCtrlTest, ClickTogglesTheMarkAndClearsTheHighlight)
{
    CColorListCtrl list;
    for (const auto& c : {kRed, kBlue, kGreen}) list.AddColor(c);
    list.AllocateMarks(3);
    list.SetMark(2, CColorListCtrl::kMarkPrevious);
    list.SetItemSelected(0, true);
    list.OnClick(0);
    EXPECT_EQ(list.GetMark(0), CColorListCtrl::kMarkClicked);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    list.OnClick(0);
    EXPECT_EQ(list.GetMark(0), CColorListCtrl::kMarkNone);
    // A mark left from before the selection was switched off is cleared.
    std::vector<int> indices;
    // The flag picks the kind of mark to collect: true finds kMarkPrevious, false finds
    // kMarkClicked. The result tells whether there were any.
    EXPECT_TRUE(list.GetMarkedIndices(true, indices));
    EXPECT_EQ(indices, std::vector<int>{2});
    list.OnClick(2);
    EXPECT_EQ(list.GetMark(2), CColorListCtrl::kMarkNone);
    EXPECT_FALSE(list.GetMarkedIndices(true, indices));
    list.OnClick(1);
    EXPECT_TRUE(list.GetMarkedIndices(false, indices));
    EXPECT_EQ(indices, std::vector<int>{1});
    // Clicks outside the three items leave the marks alone, yet an index past the end is still
    // remembered as the last one clicked.
    list.OnClick(-1);
    list.OnClick(7);
    EXPECT_EQ(list.GetLastClicked(), 7);
    EXPECT_EQ(list.GetMark(1), CColorListCtrl::kMarkClicked);
}

// Marks are kept by position, apart from the entries, so this list needs no colours. An index past
// the end removes nothing.
TEST(ColorListCtrlTest, RemoveMarkMovesLaterMarksDown)
{
    CColorListCtrl list;
    list.AllocateMarks(3);
    list.SetMark(1, 2);
    list.SetMark(2, -1);
    list.RemoveMark(0);
    EXPECT_EQ(list.GetMarkCount(), 2);
    EXPECT_EQ(list.GetMark(0), 2);
    EXPECT_EQ(list.GetMark(1), -1);
    list.RemoveMark(5);
    EXPECT_EQ(list.GetMarkCount(), 2);
}

// The perforated entry has to stay last: it does not move itself, and green at index 2 may not
// move down past it.
TEST(ColorListCtrlTest, MovesAreRefusedBesideThePerforatedEntry)
{
    CSelectedColorListCtrl list;
    for (const auto& c : {kRed, kBlue, kGreen, kPerforated}) list.AddColor(c);
    EXPECT_FALSE(list.MoveSelection(true));  // nothing selected
    struct Case {
        int selected;
        bool up;
        bool moved;
    } cases[] = {{0, true, false}, {2, false, false}, {3, true, false}, {3, false, false},
                 {1, true, true},  {0, false, true}};
    // The cases share one list, so their order matters: moving up from 1 gives blue, red, green,
    // and the last case moves blue down again.
    for (const Case& c : cases) {
        list.SetItemSelected(c.selected, true);
        const auto before = list.GetItemInfos();
        EXPECT_EQ(list.MoveSelection(c.up), c.moved) << c.selected << c.up;
        if (!c.moved) {
            EXPECT_EQ(list.GetItemInfos(), before);
            EXPECT_EQ(list.GetSelectedIndex(), c.selected);
        } else {
            const int other = c.up ? c.selected - 1 : c.selected + 1;
            EXPECT_EQ(list.GetItemInfos()[static_cast<std::size_t>(other)], before[static_cast<std::size_t>(c.selected)]);
            // The highlight follows the moved entry.
            EXPECT_EQ(list.GetSelectedIndex(), other);
        }
    }
    EXPECT_EQ(list.GetItemInfos().back(), kPerforated);
}

// At 120 dpi the swatch is 31 pixels, so the 60 pixel high item is painted from y 20 to 51. A
// perforated entry is a dotted frame 4 pixels inside that square on white: 10 + 4 = 14 and 41 - 4
// = 37. The white one gets a red frame, as its own colour would not show.
TEST(ColorListCtrlTest, SwatchPainting)
{
    struct Case {
        CColorListItemInfo info;
        bool frame;
        COLORREF frameColor;
    } cases[] = {
        {CColorListItemInfo(RGB(255, 255, 255), true), true, RGB(255, 0, 0)},
        {CColorListItemInfo(RGB(0, 0, 255), true), true, RGB(0, 0, 255)},
        {CColorListItemInfo(RGB(255, 255, 255), false), false, 0},
    };
    for (const Case& c : cases) {
        CColorListCtrl list;
        list.SetResolution(120, 120);
        list.AddColor(c.info);
        list.AllocateMarks(1);
        RecordingDC dc;
        list.DrawItem(dc, 0, CRect(10, 20, 41, 80), false);
        const auto fills = dc.CallsOf(RecordingDC::Op::FillSolidRect);
        ASSERT_GE(fills.size(), 2u);
        // Background of the item cut to the swatch height, then the swatch.
        EXPECT_EQ(fills[0].points, (std::vector<CPoint>{CPoint(10, 20), CPoint(41, 51)}));
        EXPECT_EQ(fills[0].color, RGB(255, 255, 255));
        EXPECT_EQ(fills.back().color, c.frame ? RGB(255, 255, 255) : c.info.m_color);
        const auto rects = dc.CallsOf(RecordingDC::Op::Rectangle);
        ASSERT_EQ(rects.size(), c.frame ? 1u : 0u);
        if (c.frame) {
            EXPECT_EQ(rects[0].pen.style, PS_DOT);
            EXPECT_EQ(rects[0].pen.color, c.frameColor);
            EXPECT_EQ(rects[0].points, (std::vector<CPoint>{CPoint(14, 24), CPoint(37, 47)}));
        }
    }
}

// kRed is not perforated, so the single rectangle comes from the mark. The mark is still set at
// the second painting, which shows that the disabled state suppresses the frame.
TEST(ColorListCtrlTest, MarkedItemGetsAFrameAndDisabledListAGreyBackground)
{
    CColorListCtrl list;
    list.AddColor(kRed);
    list.AllocateMarks(1);
    list.OnClick(0);
    RecordingDC dc;
    list.DrawItem(dc, 0, CRect(0, 0, 25, 25), false);
    EXPECT_EQ(dc.CallsOf(RecordingDC::Op::Rectangle).size(), 1u);
    list.EnableWindow(false);
    RecordingDC grey;
    list.DrawItem(grey, 0, CRect(0, 0, 25, 25), false);
    EXPECT_EQ(grey.CallsOf(RecordingDC::Op::Rectangle).size(), 0u);
    EXPECT_EQ(grey.CallsOf(RecordingDC::Op::FillSolidRect)[0].color, RGB(240, 240, 240));
}

}  // namespace
