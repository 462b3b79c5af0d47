/*
 * Carries out grouping, grid copies, connecting and integrating on what the view has selected. A
 * group exists as an id stored on its members plus a separate frame object, so commands that
 * change groups have to keep both in step: ungrouping removes frames before clearing ids, and new
 * groups get their ids before a frame is built over them. Most workers take a snapshot of the
 * selection first, since they add or remove objects while walking it. Connecting leaves the
 * geometry to the curve joiner.
 */
#include "app/shapes/SelectionWorkers.h"

#include "app/shapes/CurveCombineDialog.h"
#include "app/shapes/CurveJoiner.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawText.h"
#include "platform/DeviceCapabilities.h"

namespace {

bool IsFrame(const CDrawObject* object) { return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawGroup)); }
bool IsText(const CDrawObject* object) { return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawText)); }

// Copies the pointers out so that callers can remove objects from the list or the page while
// looping; the objects stay owned where they were.
std::vector<CDrawObject*> ObjectsOf(const CDrawObjectList& list)
{
    std::vector<CDrawObject*> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) out.push_back(list.GetNextObject(pos));
    return out;
}

// A new frame in front of the page, appended to the selection.
void AddFrame(CVantreliaView& view, CDrawObjectList* members)
{
    CDrawDocument* document = view.GetDocument();
    CDrawGroup* frame = CreateDrawGroup(document, members);
    frame->m_pDocument = document;
    // The frame belongs to this function until the page accepts it. On refusal it is detached from
    // the document and deleted, and the selection stays unchanged.
    if (document == nullptr || !document->AddObjectToCurrentPage(frame, FALSE)) {
        frame->m_pDocument = nullptr;
        delete frame;
        return;
    }
    view.GetSelection()->AddTail(frame);
    frame->SetSelected(TRUE);
}

}  // namespace

std::vector<int> GetSelectedGroupIds(CVantreliaView& view)
{
    std::vector<int> ids;
    // The returned list is freed here, but the frames in it are not; they are handed to the
    // document for removal.
    std::unique_ptr<CDrawObjectList> frames(view.GetSelection()->GetGroups());
    if (frames == nullptr) return ids;
    CDrawDocument* document = view.GetDocument();
    for (CDrawObject* frame : ObjectsOf(*frames)) {
        ids.push_back(frame->GetGroupId());
        if (document != nullptr) document->RemoveObject(frame);
    }
    return ids;
}

CDrawGroup* CreateDrawGroup(CDrawDocument* document, CDrawObjectList* members)
{
    bool curveText = false;
    if (members != nullptr) {
        // A text counts only if it has a base curve; one such member is enough to put the whole
        // group in mode 3.
        for (CDrawObject* member : ObjectsOf(*members))
            if (IsText(member) && member->GetCurve() != nullptr) curveText = true;
    }
    auto* frame = new CDrawGroup(members, document);
    frame->SetMembersSelectionMode(curveText ? 3 : 1);
    return frame;
}

void GroupSelection(CVantreliaView& view)
{
    CDrawObject* first = view.GetSelectionHead();
    if (first == nullptr) return;
    // Relies on the first selected object already carrying its group id, so MakeGroup has to run
    // before this.
    AddFrame(view, first->GetGroupMembers());
}

BOOL CanGroup(CVantreliaView& view)
{
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    // Frames count towards this minimum of two, although the loop below passes over them.
    if (selected.size() < 2) return FALSE;
    int firstId = 0;
    bool seen = false;
    for (CDrawObject* object : selected) {
        if (object == nullptr || IsFrame(object)) continue;
        const int id = object->GetGroupId();
        // An ungrouped shape can always join the others. Otherwise two different ids are needed:
        // ids 4 and 4 give FALSE, 4 and 7 give TRUE.
        if (id <= 0) return TRUE;
        if (!seen) {
            firstId = id;
            seen = true;
        } else if (id != firstId) {
            return TRUE;
        }
    }
    return FALSE;
}

