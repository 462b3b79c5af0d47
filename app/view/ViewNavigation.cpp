/*
 * Turns mouse, wheel, menu and command input into scroll positions and zoom factors for the view.
 * The mouse functions try panning first, then the zoom tool, and otherwise return FALSE so that
 * the drawing tool gets the event. A drag lives in the view's m_nPanMode and m_ptPanAnchor: a
 * button press sets them through StartPan, moves read them and EndPan clears the mode. Scrolling
 * goes through ScrollTo, while zooming goes to the view's own zoom methods. AddNavigationCommands
 * connects the same functions to the menu.
 */
#include "app/view/ViewNavigation.h"

#include <climits>
#include <cmath>

#include "app/settings/AppSettings.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CommandIds.h"
#include "app/tools/DrawTool.h"
#include "app/view/VantreliaView.h"
#include "app/view/ZoomSteps.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawWindow.h"
#include "platform/MathUtil.h"

namespace {

// Pixels scrolled for one mouse move outside the window, in each direction that the pointer has
// left it.
constexpr int kAutoScrollStep = 20;
// A band with either side at or below this counts as a click: 200 by 8 steps the zoom, 9 by 9
// zooms to the rectangle.
constexpr int kZoomClickLimit = 8;
// Room around the drawing that Fit leaves, in pixels at full size.
constexpr int kFitMargin = 16;

CPoint ClientSizeOf(const CVantreliaView& view)
{
    IViewHost* host = view.GetViewHost();
    const CSize s = host ? host->GetClientSize() : CSize();
    return CPoint(s.cx, s.cy);
}

// Does not clamp the position itself, so a caller that needs a limit applies it first. Without a
// host nothing happens.
void ScrollTo(CVantreliaView& view, const CPoint& position)
{
    if (IViewHost* host = view.GetViewHost()) {
        host->Invalidate(false);
        host->ScrollToPosition(position);
    }
}

// Mode 1 pans, mode 2 is the zoom drag and 0 means no drag. The anchor's coordinates depend on the
// mode: client for the zoom drag, which measures pointer travel, and logical for the pan, which
// holds on to a point of the sheet. Code that changes m_nPanMode must therefore take the anchor
// again.
void StartPan(CVantreliaView& view, int mode, const CPoint& client)
{
    view.SetCapture();
    view.m_nPanMode = mode;
    if (mode == 2) {
        view.SetCursor(IDC_ZOOM_DRAG);
        view.m_ptPanAnchor = client;
    } else {
        view.SetCursor(IDC_PAN);
        view.m_ptPanAnchor = view.ToLogical(client);
    }
}

void EndPan(CVantreliaView& view)
{
    view.ReleaseCapture();
    view.m_nPanMode = 0;
}

// Null without a host or when the host cannot give a context, so callers test it before they draw
// the band.
std::unique_ptr<DeviceContext> ClientDC(CVantreliaView& view)
{
    IViewHost* host = view.GetViewHost();
    return host ? host->CreateClientDC() : nullptr;
}

}  // namespace

double GetZoomFactor(const CVantreliaView& view) { return view.GetDisplayZoom(); }

// The step tables hold percentages and 0 means there is no further step, so a step of 150 becomes
// the factor 1.5.
BOOL ZoomStepIn(CVantreliaView& view, const CPoint& logical)
{
    const int step = NextZoomStep(kZoomToolSteps, GetZoomFactor(view));
    if (step == 0)
        return FALSE;
    view.SetZoomAt(logical.x, logical.y, TRUE, step / 100.0);
    return TRUE;
}

BOOL ZoomStepOut(CVantreliaView& view, const CPoint& logical)
{
    const int step = PreviousZoomStep(kZoomToolSteps, GetZoomFactor(view));
    if (step == 0)
        return FALSE;
    view.SetZoomAt(logical.x, logical.y, TRUE, step / 100.0);
    return TRUE;
}

// Alt is tested before the zoom tool, so Alt and the left button pan even while that tool is on.
// NavigateMouseMove also calls this in the middle of a drag, to start it again in the other mode.
BOOL NavigateLButtonDown(CVantreliaView& view, UINT flags, const CPoint& client)
{
    IViewHost* host = view.GetViewHost();
    if (host != nullptr && host->IsKeyDown(VK_MENU)) {
        StartPan(view, (flags & MK_CONTROL) ? 2 : 1, client);
        return TRUE;
    }
    if (view.m_bZoomMode) {
        view.SetCapture();
        const CPoint logical = view.ToLogical(client);
        if (auto dc = ClientDC(view))
            view.TrackNetRect(dc.get(), &logical);
        return TRUE;
    }
    return FALSE;
}

