// The document's side of the shape and object commands: Image Outline, Add
// Symbol, picture z-order, line colour, Weld/Minus/Overlap and Weeding.
#include <climits>
#include <memory>
#include <vector>

#include "app/document/DocumentView.h"
#include "app/document/ImageOutlineRunner.h"
#include "app/document/SymbolPane.h"
#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/shapes/CutLineTypeDlg.h"
#include "drawing/CombineShapes.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawStrings.h"
#include "drawing/PictureImage.h"
#include "drawing/PreviewWeed.h"
#include "drawing/WorkList.h"
#include "platform/Exception.h"
#include "platform/Prompter.h"

namespace {

// Neither pointer is owned here. The setters return the previous value so that a caller can put it
// back.
CMakeOutlineDlgRunner* g_makeOutlineRunner = nullptr;
CContourWeldingHook* g_contourWeldingHook = nullptr;

// Copies the pointers into a vector, so callers may remove objects from the list while they loop.
// A null list gives an empty vector.
std::vector<CDrawObject*> ObjectsOf(const CDrawObjectList* list)
{
    std::vector<CDrawObject*> out;
    if (list == nullptr) return out;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) out.push_back(list->GetNextObject(pos));
    return out;
}

bool IsFrame(const CDrawObject* object) { return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawGroup)); }

// Emptying the list afterwards leaves no pointer to a deleted object in it.
void DeleteAllDetached(CDrawObjectList& list)
{
    for (CDrawObject* object : ObjectsOf(&list)) DeleteDetached(object);
    list.RemoveAll();
}