void UngroupSelection(CVantreliaView& view)
{
    // Must come first: it yields the ids and takes the frames off the page, so the walk over the
    // page objects below meets the members without those frames.
    const std::vector<int> ids = GetSelectedGroupIds(view);
    for (CDrawObject* object : view.GetPageObjects()) {
        for (int id : ids) {
            if (object->GetGroupId() != id) continue;
            object->SetGroupAngle(0);
            object->SetGroupId(0);
            object->SetGroupPosition(0);
        }
    }
}

BOOL CanUngroup(CVantreliaView& view)
{
    for (CDrawObject* object : view.GetSelectedObjects())
        if (object != nullptr && object->GetGroupId() > 0) return TRUE;
    return FALSE;
}

// ---------------------------------------------------------------- Multiple Copy

int GetNewGroupId(std::map<int, std::unique_ptr<CDrawObjectList>>& copies, const CDrawObject* object)
{
    if (object == nullptr) return -1;
    const int id = object->GetGroupId();
    // A group already in the map is reported as -1 too, so its list is created once however many
    // of its members are selected.
    if (id <= 0 || copies.count(id) != 0) return -1;
    copies[id] = std::make_unique<CDrawObjectList>();
    return id;
}

BOOL RegroupCopies(CVantreliaView& view, CDrawObjectList& copies)
{
    if (copies.IsEmpty()) return FALSE;
    CDrawDocument* document = view.GetDocument();
    // Gives the copies a group of their own before they reach the page; the frame added at the end
    // is built from that group.
    copies.MakeGroup(document, FALSE, 0);
    // Added back to front, so that the group keeps the originals' order.
    const std::vector<CDrawObject*> members = ObjectsOf(copies);
    for (CDrawObject* copy : members) {
        copy->m_pDocument = document;
        if (document == nullptr || !document->AddObjectToCurrentPage(copy, FALSE)) {
            copy->m_pDocument = nullptr;
            delete copy;
            copies.RemoveAt(copies.FindObject(copy));
        }
    }
    for (CDrawObject* copy : ObjectsOf(copies)) view.SelectObject(copy, FALSE);
    if (copies.IsEmpty()) return TRUE;
    AddFrame(view, copies.GetHeadObject()->GetGroupMembers());
    return TRUE;
}

void MultipleCopy(CVantreliaView& view, int columns, int rows, int gapX, int gapY)
{
    if (columns < 2 && rows < 2) return;
    CDrawDocument* document = view.GetDocument();
    if (document == nullptr) return;
    // Taken before any copy is selected, so each cell clones the originals and not the copies from
    // earlier cells. The bounds below are measured at the same stage for the same reason.
    const std::vector<CDrawObject*> working = view.GetSelectedObjects();
    std::map<int, std::unique_ptr<CDrawObjectList>> groups;
    for (CDrawObject* object : working) GetNewGroupId(groups, object);

    CRect bounds;
    view.GetSelection()->GetBoundRect(bounds);
    // Calculated in 64 bits, as the difference of two coordinates plus a gap could overflow an
    // int. With a selection 100 wide and a gap of 20 the step is 120, so column 2 is shifted by
    // 240.
    const long long stepX = static_cast<long long>(bounds.right) - bounds.left + gapX;
    const long long stepY = static_cast<long long>(bounds.bottom) - bounds.top + gapY;
    const bool originLower = (view.GetDeviceFlags() & DEVCAP_ORIGIN_LOWER) != 0;
    for (int i = 0; i < rows; ++i) {
        for (int m = 0; m < columns; ++m) {
            if (i == 0 && m == 0) continue;
            const int dx = static_cast<int>(m * stepX);
            int dy = static_cast<int>(i * stepY);
            // With a lower origin y grows upwards in the other sense, so the row shift changes
            // sign: a step of 60 puts row 1 at -60.
            if (originLower) dy = -dy;
            for (CDrawObject* object : working) {
                // Frames are not cloned; RegroupCopies builds a new one for each copied group.
                if (object == nullptr || IsFrame(object)) continue;
                CDrawObject* clone = object->Clone();
                if (clone == nullptr) continue;
                CSize applied;
                clone->MoveBy(applied, dx, dy);
                auto entry = groups.find(clone->GetGroupId());
                if (entry != groups.end()) {
                    // Clones of grouped objects wait in their group's list and reach the page in
                    // RegroupCopies, once the cell is complete.
                    entry->second->AddTail(clone);
                    continue;
                }
                clone->m_pDocument = document;
                if (!document->AddObjectToCurrentPage(clone, FALSE)) {
                    clone->m_pDocument = nullptr;
                    delete clone;
                    continue;
                }
                view.SelectObject(clone, FALSE);
            }
            for (auto& entry : groups) {
                // The lists are reused for the next cell and must be empty by then, or its copies
                // would be grouped with those of this cell.
                if (RegroupCopies(view, *entry.second)) entry.second->RemoveAll();
            }
        }
    }
    document->EndModify(nullptr);
    view.InvalidateAll(false);
}

