// The status bar's panes, their layout and their texts.
#pragma once

#include <string>
#include <vector>

#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CAppSettings;

// The status bar's pane layout: id (0 for the prompt pane and the spacer),
// width in pixels and whether the pane has a border.
struct tagStatusPane {
    UINT id;
    int width;
    bool border;
    bool stretch;
};
inline constexpr tagStatusPane kStatusPanes[] = {
    {0, 1, false, true},  {120, 136, true, false}, {121, 136, true, false}, {122, 136, true, false},
    {0, 0, false, false}, {124, 152, true, false}, {125, 48, true, false},
};
// Width of the prompt pane while a menu is browsed.
inline constexpr int kPromptPaneMenuWidth = 320;

// What the status bar shows, as texts; every pane is rewritten at each idle
// pass, so nothing here keeps state.

// Pane 124: "Grid" alone, or "Grid: x,y unit snap" when the grid is shown or
// snapping is on.
std::string FormatGridPaneText(const CAppSettings& settings);

// Pane 125: "%4d%%" of the zoom percent.
std::string FormatZoomPaneText(double zoomFactor);

// Pane 120: the cursor's document point; y negated when the material origin
// is at the lower side.
std::string FormatCursorPaneText(const CPoint& docPoint, BOOL inch, BOOL originLower);

// Panes 121 and 122 from the selection's bounds; both empty when the left
// side is still at the start value of an empty union (nothing selected).
std::string FormatCenterPaneText(const CRect& bounds, BOOL inch, BOOL originLower);
std::string FormatSizePaneText(const CRect& bounds, BOOL inch);

// The longest texts a pane shows in practice, in both units (a position of
// -2222.2 mm, a grid of 22.222 mm with snapping, a zoom of 10000 %): the bar
// makes each pane as wide as these in its font.
std::vector<std::string> GetLongestPaneTexts(UINT id);

// The bar that shows these texts.
class IStatusPanes {
public:
    virtual ~IStatusPanes() = default;
    virtual bool HasPane(UINT id) const = 0;
    virtual void SetPaneText(UINT id, const std::string& text) = 0;
};

// Empties the pane when the bar has it.
void ClearStatusPane(IStatusPanes* bar, UINT id);

// What the view reports for its panes at an idle pass.
struct tagViewStatus {
    CPoint cursor;           // document point under the pointer
    CRect selectionBounds;   // left at the empty union's start value: no selection
    double zoomFactor = 1.0;
    BOOL originLower = FALSE;
};

// Panes 120, 121, 122 and 125 from the view's values; nothing without a bar.
void FillViewStatusPanes(IStatusPanes* bar, const tagViewStatus& status, BOOL inch);
