/*
 * Carries out the edit, arrange and group commands on a view's selection and decides when each is
 * enabled. AddEditCommands pairs each handler with its update rule; the handlers check document
 * and selection again for themselves. Align, Space, Mirror, Group and Ungroup enclose their
 * changes between BeginModifyList and EndModifyList, then tell the property controller. Align and
 * Space treat a group as one block: its members are passed over and follow their frame. Connect
 * passes the two chosen ends on through the view's m_connectPoints.
 */
#include "app/edit/EditCommands.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "app/document/ImageOutlineRunner.h"
#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/shapes/AlignSpaceDlg.h"
#include "app/shapes/SelectionWorkers.h"
#include "app/shapes/ShapeCommands.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CmdUI.h"
#include "app/shell/CommandIds.h"
#include "app/tools/DrawTool.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewNodeCommands.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawText.h"
#include "drawing/OffsetDlg.h"
#include "platform/DeviceCapabilities.h"
#include "platform/Prompter.h"
#include "platform/StringTable.h"
#include "platform/WaitCursor.h"

namespace {

// Registers the table on the first call only, so AddEditCommands and OnConnect can both call it.
void RegisterEditStrings()
{
    static const bool registered = [] {
        static const StringResource table[] = {
            {IDS_CANNOT_CONNECT, "Cannot connect.\n The number of selected points does not equal two.\n Select two points."},
        };
        RegisterStringTable(table);
        return true;
    }();
    (void)registered;
}

// Null when the view has no document or one of another class; callers test for this before use.
CVantreliaDoc* DocOf(CVantreliaView& view) { return dynamic_cast<CVantreliaDoc*>(view.GetDocument()); }

bool OriginLower(const CVantreliaView& view) { return (view.GetDeviceFlags() & DEVCAP_ORIGIN_LOWER) != 0; }

void TellController(CVantreliaView& view)
{
    if (IPropertyControllerLink* controller = view.GetController()) controller->OnSelectionChanged();
}

// Group members move with their frame, never on their own.
bool IsUngroupedOrFrame(const CDrawObject* object)
{
    // A group id of 0 or less means no group. The frame is let through by the second test even
    // when it carries its group's id.
    return object != nullptr && (object->GetGroupId() <= 0 || CVantreliaView::IsGroupFrame(object));
}

// Works on a normalized copy, so callers can rely on left <= right and top <= bottom: edges stored
// as 9 and 4 come back as 4 and 9.
CRect PolyBounds(const CDrawObject* object)
{
    CRect r = object->m_rcPolyBounds;
    r.NormalizeRect();
    return r;
}

// Moves an object and, for a frame, its members by what the frame moved.
void MoveWithMembers(CDrawObject* object, int dx, int dy)
{
    // MoveBy may move less than asked and says in applied how far it went. If 10000 is asked and
    // the frame goes 4000, the members must also go 4000, or the group would come apart.
    CSize applied;
    object->MoveBy(applied, dx, dy);
    if (CVantreliaView::IsGroupFrame(object)) static_cast<CDrawGroup*>(object)->MoveMembers(applied.cx, applied.cy);
}

// ---------------------------------------------------------------- update rules

BOOL CanUseOffset(CVantreliaView& view)
{
    return GetOffsetDlgRunner() != nullptr && CanApplyToSingleObject(view, ID_OBJECT_OFFSET);
}

BOOL CanMakeImageOutline(CVantreliaView& view)
{
    return GetMakeOutlineDlgRunner() != nullptr && CanApplyToSingleObject(view, ID_IMAGE_OUTLINE);
}

// One group frame or picture in the selection is enough to disable the command for all of it.
BOOL CanMirror(CVantreliaView& view)
{
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    if (selected.empty()) return FALSE;
    for (CDrawObject* object : selected) {
        if (object == nullptr || CVantreliaView::IsGroupFrame(object) || CVantreliaView::IsPicture(object)) return FALSE;
    }
    return TRUE;
}

BOOL CanAddSymbol(CVantreliaView& view)
{
    const CVantreliaDoc* document = DocOf(view);
    // The symbols go to the symbol pane's library: none without one.
    if (document == nullptr || document->m_pSymbolPane == nullptr) return FALSE;
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    if (selected.empty()) return FALSE;
    // Unlike for mirroring, group frames are welcome here; a picture anywhere in the selection
    // rules the command out.
    for (CDrawObject* object : selected) {
        if (object == nullptr || object->IsPicture()) return FALSE;
    }
    return TRUE;
}

// ---------------------------------------------------------------- commands

void OnApplyToEach(CVantreliaView& view, UINT id)
{
    for (CDrawObject* object : view.GetSelectedObjects()) {
        if (object != nullptr) object->OnCommand(id);
    }
    view.InvalidateAll(true);
}

void OnOffset(CVantreliaView& view)
{
    // The object carries out the command itself. Only the first is asked, which matches the update
    // rule's demand for a single object.
    if (CDrawObject* first = view.GetSelectionHead()) first->OnCommand(ID_OBJECT_OFFSET);
    view.InvalidateAll(true);
}

void OnImageOutline(CVantreliaView& view)
{
    CVantreliaDoc* document = DocOf(view);
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    if (document == nullptr || selected.size() != 1) return;
    auto* picture = dynamic_cast<CDrawPicture*>(selected.front());
    if (picture == nullptr || picture->GetImage() == nullptr || !picture->GetImage()->HasImage()) return;
    // A result of 0 means that nothing was made, so neither the controller nor the display needs
    // to know.
    if (document->MakeImageOutline(picture) != 0) {
        TellController(view);
        view.InvalidateAll(true);
    }
}

void OnAddSymbol(CVantreliaView& view)
{
    CVantreliaDoc* document = DocOf(view);
    if (document == nullptr || view.GetSelectionCount() == 0) return;
    document->AddSymbol(view.GetSelection());
}

}  // namespace