// ---------------------------------------------------------------- Connect

void ConnectCurves(CVantreliaView& view, BOOL direct, int x, int y, const std::vector<CDrawObject*>& curves)
{
    if (!direct) {
        CCurveCombineDialog dialog(&view);
        dialog.m_nMode = 0;
        // The return value is not needed, because the dialog's OK handler does the joining itself
        // before the dialog ends.
        dialog.DoModal();
        return;
    }
    if (curves.empty()) return;
    CDrawObject* first = curves[0];
    // The same object listed twice means both ends lie on one curve, so {A, A} is handled as a
    // single object.
    CDrawObject* second = curves.size() > 1 && curves[1] != first ? curves[1] : nullptr;
    if (first == nullptr || first->GetCurve() == nullptr) return;
    CDrawDocument* document = view.GetDocument();
    if (document != nullptr) document->BeginModify(first);
    if (second == nullptr) {
        GetCurveJoiner()->JoinCurveEnds(first, x, y);
    } else if (second->GetCurve() != nullptr) {
        GetCurveJoiner()->JoinTwoCurveEnds(first, second, x, y);
        // Removed only after the join, which reads the second object's curve. Both changes fall
        // between BeginModify and EndModify.
        if (document != nullptr) document->RemoveObject(second);
    }
    if (document != nullptr) document->EndModify(first);
    view.InvalidateAll(true);
}

BOOL CanConnectCurves(CVantreliaView& view)
{
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    if (selected.empty()) return FALSE;
    int nodes = 0;
    for (CDrawObject* object : selected) {
        CDrawCurve* curve = object != nullptr ? object->GetCurve() : nullptr;
        // Grouped objects are skipped before the text test, so a grouped text does not block the
        // command, whereas an ungrouped text with a base curve does.
        if (curve == nullptr || object->GetGroupId() > 0) continue;
        if (IsText(object)) return FALSE;
        int paths = curve->m_outline.GetSize();
        const int flattened = curve->m_pPolylines != nullptr ? curve->m_pPolylines->GetSize() : 0;
        // Nodes are counted only in subpaths that also have a flattened outline: with 3 subpaths
        // and 2 polylines, the third is ignored.
        if (flattened < paths) paths = flattened;
        for (int i = 0; i < paths; ++i) {
            const CBezierPoint* path = curve->m_outline.GetAt(i);
            if (path == nullptr) continue;
            for (int k = 0; k < path->GetSize(); ++k)
                if (path->GetAt(k).state != 0) ++nodes;
        }
    }
    return nodes >= 2 ? TRUE : FALSE;
}

// ---------------------------------------------------------------- Integrate

CDrawCurve* IntegrateSelectedCurves(CDrawDocument* document, CVantreliaView& view)
{
    const std::vector<CDrawObject*> selected = view.GetSelectedObjects();
    if (selected.empty()) return nullptr;
    auto curve = std::make_unique<CDrawCurve>();
    std::vector<CDrawObject*> merged;
    for (CDrawObject* object : selected) {
        if (!IsDrawCurve(object)) continue;
        // Sources are removed only after every merge has succeeded. On a failure the partly built
        // curve is freed by its owner and the page is left as it was.
        if (!curve->MergeCurve(object, FALSE)) return nullptr;
        merged.push_back(object);
    }
    curve->Update(0);
    if (document != nullptr)
        for (CDrawObject* object : merged) document->RemoveObject(object);
    // Ownership passes to the caller. If the selection holds no draw curve at all, this is a new
    // curve with nothing merged into it, not null.
    return curve.release();
}