BOOL NavigateLButtonUp(CVantreliaView& view, UINT, const CPoint& client)
{
    // A pan ends before the zoom tool is looked at; otherwise releasing an Alt drag with that tool
    // on would also zoom.
    if (view.m_nPanMode != 0) {
        EndPan(view);
        return TRUE;
    }
    if (!view.m_bZoomMode)
        return FALSE;
    view.ReleaseCapture();
    // A null point ends the tracking and gives back the band drawn so far. It may have been
    // dragged up or to the left, so it is normalized before its width and height are compared with
    // the click limit.
    CRect band;
    if (auto dc = ClientDC(view))
        band = view.TrackNetRect(dc.get(), nullptr);
    band.NormalizeRect();
    if (band.Width() <= kZoomClickLimit || band.Height() <= kZoomClickLimit)
        ZoomStepIn(view, view.ToLogical(client));
    else
        view.ZoomToRect(band);
    return TRUE;
}

BOOL NavigateMouseMove(CVantreliaView& view, UINT flags, const CPoint& client)
{
    IViewHost* host = view.GetViewHost();
    const CPoint clientSize = ClientSizeOf(view);
    if (view.m_nPanMode != 0) {
        const bool ctrl = (flags & MK_CONTROL) != 0;
        if (ctrl && view.m_nPanMode == 2) {
            // Dragging down zooms out, up zooms in, about the window's centre.
            const CPoint scroll = view.GetScrollPosition();
            // The visible part of the sheet in scrolled coordinates, the kind ZoomToRect takes.
            CRect r(0, 0, clientSize.x, clientSize.y);
            r.OffsetRect(scroll.x, scroll.y);
            // The rectangle grows by the pointer's travel on all four sides. In a window of 800 by
            // 600, moving down 10 pixels asks for 820 by 620, which zooms out; moving up gives a
            // negative d and a smaller rectangle.
            const int d = client.y - view.m_ptPanAnchor.y;
            r.InflateRect(d, d);
            view.ZoomToRect(r);
            // Each move counts from the one before, since the rectangle is built afresh from the
            // view as already zoomed.
            view.m_ptPanAnchor = client;
        } else if (ctrl || view.m_nPanMode == 2) {
            // A change of Ctrl switches between panning and the zoom drag.
            NavigateLButtonDown(view, flags, client);
        } else {
            // The logical anchor minus the client point is the scroll position that keeps the
            // grabbed point under the pointer: grabbed at 150 with the pointer now at 30, the view
            // scrolls to 120. An axis on which the whole sheet fits stays at 0.
            const CSize total = view.m_sizeTotal;
            const int x = clientSize.x < total.cx ? view.m_ptPanAnchor.x - client.x : 0;
            const int y = clientSize.y < total.cy ? view.m_ptPanAnchor.y - client.y : 0;
            ScrollTo(view, CPoint(x, y));
        }
        return TRUE;
    }
    // The move is used up even with no band under way, so the drawing tool does not react while
    // the zoom tool is on.
    if (view.m_bZoomMode) {
        if (view.HasCapture()) {
            const CPoint logical = view.ToLogical(client);
            if (auto dc = ClientDC(view))
                view.TrackNetRect(dc.get(), &logical);
        }
        return TRUE;
    }
    // A capture at this point belongs to neither a pan nor the zoom tool, so another drag is
    // running and the sheet follows it past the window's edge.
    if (host != nullptr && view.HasCapture()) {
        const int dx = client.x < 0 ? -1 : (client.x > clientSize.x ? 1 : 0);
        const int dy = client.y < 0 ? -1 : (client.y > clientSize.y ? 1 : 0);
        if (dx != 0 || dy != 0) {
            const CPoint scroll = view.GetScrollPosition();
            // Moves one axis by a step and keeps it in range. At 100 with a total of 1000 and a
            // client extent of 900, a step right gives 120, cut back to 100; a step left from 10
            // gives -10, raised to 0. A sheet smaller than the window has a negative upper limit,
            // which also ends at 0. Direction 0 adds nothing.
            auto limit = [](int pos, int dir, int total, int clientExtent) {
                const int upper = dir > 0 ? total - clientExtent : total;
                pos += kAutoScrollStep * dir;
                if (pos > upper)
                    pos = upper;
                return pos < 0 ? 0 : pos;
            };
            ScrollTo(view, CPoint(limit(scroll.x, dx, view.m_sizeTotal.cx, clientSize.x),
                                  limit(scroll.y, dy, view.m_sizeTotal.cy, clientSize.y)));
        }
    }
    return FALSE;
}