BOOL CanSelectAll(CVantreliaView& view)
{
    const CDrawPage* page = view.GetCurrentPage();
    return page != nullptr && !page->m_objects.IsEmpty();
}

void OnEditSelectAll(CVantreliaView& view)
{
    // The tool changes and the old selection goes before the objects are gathered, so the new
    // selection starts from nothing.
    view.OnToolCommand(ID_TOOL_SELECT);
    view.DeselectObject(nullptr, FALSE);
    const std::vector<CDrawObject*> page = view.GetPageObjects();
    // The page list runs from the front-most object to the back-most one;
    // objects hidden by the display toggles stay out.
    std::vector<CDrawObject*> shown;
    // Walks from the back of the page to the front: a page list A, B, C with A front-most gives C,
    // B, A, and the front-most object is selected last.
    for (auto it = page.rbegin(); it != page.rend(); ++it) {
        if (*it != nullptr && (*it)->m_bOutputEnabled) shown.push_back(*it);
    }
    // Takes a curve out of node editing: no nodes selected, no node hit remembered, so that the
    // object is selected as a whole. Objects without a curve are left alone.
    auto leaveNodeEditing = [](CDrawObject* object) {
        if (CDrawCurve* curve = object->GetCurve()) {
            curve->ClearNodeSelection();
            curve->SetSelectionMode(1, 0);
            curve->m_nodeHit.nPart = 0;
        }
    };
    // One group member or frame on the page is enough to take the slower way, object by object.
    const bool grouped = std::any_of(shown.begin(), shown.end(), [](const CDrawObject* o) {
        return o->GetGroupId() > 0 || CVantreliaView::IsGroupFrame(o);
    });
    if (!grouped) {
        // Each object's own state first, then all of them at once: the same
        // selection, in a time that grows with the page, not its square.
        for (CDrawObject* object : shown) leaveNodeEditing(object);
        view.SelectObjects(shown, FALSE);
    } else {
        // A curve's mode reaches its group's frame, which may be selected
        // already: one object after the other, the controller told once below.
        CVantreliaView::CQuietSelection quiet(view);
        for (CDrawObject* object : shown) {
            leaveNodeEditing(object);
            view.SelectObject(object, FALSE);
        }
    }
    TellController(view);
    view.InvalidateSelection();
}

void OnIntegratePolylines(CVantreliaView& view)
{
    CDrawDocument* document = view.GetDocument();
    CDrawPage* page = view.GetCurrentPage();
    if (document == nullptr || page == nullptr) return;
    // The pointer owns the new curve until the page has it, so the early returns below delete it.
    std::unique_ptr<CDrawCurve> curve(IntegrateSelectedCurves(document, view));
    if (curve == nullptr) return;
    // Nothing to integrate among the selection (no curve in it): no empty
    // shape is left on the page.
    if (curve->m_outline.GetSize() == 0) return;
    curve->Update(0);
    curve->m_pDocument = document;
    page->AddObject(curve.get(), FALSE);
    // From here on the page holds the curve; release gives up ownership without deleting it.
    CDrawCurve* added = curve.release();
    view.InvalidateSelection();
    // The new curve replaces the old selection. Only then does EndModify close the step.
    view.DeselectObject(nullptr, FALSE);
    view.SelectObject(added, TRUE);
    document->EndModify(nullptr);
    TellController(view);
}

