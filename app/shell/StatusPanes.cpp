/*
 * Turns the cursor, selection, grid and zoom values into status bar texts and writes them to the
 * panes a bar has. The formatters depend only on their arguments and the loaded strings, which
 * lets GetLongestPaneTexts run them on extreme sample values to measure pane widths.
 * FillViewStatusPanes serves the view's four panes; the grid pane depends on the settings and is
 * left to its own caller.
 */
#include "app/shell/StatusPanes.h"

#include <climits>
#include <cstdio>

#include "app/settings/AppSettings.h"
#include "app/shell/LengthField.h"
#include "app/shell/ShellStrings.h"
#include "app/view/ZoomSteps.h"
#include "platform/MathUtil.h"
#include "platform/StringTable.h"

namespace {

std::string Labelled(UINT labelId, const std::string& value)
{
    RegisterShellStrings();
    return LoadString(labelId) + ": " + value;
}

}  // namespace

std::string FormatGridPaneText(const CAppSettings& settings)
{
    RegisterShellStrings();
    const std::string label = LoadString(IDS_GRID);
    const std::string snap = (settings.m_nGridType & 4) ? LoadString(IDS_SNAP) : std::string();
    // Bit 1 of the grid type shows the grid and bit 4 snaps to it. Type 4 alone still lists the
    // spacing, while type 0 or 2 gives just the label.
    if (!(settings.m_nGridType & 1) && snap.empty())
        return label;
    const BOOL inch = settings.IsInch();
    return label + ": " + FormatLengthText(settings.m_sizeGrid.cx, inch) + "," +
           FormatLengthText(settings.m_sizeGrid.cy, inch) + " " + (inch ? GetInchText() : LoadString(IDS_MM)) + " " +
           snap;
}

std::string FormatZoomPaneText(double zoomFactor)
{
    char text[32];
    // Padded to four digits, so 50 shows as "  50%"; a larger number simply takes more room.
    std::snprintf(text, sizeof text, "%4d%%", ZoomPercent(zoomFactor));
    return text;
}

std::string FormatCursorPaneText(const CPoint& docPoint, BOOL inch, BOOL originLower)
{
    CPoint p = docPoint;
    if (originLower)
        p.y = NegateClamped(p.y);
    return Labelled(IDS_CURSOR, FormatPointText(p, inch));
}

std::string FormatCenterPaneText(const CRect& bounds, BOOL inch, BOOL originLower)
{
    // The empty text also wipes the centre of an earlier selection when it is written to the pane.
    if (bounds.left == INT_MAX)
        return {};
    // Halves of each sum taken in 64 bits: two large coordinates must not overflow.
    CPoint c(static_cast<int>((static_cast<long long>(bounds.left) + bounds.right) / 2),
             static_cast<int>((static_cast<long long>(bounds.top) + bounds.bottom) / 2));
    if (originLower)
        c.y = NegateClamped(c.y);
    return Labelled(IDS_CENTER, FormatPointText(c, inch));
}

std::string FormatSizePaneText(const CRect& bounds, BOOL inch)
{
    if (bounds.left == INT_MAX)
        return {};
    const long long w = static_cast<long long>(bounds.right) - bounds.left;
    const long long h = static_cast<long long>(bounds.bottom) - bounds.top;
    // A width from -2000000000 to 2000000000 is 4000000000, too large for an int, and is shown as
    // INT_MAX.
    auto clamp = [](long long v) { return static_cast<int>(v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : v)); };
    return Labelled(IDS_SIZE, FormatPointText(CPoint(clamp(w), clamp(h)), inch));
}

std::vector<std::string> GetLongestPaneTexts(UINT id)
{
    constexpr int kFar = -2222200;  // micrometres
    std::vector<std::string> texts;
    // Zoom ignores the unit, so pane 125 yields the same text twice; an unknown id yields no
    // texts.
    for (const BOOL inch : {FALSE, TRUE}) {
        switch (id) {
        case 120:
            texts.push_back(FormatCursorPaneText(CPoint(kFar, kFar), inch, FALSE));
            break;
        case 121:
            texts.push_back(FormatCenterPaneText(CRect(kFar, kFar, kFar, kFar), inch, FALSE));
            break;
        case 122:
            // The sign is turned so that the size comes out positive, 2222200 micrometres each
            // way.
            texts.push_back(FormatSizePaneText(CRect(0, 0, -kFar, -kFar), inch));
            break;
        case 124: {
            CAppSettings grid;
            grid.m_nUnit = inch ? 2 : 1;
            grid.m_nGridType = 1 | 4;
            grid.m_sizeGrid = CSize(22222, 22222);
            texts.push_back(FormatGridPaneText(grid));
            break;
        }
        case 125:
            texts.push_back(FormatZoomPaneText(100.0));
            break;
        default:
            break;
        }
    }
    return texts;
}

void ClearStatusPane(IStatusPanes* bar, UINT id)
{
    if (bar != nullptr && bar->HasPane(id))
        bar->SetPaneText(id, std::string());
}

void FillViewStatusPanes(IStatusPanes* bar, const tagViewStatus& status, BOOL inch)
{
    if (bar == nullptr)
        return;
    auto set = [bar](UINT id, const std::string& text) {
        // A bar may lack some of the panes; those are passed over.
        if (bar->HasPane(id))
            bar->SetPaneText(id, text);
    };
    set(120, FormatCursorPaneText(status.cursor, inch, status.originLower));
    set(121, FormatCenterPaneText(status.selectionBounds, inch, status.originLower));
    set(122, FormatSizePaneText(status.selectionBounds, inch));
    set(125, FormatZoomPaneText(status.zoomFactor));
}
