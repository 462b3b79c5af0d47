// Moving around the sheet: zoom tool, wheel, panning, auto-scroll, fit and zoom menu.
#pragma once

#include <functional>

#include "platform/Point.h"
#include "platform/Types.h"

class CAppSettings;
class CCmdTarget;
class CDrawWindow;
class CVantreliaView;

// Moving around the sheet: the zoom tool, the wheel, panning with the middle
// button or Alt and the left button, auto-scroll while a tool drags, Fit to
// screen, View all, View origin, the Zoom menu, and the display and grid
// toggles. The mouse functions take client points and return TRUE when they
// used the event, so the drawing tool does not see it.

BOOL NavigateLButtonDown(CVantreliaView& view, UINT flags, const CPoint& client);
// Only for a release the view holds the capture for.
BOOL NavigateLButtonUp(CVantreliaView& view, UINT flags, const CPoint& client);
// Pan and zoom drags take the move; auto-scroll runs and leaves it to the tool.
BOOL NavigateMouseMove(CVantreliaView& view, UINT flags, const CPoint& client);
BOOL NavigateLButtonDblClk(CVantreliaView& view, UINT flags, const CPoint& client);
BOOL NavigateRButtonDown(CVantreliaView& view, UINT flags, const CPoint& client);
void NavigateMButtonDown(CVantreliaView& view, const CPoint& client);
void NavigateMButtonUp(CVantreliaView& view);
// A positive delta zooms in by one step of the wheel table at the point.
void NavigateMouseWheel(CVantreliaView& view, int delta, const CPoint& client);

// One step of the zoom-tool table in at a logical point; FALSE at the top.
BOOL ZoomStepIn(CVantreliaView& view, const CPoint& logical);
BOOL ZoomStepOut(CVantreliaView& view, const CPoint& logical);
// The visible selection, or every object of the page, fills the window;
// the whole sheet when there is nothing to show.
void FitToScreen(CVantreliaView& view);
void ViewOrigin(CVantreliaView& view);
void ZoomToPercent(CVantreliaView& view, int percent);
// The current zoom factor (1.0 = 100 %).
double GetZoomFactor(const CVantreliaView& view);

// The context menu of the view at a screen point (both coordinates negative
// when it was asked for with the keyboard). One selected object, or any
// selection while the anchor-point tool is on, shows the object's own menu
// through `window`; otherwise `track` shows popup 1 ("Multi") or 2 ("None")
// of the view's menu at a screen point and returns the chosen command (0 for
// none). A chosen command goes to `send`; Paste from the empty selection's
// menu first sets the paste point to the document point under `client`.
void ShowViewContextMenu(CVantreliaView& view, CDrawWindow* window, const CPoint& screen, const CPoint& client,
                         const std::function<UINT(int popup, const CPoint& screen)>& track,
                         const std::function<void(UINT id)>& send);

// Adds the view's navigation, display, grid and tool commands to the view's
// command target (Grid Setup is the application's preference sheet).
void AddNavigationCommands(CCmdTarget& target, CVantreliaView& view, CAppSettings& settings);