void OnAlign(CVantreliaView& view, UINT id)
{
    CDrawDocument* document = view.GetDocument();
    CDrawObjectList* selection = view.GetSelection();
    if (document == nullptr || selection->IsEmpty()) return;
    CRect all;
    // Measured once, before anything moves. Taken inside the loop, the target edge could shift
    // with each object already aligned.
    selection->GetBoundRect(all);
    document->BeginModifyList(selection);
    for (CDrawObject* object : view.GetSelectedObjects()) {
        // Members are passed over because MoveWithMembers moves them with their frame; handled
        // here too, they would move twice.
        if (!IsUngroupedOrFrame(object)) continue;
        const CRect b = PolyBounds(object);
        int dx = 0;
        int dy = 0;
        switch (id) {
        case ID_ALIGN_LEFT: dx = all.left - b.left; break;
        // The difference of the two centres, halved only once to lose less in rounding. With the
        // selection from 0 to 100 and the object from 10 to 30, (0 + 100 - 10 - 30) / 2 = 30 puts
        // it at 40 to 60.
        case ID_ALIGN_CENTER_X: dx = (all.left + all.right - b.left - b.right) / 2; break;
        case ID_ALIGN_RIGHT: dx = all.right - b.right; break;
        case ID_ALIGN_TOP: dy = all.top - b.top; break;
        case ID_ALIGN_CENTER_Y: dy = (all.top + all.bottom - b.top - b.bottom) / 2; break;
        case ID_ALIGN_BOTTOM: dy = all.bottom - b.bottom; break;
        default: break;
        }
        MoveWithMembers(object, dx, dy);
    }
    document->EndModifyList(selection);
    TellController(view);
    view.InvalidateAll(false);
}

// Orders the objects by their centres, leaves the first where it is and sets each following one
// the given gap behind its predecessor. A negative gap makes neighbours overlap.
void SpaceSelection(CVantreliaView& view, BOOL vertical, int gap)
{
    CDrawDocument* document = view.GetDocument();
    if (document == nullptr) return;
    // With a lower origin the vertical run starts at the largest y and goes down, otherwise at the
    // smallest and up.
    const bool descending = vertical && OriginLower(view);
    auto centre = [vertical](const CDrawObject* o) {
        const CRect b = PolyBounds(o);
        return vertical ? (b.top + b.bottom) / 2 : (b.left + b.right) / 2;
    };
    // Insertion keeps the selection order among equal centres when
    // ascending, and reverses it when descending.
    std::vector<CDrawObject*> ordered;
    for (CDrawObject* object : view.GetSelectedObjects()) {
        if (!IsUngroupedOrFrame(object)) continue;
        const int c = centre(object);
        // Finds the first object that the new one must precede: with centres 10 and 30 in place,
        // 20 goes between them. If there is none, the loop ends at end() and the object is
        // appended.
        auto at = ordered.begin();
        for (; at != ordered.end(); ++at) {
            const int other = centre(*at);
            if (descending ? c >= other : c < other) break;
        }
        ordered.insert(at, object);
    }
    // One object has no neighbour to keep a distance from. Leaving before BeginModifyList opens no
    // modification for it.
    if (ordered.size() < 2) return;
    CDrawObjectList* selection = view.GetSelection();
    document->BeginModifyList(selection);
    // The first object is never moved. From its far edge comes p, the place where the near edge of
    // the next one belongs.
    const CRect first = PolyBounds(ordered.front());
    // 64 bits: a far gap must not wrap round before the move clamps it.
    long long p = !vertical ? static_cast<long long>(first.right) + gap
                  : descending ? static_cast<long long>(first.top) - gap
                               : static_cast<long long>(first.bottom) + gap;
    // Brings a distance into the coordinate limits before it is narrowed to int, where a larger
    // value could change its sign.
    auto toInt = [](long long v) {
        return static_cast<int>(v < -kCoordinateLimit ? -kCoordinateLimit : v > kCoordinateLimit ? kCoordinateLimit : v);
    };
    for (std::size_t i = 1; i < ordered.size(); ++i) {
        CDrawObject* object = ordered[i];
        const CRect b = PolyBounds(object);
        if (!vertical) {
            MoveWithMembers(object, toInt(p - b.left), 0);
            // Advances by the object's width and the gap. With the first at 0 to 100, a gap of 10
            // and the next at 300 to 350, p is 110, the move -190, and p becomes 110 + 50 + 10 =
            // 170. It counts the intended place, even if the move was cut short.
            p += static_cast<long long>(b.right - b.left) + gap;
        } else if (!descending) {
            MoveWithMembers(object, 0, toInt(p - b.top));
            p += static_cast<long long>(b.bottom - b.top) + gap;
        } else {
            // Downwards, the bottom edge, which has the larger y, is the near one. With the first
            // at 400 to 500 and a gap of 10, p is 390; an object at 150 to 200 moves by 190 to 340
            // to 390, and p drops to 330.
            MoveWithMembers(object, 0, toInt(p - b.bottom));
            p -= static_cast<long long>(b.bottom - b.top) + gap;
        }
    }
    document->EndModifyList(selection);
    TellController(view);
    view.InvalidateAll(false);
}