void ShowMessage(UINT id)
{
    EnsureDrawingStrings();
    AfxMessageBox(id, MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

CMakeOutlineDlgRunner* SetMakeOutlineDlgRunner(CMakeOutlineDlgRunner* runner)
{
    CMakeOutlineDlgRunner* previous = g_makeOutlineRunner;
    g_makeOutlineRunner = runner;
    return previous;
}

CMakeOutlineDlgRunner* GetMakeOutlineDlgRunner() { return g_makeOutlineRunner; }

CContourWeldingHook* SetContourWeldingHook(CContourWeldingHook* hook)
{
    CContourWeldingHook* previous = g_contourWeldingHook;
    g_contourWeldingHook = hook;
    return previous;
}

CContourWeldingHook* GetContourWeldingHook() { return g_contourWeldingHook; }

// ---------------------------------------------------------------- Image Outline

int CVantreliaDoc::MakeImageOutline(CDrawPicture* picture)
{
    if (picture == nullptr || g_makeOutlineRunner == nullptr || m_pCurPage == nullptr) return 0;
    const CPictureImage* image = picture->GetImage();
    // A missing image counts as zero pixels wide. The upper limit keeps pixelWidth * 1000 within
    // an int: 2147483 passes, 2147484 is refused.
    const int pixelWidth = image != nullptr && image->HasImage() ? image->GetWidth() : 0;
    // Without pixels there is nothing to trace and nothing to scale by.
    if (pixelWidth <= 0 || pixelWidth > INT_MAX / 1000) return 0;
    // The bounds give both the scale and the place of the outline. For a picture 50000 wide with
    // 200 pixels, a traced x of 100000 scales to 25000 and then moves right by bounds.left.
    const CRect bounds = picture->GetBoundRect();
    tagImageOutline traced;
    if (g_makeOutlineRunner->Run(*picture, bounds, traced) != IDOK) return 0;

    try {
        // 1000 units per pixel become the picture's width in micrometres.
        if (!traced.outline.Scale(bounds.Width(), pixelWidth * 1000)) return 0;
        // Holds the curve until release, after the page has taken it, so that a failure in between
        // does not lose it.
        WorkObject<> curve;
        if (traced.weld) {
            // Welding without a hook leaves the curve empty, and the null test below ends the
            // command with nothing added.
            if (g_contourWeldingHook != nullptr)
                curve.reset(g_contourWeldingHook->WeldTracedContours(traced.outline, GetView(), this));
        } else {
            curve.reset(new CDrawCurve(traced.outline, nullptr));
        }
        if (curve == nullptr) return 0;
        CSize applied;
        curve->MoveBy(applied, bounds.left, bounds.top);
        curve->m_pDocument = this;
        m_pCurPage->AddObject(curve.get(), FALSE);
        CDrawObject* made = curve.release();
        if (CDocumentView* view = GetView()) {
            // The old selection is cleared first, so that the new outline is the only object
            // selected.
            view->DeselectObject(nullptr);
            view->SelectObject(made);
        }
    } catch (const CException& e) {
        e.ReportError();
        return 0;
    }
    // Reached only when a curve was added; the failing paths return earlier and record no step.
    EndModify(nullptr);
    return 1;
}

// ---------------------------------------------------------------- Add Symbol

int CVantreliaDoc::AddSymbol(CDrawObjectList* selection)
{
    if (m_pSymbolPane == nullptr || selection == nullptr) return 0;
    const std::string path = m_pSymbolPane->NewSymbolPath();
    if (path.empty()) return 0;
    // The file must be complete before the pane hears of it, so a failed write adds no entry.
    if (!WriteSymbolFile(path, selection)) return 0;
    if (!m_pSymbolPane->IsPaneShown()) m_pSymbolPane->ShowPane();
    m_pSymbolPane->AddSymbolFile(path);
    return 1;
}

// ---------------------------------------------------------------- picture z-order

void CVantreliaDoc::ReorderObjects(CDrawObjectList* objects, BOOL toHead)
{
    if (objects == nullptr || m_pCurPage == nullptr) return;
    const std::vector<CDrawObject*> listed = ObjectsOf(objects);
    bool moved = false;
    // Goes backwards because each object moved to the head lands before the previous one: A, B, C
    // are moved as C, B, A and end up as A, B, C.
    for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
        CDrawObject* object = *it;
        // An object that is not on the current page is skipped, as the steps below would otherwise
        // add it there.
        if (object == nullptr || !m_pCurPage->m_objects.Contains(object)) continue;
        m_pCurPage->RemoveObject(object);
        m_pCurPage->AddObject(object, toHead ? FALSE : TRUE);
        moved = true;
    }
    // The stored order changed: a step of its own, so that closing asks to
    // save and Undo gives the old order back.
    if (moved) EndModify(nullptr);
}

BOOL CVantreliaDoc::HasPictureAbove(CDrawObject* picture)
{
    if (m_pCurPage == nullptr || picture == nullptr || !picture->IsPicture()) return FALSE;
    // The tail is the top of the stack. With P1 at the head and P2 at the tail, the walk for P1
    // meets P2 first and answers TRUE, while the walk for P2 meets itself and answers FALSE.
    for (POSITION pos = m_pCurPage->m_objects.GetTailPosition(); pos != nullptr;) {
        CDrawObject* object = m_pCurPage->m_objects.GetPrevObject(pos);
        // Tested before IsPicture, since the picture would otherwise count as lying above itself.
        if (object == picture) return FALSE;
        if (object != nullptr && object->IsPicture()) return TRUE;
    }
    return FALSE;
}

BOOL CVantreliaDoc::HasPictureBelow(CDrawObject* picture)
{
    if (m_pCurPage == nullptr || picture == nullptr || !picture->IsPicture()) return FALSE;
    // The same walk from the bottom: a picture met before this one lies below it.
    for (POSITION pos = m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;) {
        CDrawObject* object = m_pCurPage->m_objects.GetNextObject(pos);
        if (object == picture) return FALSE;
        if (object != nullptr && object->IsPicture()) return TRUE;
    }
    return FALSE;
}

// ---------------------------------------------------------------- line colour

void CVantreliaDoc::SetLineColor(CDrawObjectList* objects, COLORREF colour)
{
    // The colours are set between the two calls, which both get the same list, so that the change
    // is bracketed as one modification.
    BeginModifyList(objects);
    for (CDrawObject* object : ObjectsOf(objects))
        if (object != nullptr) object->m_crColor = colour;
    EndModifyList(objects);
}

// ---------------------------------------------------------------- Weld, Minus, Overlap

void CVantreliaDoc::CombineSelection(int mode, CDrawObjectList* selection)
{
    CDrawObjectList results;
    // The new shapes stay in results, off the page, until the end, so every early return leaves
    // the page as it was.
    const int answer = CombineShapes(mode, selection, &results, this);
    if (answer == kCombineStraightLine) {
        ShowMessage(IDS_STRAIGHT_LINE_SELECTED);
        return;
    }
    if (answer == kCombineNoOverlap) {
        ShowMessage(IDS_SHAPES_NOT_OVERLAPPING);
        return;
    }
    // Other outcomes end the command without a message.
    if (answer != kCombineDone) return;

    if (mode != kCombineMinus && selection->GetPerforatedState() == -1) {
        CCutLineTypeDlg dialog;
        // Preset so that OK without a choice can be told from a real one; it is then treated like
        // Cancel.
        dialog.m_nKind = CCutLineTypeDlg::kNoKind;
        if (dialog.DoModal() != IDOK || dialog.m_nKind == CCutLineTypeDlg::kNoKind) {
            // The results belong to no page yet, so they are deleted here.
            DeleteAllDetached(results);
            return;
        }
        results.SetPerforated(dialog.m_nKind);
    }

    // The combined shapes leave the page; a selected group frame goes with
    // them only when none of its members stays behind.
    CDrawObjectList removed;
    const std::vector<CDrawObject*> selected = ObjectsOf(selection);
    // This loop has to finish before the frames are looked at, because they are checked against
    // the full list of removed shapes.
    for (CDrawObject* object : selected)
        if (object != nullptr && !IsFrame(object)) removed.AddTail(object);
    for (CDrawObject* object : selected) {
        if (!IsFrame(object)) continue;
        const CDrawObjectList* members = static_cast<CDrawGroup*>(object)->m_pMembers;
        // If a frame holds A and B and only A was selected, B is not in removed and the frame
        // stays. A frame without members counts as emptied.
        bool emptied = true;
        for (CDrawObject* member : ObjectsOf(members))
            if (member != nullptr && !removed.Contains(member)) emptied = false;
        if (emptied) removed.AddTail(object);
    }
    RemoveObjects(&removed);
    AttachObjects(&results);
    // One step covers both the removal and the new shapes.
    EndModify(nullptr);
}

// ---------------------------------------------------------------- Weeding

BOOL CreateWeedLines(CDrawObjectList* input, CDrawObjectList* output, CVantreliaDoc* document, BOOL originLower)
{
    if (input == nullptr || output == nullptr) return FALSE;
    CWorkList clones;
    // The conversion to curves below works on clones, so the caller's shapes keep their form.
    if (!clones.list.AppendClones(input)) return FALSE;
    for (CDrawObject* object : ObjectsOf(&clones.list)) {
        if (object == nullptr || !object->IsPicture()) continue;
        // Taken off the list before it is deleted, so that the list does not keep a dead pointer.
        clones.list.RemoveAt(clones.list.FindObject(object));
        DeleteDetached(object);
    }
    // A selection of nothing but pictures ends here, before the dialog is shown.
    if (clones.list.IsEmpty()) return FALSE;
    clones.list.ConvertShapesToCurves();

    CPreviewWeed dialog(document, &clones.list, originLower);
    const CAppSettings* preferences = document != nullptr ? document->GetPreferences() : nullptr;
    dialog.m_bInch = preferences != nullptr ? preferences->IsInch() : FALSE;
    if (dialog.DoModal() != IDOK) return FALSE;
    std::unique_ptr<CDrawObjectList> made(dialog.TakeResultList());
    if (made != nullptr) {
        for (CDrawObject* curve : ObjectsOf(made.get())) {
            if (curve == nullptr) continue;
            // The mark by which WeedSelection recognises these lines when the same selection is
            // weeded again.
            curve->m_bWeedLine = 1;
            output->AddTail(curve);
        }
        // The curves are in output now, so the list is emptied before the unique_ptr destroys it.
        made->RemoveAll();
    }
    return TRUE;
}

BOOL CVantreliaDoc::WeedSelection(CDrawObjectList* selection, BOOL originLower)
{
    if (selection == nullptr) return FALSE;
    // Frames stand for their members, which are cloned on their own.
    CDrawObjectList shapes;
    for (CDrawObject* object : ObjectsOf(selection))
        if (object != nullptr && !IsFrame(object)) shapes.AddTail(object);
    CDrawObjectList clones;
    if (!clones.AppendClones(&shapes)) {
        // Cloning may have stopped partway, so the clones already made are deleted.
        DeleteAllDetached(clones);
        return FALSE;
    }
    CDrawObjectList oldLines;
    CDrawObjectList input;
    // Earlier weed lines are kept apart so that they are not weeded themselves; the new lines
    // replace them.
    for (CDrawObject* clone : ObjectsOf(&clones)) (clone->m_bWeedLine != 0 ? oldLines : input).AddTail(clone);
    // The two lists now hold the clones, and each must have a single place from which it is
    // deleted or attached.
    clones.RemoveAll();

    CDrawObjectList lines;
    // With nothing but old weed lines selected, or when the dialog is cancelled, all clones are
    // deleted and the page has not been touched.
    if (input.IsEmpty() || !CreateWeedLines(&input, &lines, this, originLower)) {
        DeleteAllDetached(input);
        DeleteAllDetached(oldLines);
        DeleteAllDetached(lines);
        return FALSE;
    }
    // A list of its own, so that RemoveObjects does not work on the caller's selection. It
    // includes the frames and the old weed lines.
    CDrawObjectList leaving;
    leaving.AddTail(selection);
    RemoveObjects(&leaving);
    AttachObjects(&input);
    AttachObjects(&lines);
    // These clones were never attached to the page, and their originals have just left it.
    DeleteAllDetached(oldLines);
    if (CDocumentView* view = GetView()) {
        // Cleared first, since the originals have left the page; the clones and the new lines then
        // become the selection.
        view->DeselectObject(nullptr);
        for (CDrawObject* object : ObjectsOf(&input)) view->SelectObject(object);
        for (CDrawObject* object : ObjectsOf(&lines)) view->SelectObject(object);
    }
    return TRUE;
}