BOOL NavigateLButtonDblClk(CVantreliaView& view, UINT, const CPoint&) { return view.m_bZoomMode; }

BOOL NavigateRButtonDown(CVantreliaView& view, UINT, const CPoint& client)
{
    if (!view.m_bZoomMode)
        return FALSE;
    ZoomStepOut(view, view.ToLogical(client));
    return TRUE;
}

void NavigateMButtonDown(CVantreliaView& view, const CPoint& client) { StartPan(view, 1, client); }

void NavigateMButtonUp(CVantreliaView& view)
{
    if (view.m_nPanMode != 0 || view.HasCapture())
        EndPan(view);
}

// Only the sign of delta counts, so a larger turn in one message is still a single step.
void NavigateMouseWheel(CVantreliaView& view, int delta, const CPoint& client)
{
    // The pan anchor was taken at the old zoom and would no longer match the sheet after the
    // change, so the drag ends first.
    if (view.m_nPanMode != 0)
        EndPan(view);
    const CPoint logical = view.ToLogical(client);
    const double zoom = GetZoomFactor(view);
    const int step = delta > 0 ? NextZoomStep(kWheelZoomSteps, zoom) : PreviousZoomStep(kWheelZoomSteps, zoom);
    if (step != 0)
        view.SetZoomAt(logical.x, logical.y, FALSE, step / 100.0);
}