void OnSpacing(CVantreliaView& view, UINT id)
{
    const BOOL inch = view.GetSettings().IsInch();
    std::unique_ptr<CAlignSpaceDlg> dialog;
    if (id == ID_SPACE_VERTICAL)
        dialog = std::make_unique<CAlignVSpaceDlg>(inch);
    else
        dialog = std::make_unique<CAlignHSpaceDlg>(inch);
    dialog->m_nSpacing = 0;
    // Leaving the dialog other than by OK changes nothing. On OK, m_nSpacing is handed on as the
    // gap without conversion.
    if (dialog->DoModal() != IDOK) return;
    SpaceSelection(view, id == ID_SPACE_VERTICAL ? TRUE : FALSE, dialog->m_nSpacing);
}

void OnMirror(CVantreliaView& view)
{
    CDrawDocument* document = view.GetDocument();
    CDrawObjectList* selection = view.GetSelection();
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    if (document == nullptr || selected.empty()) return;
    CRect all;
    selection->GetBoundRect(all);
    // The centre of the whole selection, x first and then y. Two or more objects share it and so
    // change places as one picture; a single object gets null instead.
    const int axis[2] = {(all.left + all.right) / 2, (all.top + all.bottom) / 2};
    document->BeginModifyList(selection);
    for (CDrawObject* object : selected) {
        // Invalidated before and after, because the mirrored object may cover another area than
        // the old one.
        view.InvalidateObject(object);
        object->Mirror(1, selected.size() >= 2 ? axis : nullptr);
        view.InvalidateObject(object);
    }
    document->EndModifyList(selection);
    TellController(view);
}

void OnMoveToOrigin(CVantreliaView& view)
{
    CVantreliaDoc* document = DocOf(view);
    if (document == nullptr) return;
    // Without a selection the command means the whole page, so everything shown is selected first.
    // If that finds nothing either, the next line ends it.
    if (view.GetSelectionCount() == 0) OnEditSelectAll(view);
    if (view.GetSelectionCount() == 0) return;
    view.InvalidateSelection();
    document->MoveObjectsToOrigin(view.GetSelection(), OriginLower(view) ? TRUE : FALSE, FALSE, TRUE);
    view.InvalidateSelection();
    TellController(view);
}

BOOL CanReorder(CVantreliaView& view, BOOL toBack)
{
    CVantreliaDoc* document = DocOf(view);
    if (document == nullptr) return FALSE;
    // One selected object with a picture on the side asked for is enough. An empty selection falls
    // through to FALSE.
    for (CDrawObject* object : view.GetSelectedObjects()) {
        if (toBack ? document->HasPictureBelow(object) : document->HasPictureAbove(object)) return TRUE;
    }
    return FALSE;
}

void OnReorder(CVantreliaView& view, BOOL toBack)
{
    CVantreliaDoc* document = DocOf(view);
    if (document == nullptr || view.GetSelectionCount() == 0) return;
    // The affected area is marked both before and after the change of order.
    view.InvalidateSelection();
    document->ReorderObjects(view.GetSelection(), toBack);
    view.InvalidateSelection();
}

