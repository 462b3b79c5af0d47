/*
 * Connects the shape commands to the view: each gets a handler that acts on the selection and an
 * update function that decides whether it is enabled. Handlers check the document and selection
 * again for themselves, hand the real work to the document or the selection list, and finish by
 * repainting the view. Line colour and perforation also tell the property controller about the
 * change. The colour chooser is a replaceable pointer shared by all views.
 */
#include "app/shapes/ShapeCommands.h"

#include <vector>

#include "app/document/VantreliaDoc.h"
#include "app/shapes/SelectionWorkers.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CmdUI.h"
#include "app/shell/CommandIds.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewNodeCommands.h"
#include "drawing/CombineShapes.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPicture.h"
#include "drawing/PictureImage.h"
#include "platform/DeviceCapabilities.h"

namespace {

CLineColorChooser* g_lineColorChooser = nullptr;

// Null when the view's document is of another kind, in which case the callers return without doing
// anything.
CVantreliaDoc* DocOf(CVantreliaView& view) { return dynamic_cast<CVantreliaDoc*>(view.GetDocument()); }

bool HasSelectedPicture(CVantreliaView& view)
{
    for (CDrawObject* object : view.GetSelectedObjects())
        if (CVantreliaView::IsPicture(object)) return true;
    return false;
}

bool SheetIsDrawn(const CVantreliaView& view)
{
    // One non-zero extent is enough; the sheet counts as not drawn only while both are 0.
    return view.m_sizeScaledSheet.cx != 0 || view.m_sizeScaledSheet.cy != 0;
}

void SelectionChanged(CVantreliaView& view)
{
    if (IPropertyControllerLink* controller = view.GetController()) controller->OnSelectionChanged();
}

void Combine(CVantreliaView& view, int mode)
{
    CVantreliaDoc* document = DocOf(view);
    // An empty selection ends here, so the document is never asked to combine nothing.
    if (document == nullptr || view.GetSelectionCount() == 0) return;
    document->CombineSelection(mode, view.GetSelection());
    view.InvalidateAll(mode != kCombineWeld);
}

BOOL CanWeedSelection(CVantreliaView& view)
{
    // One suitable object is enough: neither a weed line nor a picture. The others may be of any
    // kind.
    for (CDrawObject* object : view.GetSelectedObjects())
        if (object != nullptr && object->m_bWeedLine == 0 && !CVantreliaView::IsPicture(object)) return TRUE;
    return FALSE;
}

}  // namespace

CLineColorChooser* SetLineColorChooser(CLineColorChooser* chooser)
{
    CLineColorChooser* previous = g_lineColorChooser;
    g_lineColorChooser = chooser;
    return previous;
}

void GetLineColorCells(COLORREF (&cells)[CLineColorChooser::kCells])
{
    static constexpr COLORREF kPalette[16] = {
        RGB(255, 255, 255), RGB(0, 0, 0),   RGB(192, 192, 192), RGB(128, 128, 128),
        RGB(255, 0, 0),     RGB(128, 0, 0), RGB(255, 255, 0),   RGB(128, 128, 0),
        RGB(0, 255, 0),     RGB(0, 128, 0), RGB(0, 255, 255),   RGB(0, 128, 128),
        RGB(0, 0, 255),     RGB(0, 0, 128), RGB(255, 0, 255),   RGB(255, 255, 255),
    };
    cells[0] = RGB(0, 0, 0);
    // Fills indexes 1 to 16 after the leading black cell, so kCells must be at least 17.
    for (int i = 0; i < 16; ++i) cells[i + 1] = kPalette[i];
}

BOOL CanApplyToSeveral(CVantreliaView& view, UINT id, BOOL strict)
{
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    if (selected.size() < 2) return FALSE;
    // With id 0 no object is asked whether it takes the command; two selected objects suffice.
    if (id == 0) return TRUE;
    int count = 0;
    for (CDrawObject* object : selected) {
        if (object == nullptr) continue;
        const BOOL takes = object->IsCommandEnabled(id);
        if (!takes) {
            if (strict) return FALSE;
            continue;
        }
        // Counts a group once, through its frame, and skips its members. A frame with three
        // members gives 1, so the answer is FALSE; an ungrouped shape beside them makes it 2 and
        // TRUE.
        if (object->GetGroupId() <= 0 || CVantreliaView::IsGroupFrame(object)) {
            if (++count > 1) return TRUE;
        }
    }
    return FALSE;
}

