/*
 * Checks the texts of the status bar panes for the grid, the cursor, the selection and the zoom,
 * plus the calls that fill and clear them. The formatting functions are tested by the strings they
 * return. The filling functions write to a map-backed bar, keyed by pane id, which can also report
 * panes as missing. Positions go in as micrometres and come out in millimetres or inches.
 */
#include <climits>
#include <map>

#include <gtest/gtest.h>

#include "app/settings/AppSettings.h"
#include "app/shell/StatusPanes.h"
#include "platform/Measurement.h"

namespace {

class FakeBar : public IStatusPanes {
public:
    bool HasPane(UINT id) const override { return id != 999 && (onlyGrid ? id == 124 : true); }
    void SetPaneText(UINT id, const std::string& text) override { texts[id] = text; }
    std::map<UINT, std::string> texts;
    bool onlyGrid = false;
};

const CRect kNoSelection(INT_MAX, INT_MAX, INT_MIN, INT_MIN);

// The measure override is shared by the whole process, so the destructor removes it; in the table
// below a guard lives for one turn of the loop.
struct MeasureGuard {
    explicit MeasureGuard(int m) { SetLocaleMeasureOverride(m); }
    ~MeasureGuard() { SetLocaleMeasureOverride(std::nullopt); }
};

TEST(StatusPanesTest, GridPaneTable)
{
    // Unit 0 follows the locale measure, where 1 gives inches and 0 millimetres; units 1 and 2 fix
    // millimetres and inches. In the grid type, the bit worth 1 or the bit worth 4 brings out the
    // spacing, and the latter adds Snap; without it the blank after the unit stays.
    struct Case {
        int unit;
        int localeMeasure;
        int gridType;
        int interval;
        const char* text;
    } cases[] = {
        {0, 1, 4, 5000, "Grid: 0.1969,0.1969 inch Snap"},
        {1, 1, 1, 5000, "Grid: 5,5 mm "},
        {1, 0, 0, 5000, "Grid"},
        {1, 0, 2, 5000, "Grid"},  // lines without showing: still the label alone
        {2, 0, 5, 25400, "Grid: 1,1 inch Snap"},
        {0, 0, 1, 12500, "Grid: 12.5,12.5 mm "},
    };
    for (const Case& c : cases) {
        MeasureGuard guard(c.localeMeasure);
        CAppSettings s;
        s.m_nUnit = c.unit;
        s.m_nGridType = c.gridType;
        s.m_sizeGrid = CSize(c.interval, c.interval);
        EXPECT_EQ(FormatGridPaneText(s), c.text) << c.unit << " " << c.gridType;
    }
}

TEST(StatusPanesTest, ZoomPaneIsRightAlignedInFourCharacters)
{
    // The zoom is rounded to whole percent: 0.996 is 99.6 and shows as 100. Four characters before
    // the sign are a minimum, so 10000 simply grows wider.
    EXPECT_EQ(FormatZoomPaneText(0.996), " 100%");
    EXPECT_EQ(FormatZoomPaneText(0.05), "   5%");
    EXPECT_EQ(FormatZoomPaneText(100.0), "10000%");
    EXPECT_EQ(FormatZoomPaneText(1.254), " 125%");
}

TEST(StatusPanesTest, ViewPanesInMillimetresAndInches)
{
    FakeBar bar;
    tagViewStatus st;
    st.cursor = CPoint(25400, 12700);
    st.selectionBounds = CRect(0, 0, 20000, 10000);
    st.zoomFactor = 1.5;
    FillViewStatusPanes(&bar, st, FALSE);
    EXPECT_EQ(bar.texts[120], "Cursor: 25.4, 12.7 mm");
    EXPECT_EQ(bar.texts[121], "Center: 10.0, 5.0 mm");
    EXPECT_EQ(bar.texts[122], "Size: 20.0, 10.0 mm");
    EXPECT_EQ(bar.texts[125], " 150%");

    FillViewStatusPanes(&bar, st, TRUE);
    EXPECT_EQ(bar.texts[120], "Cursor: 1.000, 0.500 inch");
    EXPECT_EQ(bar.texts[121], "Center: 0.394, 0.197 inch");
    EXPECT_EQ(bar.texts[122], "Size: 0.787, 0.394 inch");
}

TEST(StatusPanesTest, OriginAtTheLowerSideNegatesPositionsButNotSizes)
{
    FakeBar bar;
    tagViewStatus st;
    st.cursor = CPoint(1000, 2000);
    st.selectionBounds = CRect(0, 0, 20000, 10000);
    st.originLower = TRUE;
    FillViewStatusPanes(&bar, st, FALSE);
    EXPECT_EQ(bar.texts[120], "Cursor: 1.0, -2.0 mm");
    EXPECT_EQ(bar.texts[121], "Center: 10.0, -5.0 mm");
    EXPECT_EQ(bar.texts[122], "Size: 20.0, 10.0 mm");
}

TEST(StatusPanesTest, NoSelectionEmptiesCenterAndSize)
{
    FakeBar bar;
    bar.texts[121] = "old";
    bar.texts[122] = "old";
    tagViewStatus st;
    st.selectionBounds = kNoSelection;
    FillViewStatusPanes(&bar, st, FALSE);
    EXPECT_EQ(bar.texts[121], "");
    EXPECT_EQ(bar.texts[122], "");
    EXPECT_EQ(bar.texts[120], "Cursor: 0.0, 0.0 mm");
}

TEST(StatusPanesTest, ExtremeBoundsDoNotOverflow)
{
    // The width is 4294967293, too large for a 32-bit int, so the size stops at 2147483647, shown
    // as 2147483.6. Negating INT_MIN has no int result either and must not come out negative.
    const CRect huge(INT_MIN + 1, INT_MIN, INT_MAX - 1, INT_MAX);
    EXPECT_EQ(FormatSizePaneText(huge, FALSE), "Size: 2147483.6, 2147483.6 mm");
    EXPECT_EQ(FormatCenterPaneText(huge, FALSE, TRUE), "Center: 0.0, 0.0 mm");
    EXPECT_EQ(FormatCursorPaneText(CPoint(0, INT_MIN), FALSE, TRUE), "Cursor: 0.0, 2147483.6 mm");
}

TEST(StatusPanesTest, MissingPanesAreSkippedAndClearingNeedsThePane)
{
    FakeBar bar;
    bar.onlyGrid = true;
    tagViewStatus st;
    FillViewStatusPanes(&bar, st, FALSE);
    EXPECT_TRUE(bar.texts.empty());
    ClearStatusPane(&bar, 124);
    ClearStatusPane(&bar, 120);
    ClearStatusPane(nullptr, 124);
    // Counted before the lookup, as operator[] would itself add a missing key.
    ASSERT_EQ(bar.texts.size(), 1u);
    EXPECT_EQ(bar.texts[124], "");
    FillViewStatusPanes(nullptr, st, FALSE);
}

}  // namespace