// Looks for exactly two selected nodes that are ends of open paths and has ConnectCurves join
// them. The points go into the view in document coordinates; any other choice shows the message
// and changes no curve.
void OnConnect(CVantreliaView& view)
{
    RegisterEditStrings();
    // Starts from two unset points, so nothing from an earlier call can be taken for a choice made
    // now.
    view.m_connectPoints.assign(2, CPoint(-1, -1));
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    std::vector<CDrawObject*> curves;
    int picked = 0;
    int strays = 0;
    bool refused = selected.empty();
    for (CDrawObject* object : selected) {
        if (refused) break;
        if (object == nullptr) continue;
        // A single text in the selection refuses the whole command, even if two ends were already
        // found.
        if (object->IsKindOf(RUNTIME_CLASS(CDrawText))) {
            refused = true;
            break;
        }
        CDrawCurve* curve = object->GetCurve();
        if (curve == nullptr) continue;
        for (const CBezierPoint* path : curve->m_outline) {
            if (refused) break;
            if (path == nullptr || path->GetSize() == 0) continue;
            // A closed path has no free end to join, so its nodes are not looked at.
            if (path->IsClosedPath()) {
                ++strays;
                continue;
            }
            const CPoint head = path->GetAt(0).Anchor();
            const CPoint tail = path->GetAt(path->GetSize() - 1).Anchor();
            for (int k = 0; k < path->GetSize(); ++k) {
                const CBezierSegment& node = path->GetAt(k);
                // State 0 marks a node that is not selected.
                if (node.state == 0) continue;
                const CPoint anchor = node.Anchor();
                // Ends are recognized by position, not by index: a node lying exactly on the first
                // or last anchor counts as an end. In a path of one node, head and tail are the
                // same and the node counts once.
                if (anchor != head && anchor != tail) {
                    ++strays;
                    continue;
                }
                // A third end would make the choice ambiguous and would also be written past the
                // two places of m_connectPoints.
                if (picked == 2) {
                    refused = true;
                    break;
                }
                CPoint doc;
                // Anchors are in the curve's own coordinates; both points must be in the
                // document's to be compared with each other.
                curve->TransformPoint(doc, anchor.x, anchor.y);
                view.m_connectPoints[picked++] = doc;
                // Grows in step with m_connectPoints: entry 0 belongs to point 0. If both ends are
                // on one object, it stands here twice.
                curves.push_back(object);
            }
        }
    }
    // Anything but two picked ends is no choice of points to connect: one
    // end alone has nothing to join to.
    if (refused || picked != 2) {
        // A refusal leaves no half-made choice behind in the view.
        view.m_connectPoints.assign(2, CPoint(-1, -1));
        AfxMessageBox(IDS_CANNOT_CONNECT, MB_OK);
        return;
    }
    const CPoint first = view.m_connectPoints[0];
    // Compared in client coordinates, so ends that fall on the same screen pixel count as
    // touching. The answer therefore depends on the zoom: two ends slightly apart may meet when
    // zoomed out and not when zoomed in.
    const BOOL direct = view.DocToClient(first) == view.DocToClient(view.m_connectPoints[1]) ? TRUE : FALSE;
    ConnectCurves(view, direct, first.x, first.y, curves);
    TellController(view);
}

void OnGroup(CVantreliaView& view)
{
    CDrawDocument* document = view.GetDocument();
    CDrawObjectList* selection = view.GetSelection();
    if (document == nullptr || selection->IsEmpty()) return;
    // Opened before the old frames go, so that their removal belongs to the same modification as
    // the new group.
    document->BeginModifyList(selection);
    // The old frames leave; their ids are not needed.
    GetSelectedGroupIds(view);
    selection->MakeGroup(document, FALSE, 0);
    GroupSelection(view);
    // The selection is fetched anew, because grouping may have changed it since BeginModifyList.
    document->EndModifyList(view.GetSelection());
    TellController(view);
    view.InvalidateAll(true);
}

void OnUngroup(CVantreliaView& view)
{
    CDrawDocument* document = view.GetDocument();
    CDrawObjectList* selection = view.GetSelection();
    if (document == nullptr || selection->IsEmpty()) return;
    document->BeginModifyList(selection);
    UngroupSelection(view);
    document->EndModifyList(view.GetSelection());
    // Marks the area while the former members are still selected; the next line leaves nothing
    // selected.
    view.InvalidateSelection();
    view.DeselectObject(nullptr, FALSE);
    TellController(view);
    view.InvalidateAll(true);
}