void FitToScreen(CVantreliaView& view)
{
    std::vector<CDrawObject*> objects = view.GetSelectionCount() > 0 ? view.GetSelectedObjects() : view.GetPageObjects();
    // Starts inside out, so the first object replaces all four edges. If no object is enabled for
    // output the edges keep these values, which the test after the loop recognises.
    CRect u(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (CDrawObject* o : objects) {
        if (o == nullptr || !o->m_bOutputEnabled)
            continue;
        const CRect r = o->GetBoundRect();
        // A bounding rectangle may have its edges in either order, so both are compared for each
        // side.
        u.left = std::min(u.left, std::min(r.left, r.right));
        u.right = std::max(u.right, std::max(r.left, r.right));
        u.top = std::min(u.top, std::min(r.top, r.bottom));
        u.bottom = std::max(u.bottom, std::max(r.top, r.bottom));
    }
    if (u.left == INT_MAX || u.top == INT_MAX || u.right == INT_MIN || u.bottom == INT_MIN) {
        view.ZoomToSheet();
        return;
    }
    // A margin of 16 pixels at full size. The zoom comes from the document's
    // own units: at the View All zoom a drawing may be a few pixels wide, and
    // a rectangle rounded to those pixels would give a zoom several percent
    // off, so that a second Fit changed it again.
    view.ZoomToDocRect(u, kFitMargin);
}

void ViewOrigin(CVantreliaView& view)
{
    // Top or bottom by the origin's side, always at the left.
    const CPoint client = ClientSizeOf(view);
    // A sheet 1500 high in a window of 600 scrolls to 900; one that fits stays at 0.
    const int bottom = std::max(0, view.m_sizeTotal.cy - client.y);
    ScrollTo(view, CPoint(0, view.m_bOriginLower ? bottom : 0));
}

void ZoomToPercent(CVantreliaView& view, int percent)
{
    const CPoint client = ClientSizeOf(view);
    const CPoint scroll = view.GetScrollPosition();
    CRect r(0, 0, client.x, client.y);
    r.OffsetRect(scroll.x, scroll.y);
    // The fixed point is the middle of the visible part: scrolled to 200 in a window 800 wide, x
    // is 600.
    view.SetZoomAt((r.left + r.right) / 2, (r.top + r.bottom) / 2, TRUE, percent / 100.0);
    view.InvalidateAll(true);
}

void ShowViewContextMenu(CVantreliaView& view, CDrawWindow* window, const CPoint& screen, const CPoint& client,
                         const std::function<UINT(int popup, const CPoint& screen)>& track,
                         const std::function<void(UINT id)>& send)
{
    const auto selected = view.GetSelectedObjects();
    const bool anchorTool = GetCurrentToolKind() == kToolEditCurve;
    if (selected.size() == 1 || (!selected.empty() && anchorTool)) {
        selected.front()->ShowContextMenu(window, screen.x, screen.y);
        return;
    }
    CPoint at = screen;
    if (at.x < 0 && at.y < 0 && window != nullptr)
        at = window->ClientToScreen(CPoint(0, 0));
    const UINT chosen = track ? track(selected.empty() ? 2 : 1, at) : 0;
    if (chosen == 0 || !send)
        return;
    // With objects selected any chosen command is passed on; with none, only Paste is.
    if (!selected.empty()) {
        send(chosen);
        return;
    }
    if (chosen == ID_EDIT_PASTE) {
        // The point goes from client to logical and then, in place, to document coordinates. It is
        // stored before the command is sent, so that the command can find it.
        CPoint doc = view.ToLogical(client);
        view.ClientToDoc(doc);
        view.m_ptPaste = doc;
        send(ID_EDIT_PASTE);
    }
}

// The handlers keep plain pointers to the view and the settings, so both must live as long as the
// target can call them.
void AddNavigationCommands(CCmdTarget& target, CVantreliaView& view, CAppSettings& settings)
{
    CVantreliaView* v = &view;
    CAppSettings* prefs = &settings;
    target.OnCommand(ID_TOOL_SELECT, ID_TOOL_CURVE, [v](UINT id) { v->OnToolCommand(id); },
                     [v](CCmdUI* ui) { v->OnUpdateToolCommand(ui); });
    target.OnCommand(ID_TOOL_ZOOM, [v](UINT) { v->m_bZoomMode = !v->m_bZoomMode; },
                     [v](CCmdUI* ui) { ui->SetCheck(v->m_bZoomMode ? 1 : 0); });
    target.OnCommand(ID_VIEW_FIT, [v](UINT) { FitToScreen(*v); });
    target.OnCommand(ID_VIEW_ALL, [v](UINT) { v->ZoomToSheet(); });
    target.OnCommand(ID_VIEW_ORIGIN, [v](UINT) { ViewOrigin(*v); });
    // The mark needs an exact match in whole percent, so a zoom between two entries marks neither.
    target.OnCommand(ID_ZOOM_50, ID_ZOOM_800, [v](UINT id) { ZoomToPercent(*v, ZoomMenuPercent(id)); },
                     [v](CCmdUI* ui) {
                         ui->SetRadio(ZoomPercent(GetZoomFactor(*v)) == ZoomMenuPercent(ui->m_nID) ? TRUE : FALSE);
                     });

    // One handler maker serves all the display flags through a member pointer. The flag flips
    // first, because the steps after it bring the objects, the selection and the window into line
    // with the new value.
    auto toggle = [v](BOOL CVantreliaView::*member) {
        return [v, member](UINT) {
            v->*member = !(v->*member);
            v->ApplyVisibility();
            v->DropHiddenFromSelection();
            v->InvalidateAll(true);
        };
    };
    auto checked = [v](BOOL CVantreliaView::*member) {
        return [v, member](CCmdUI* ui) { ui->SetCheck(v->*member ? 1 : 0); };
    };
    target.OnCommand(ID_VIEW_CUT_LINES, toggle(&CVantreliaView::m_bShowCutLines), checked(&CVantreliaView::m_bShowCutLines));
    target.OnCommand(ID_VIEW_PERFORATED, toggle(&CVantreliaView::m_bShowPerforated),
                     checked(&CVantreliaView::m_bShowPerforated));
    target.OnCommand(ID_VIEW_IMAGE, toggle(&CVantreliaView::m_bShowImage), [v](CCmdUI* ui) {
        ui->Enable(TRUE);
        ui->SetCheck(v->m_bShowImage ? 1 : 0);
    });

    // Flips one bit of the stored grid type and leaves the others: 0x1 with bit 0x4 becomes 0x5.
    // The view then loads the grid again, since the change was made in the settings and not in the
    // view.
    auto gridBit = [v, prefs](int bit) {
        return [v, prefs, bit](UINT) {
            prefs->m_nGridType ^= bit;
            v->LoadColorsAndGrid();
            v->InvalidateAll(true);
        };
    };
    auto gridChecked = [prefs](int bit) { return [prefs, bit](CCmdUI* ui) { ui->SetCheck((prefs->m_nGridType & bit) ? 1 : 0); }; };
    target.OnCommand(ID_GRID_SHOW, gridBit(0x1), gridChecked(0x1));
    target.OnCommand(ID_GRID_SNAP, gridBit(0x4), gridChecked(0x4));

    // The current tool carries out these commands, but the single selected object decides whether
    // they are enabled.
    target.OnCommand(ID_CURVE_BACK, ID_CURVE_EXIT,
                     [v](UINT id) {
                         if (CDrawTool* tool = GetCurrentTool())
                             tool->OnCommand(v, id);
                     },
                     [v](CCmdUI* ui) {
                         const auto selected = v->GetSelectedObjects();
                         ui->Enable(selected.size() == 1 && selected.front()->IsCommandEnabled(ui->m_nID) ? TRUE : FALSE);
                     });
}