void OnLineColor(CVantreliaView& view, UINT id)
{
    CVantreliaDoc* document = DocOf(view);
    if (g_lineColorChooser == nullptr || document == nullptr) return;
    COLORREF cells[CLineColorChooser::kCells];
    GetLineColorCells(cells);
    COLORREF chosen = 0;
    // Without a choice or a selection the document is left alone, but the controller and the view
    // are still refreshed below.
    if (g_lineColorChooser->ChooseColor(cells, id, chosen) && view.GetSelectionCount() > 0)
        document->SetLineColor(view.GetSelection(), chosen);
    SelectionChanged(view);
    view.InvalidateAll(true);
}

void OnPerforatedLine(CVantreliaView& view)
{
    CDrawDocument* document = view.GetDocument();
    if (document == nullptr) return;
    CDrawObjectList* selection = view.GetSelection();
    // States 0 and -1 both turn perforation on and state 1 turns it off, so a second call after a
    // successful first one reverses it.
    const int state = selection->GetPerforatedState();
    // -2 (nothing that takes a line kind) leaves every object as it is.
    const int value = state == 0 || state == -1 ? 1 : state == 1 ? 0 : 254;
    document->BeginModifyList(selection);
    selection->SetPerforated(value);
    document->EndModifyList(selection);
    SelectionChanged(view);
    view.InvalidateAll(true);
}

void OnWeeding(CVantreliaView& view)
{
    CVantreliaDoc* document = DocOf(view);
    if (document == nullptr || view.GetSelectionCount() == 0) return;
    CDrawObjectList* selection = view.GetSelection();
    bool ungrouped = false;
    if (CanUngroup(view)) {
        // Opened before ungrouping, so that Undo gives the members their
        // group back whether the weeding is carried out or cancelled.
        document->BeginModifyList(selection);
        UngroupSelection(view);
        ungrouped = true;
    }
    const BOOL weeded = document->WeedSelection(selection, (view.GetDeviceFlags() & DEVCAP_ORIGIN_LOWER) != 0);
    // Also entered when weeding was cancelled after ungrouping, because the opened step must be
    // closed and the objects grouped again.
    if (weeded || ungrouped) {
        if (CanGroup(view)) {
            // Called to take any selected frames off the page; the returned ids are not used.
            // MakeGroup then assigns the group, and GroupSelection builds the frame from it, so
            // this order matters.
            GetSelectedGroupIds(view);
            view.GetSelection()->MakeGroup(document, FALSE, 0);
            GroupSelection(view);
        }
        document->EndModify(nullptr);
    }
    view.InvalidateAll(true);
}

void AddShapeCommands(CCmdTarget& target, CVantreliaView& view)
{
    // The handlers keep this pointer, so the view must outlive the commands registered on the
    // target.
    CVantreliaView* v = &view;
    const auto combineUpdate = [v](CCmdUI* ui) {
        // Shared by the three combine commands. A single picture in the selection disables them;
        // otherwise at least two units, each a group or an ungrouped shape, must accept the
        // command's id.
        ui->Enable(!HasSelectedPicture(*v) && CanApplyToSeveral(*v, ui->m_nID, FALSE));
    };
    target.OnCommand(ID_OBJECT_WELD, [v](UINT) { Combine(*v, kCombineWeld); }, combineUpdate);
    target.OnCommand(ID_OBJECT_MINUS, [v](UINT) { Combine(*v, kCombineMinus); }, combineUpdate);
    target.OnCommand(ID_OBJECT_OVERLAP, [v](UINT) { Combine(*v, kCombineOverlap); }, combineUpdate);
    // Disabled while no colour chooser is installed (tests without windows).
    target.OnCommand(ID_LINE_COLOR, [v](UINT id) { OnLineColor(*v, id); }, [v](CCmdUI* ui) {
        ui->Enable(g_lineColorChooser != nullptr && v->GetSelectionCount() > 0 && SheetIsDrawn(*v));
    });
    target.OnCommand(ID_PERFORATED_LINE, [v](UINT) { OnPerforatedLine(*v); }, [v](CCmdUI* ui) {
        const int state = v->GetSelection()->GetPerforatedState();
        ui->SetCheck(state == 1 ? 1 : 0);
        // State -2 disables the command, while -1 leaves it enabled but unchecked.
        ui->Enable(state != -2 && SheetIsDrawn(*v));
    });
    target.OnCommand(ID_OBJECT_WEEDING, [v](UINT) { OnWeeding(*v); },
                     [v](CCmdUI* ui) { ui->Enable(CanWeedSelection(*v)); });
}