// The handlers and rules keep a plain pointer to the view, which must therefore outlive the
// target's use of them.
void AddEditCommands(CCmdTarget& target, CVantreliaView& view)
{
    RegisterEditStrings();
    CVantreliaView* v = &view;
    // The rules shared by several commands read the id from the CCmdUI, so one lambda can answer
    // for each id it is registered with.
    const auto single = [v](CCmdUI* ui) { ui->Enable(CanApplyToSingleObject(*v, ui->m_nID)); };
    const auto several = [v](CCmdUI* ui) { ui->Enable(CanApplyToSeveral(*v, ui->m_nID, FALSE)); };

    target.OnCommand(ID_EDIT_SELECT_ALL, [v](UINT) { OnEditSelectAll(*v); },
                     [v](CCmdUI* ui) { ui->Enable(CanSelectAll(*v)); });
    target.OnCommand(ID_INTEGRATE_POLYLINES, [v](UINT) { OnIntegratePolylines(*v); },
                     [v](CCmdUI* ui) { ui->Enable(CanApplyToSeveral(*v, ui->m_nID, TRUE)); });
    target.OnCommand(ID_OBJECT_33109, [v](UINT id) { OnApplyToEach(*v, id); }, single);
    // Disabled until the window installs the offset dialog.
    target.OnCommand(ID_OBJECT_OFFSET, [v](UINT) { OnOffset(*v); },
                     [v](CCmdUI* ui) { ui->Enable(CanUseOffset(*v)); });
    // Disabled until the image-outline dialog is installed.
    target.OnCommand(ID_IMAGE_OUTLINE, [v](UINT) { OnImageOutline(*v); },
                     [v](CCmdUI* ui) { ui->Enable(CanMakeImageOutline(*v)); });
    // Registered as a range: the ids from ID_ALIGN_LEFT to ID_ALIGN_BOTTOM must stay consecutive,
    // and OnAlign tells them apart by the id it receives.
    target.OnCommand(ID_ALIGN_LEFT, ID_ALIGN_BOTTOM, [v](UINT id) { OnAlign(*v, id); }, several);
    target.OnCommand(ID_SPACE_HORIZONTAL, ID_SPACE_VERTICAL, [v](UINT id) { OnSpacing(*v, id); }, several);
    // The check mark shows the state of one mirrored object; with several selected there is no
    // common state to show. The enabled test comes first because CanMirror has then ruled out a
    // null object.
    target.OnCommand(ID_OBJECT_MIRROR, [v](UINT) { OnMirror(*v); }, [v](CCmdUI* ui) {
        const BOOL enabled = CanMirror(*v);
        ui->Enable(enabled);
        const std::vector<CDrawObject*> selected = v->GetSelectedObjects();
        ui->SetCheck(enabled && selected.size() == 1 && selected.front()->m_bMirrored ? 1 : 0);
    });
    // Enabled even without a selection, since the handler then takes the whole page.
    target.OnCommand(ID_OBJECT_MOVE_TO_ORIGIN, [v](UINT) { OnMoveToOrigin(*v); },
                     [](CCmdUI* ui) { ui->Enable(TRUE); });
    target.OnCommand(ID_ADD_SYMBOL, [v](UINT) { OnAddSymbol(*v); },
                     [v](CCmdUI* ui) { ui->Enable(CanAddSymbol(*v)); });
    target.OnCommand(ID_OBJECT_FRONT, [v](UINT) { OnReorder(*v, FALSE); },
                     [v](CCmdUI* ui) { ui->Enable(CanReorder(*v, FALSE)); });
    target.OnCommand(ID_OBJECT_BACK, [v](UINT) { OnReorder(*v, TRUE); },
                     [v](CCmdUI* ui) { ui->Enable(CanReorder(*v, TRUE)); });
    target.OnCommand(ID_CONNECT, [v](UINT) { OnConnect(*v); },
                     [v](CCmdUI* ui) { ui->Enable(CanConnectCurves(*v)); });
    target.OnCommand(ID_OBJECT_GROUP, [v](UINT) { OnGroup(*v); }, [v](CCmdUI* ui) { ui->Enable(CanGroup(*v)); });
    target.OnCommand(ID_OBJECT_UNGROUP, [v](UINT) { OnUngroup(*v); }, [v](CCmdUI* ui) { ui->Enable(CanUngroup(*v)); });
}
