/*
 * Implements a list of plain object pointers together with the shape commands that rework such
 * lists. Methods that replace or delete members gather pointers into a scratch list or vector
 * first and change the list afterwards, so no walk runs over positions that are being removed.
 * Conversion and merging both hand their used-up originals to DeleteObjects, which clears an
 * object's document pointer before deleting it. Grouping rests on ids stored in the objects: a new
 * id comes from a scan of the document's current page, and members are found again by another scan
 * for that id. Functions that return a new list leave it to the caller to delete.
 */
#include "drawing/DrawObjectList.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_set>
#include <vector>

#include "drawing/DrawClasses.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawRect.h"
#include "geometry/GeoPolyPolyline.h"
#include "platform/WaitCursor.h"

IMPLEMENT_DYNAMIC(CDrawObjectList, CObList)

namespace {

// Find takes a non-const pointer, so the const is cast away here; the object is only compared by
// address, never changed.
CObject* AsObject(const CDrawObject* o) { return const_cast<CDrawObject*>(o); }

// An unchecked cast: it relies on the list holding nothing but drawing objects. A null entry stays
// null, which is why the loops below test for it.
CDrawObject* AsDrawObject(CObject* o) { return static_cast<CDrawObject*>(o); }

// Also true for classes derived from CDrawGroup, and false for null, so callers need no null test
// of their own before asking.
bool IsFrame(const CDrawObject* o) { return o != nullptr && o->IsKindOf(RUNTIME_CLASS(CDrawGroup)); }

// Returns the page's own list, not a copy, so it is valid only as long as the page is. Null means
// there is no document or no current page.
const CDrawObjectList* CurrentPageObjects(CDrawDocument* document)
{
    if (document == nullptr) return nullptr;
    CDrawPage* page = document->GetCurrentPage();
    return page != nullptr ? &page->m_objects : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- list basics

CDrawObjectList::CDrawObjectList() { m_pElementClass = RUNTIME_CLASS(CDrawObject); }

// Returns the object at pos and moves pos on, leaving it null after the last one. A loop that
// needs the position of the returned object must save it before the call.
CDrawObject* CDrawObjectList::GetNextObject(POSITION& pos) const { return AsDrawObject(GetNext(pos)); }

CDrawObject* CDrawObjectList::GetPrevObject(POSITION& pos) const { return AsDrawObject(GetPrev(pos)); }

CDrawObject* CDrawObjectList::GetObjectAt(POSITION pos) const { return AsDrawObject(GetAt(pos)); }

// Needs a non-empty list; the callers in this code check IsEmpty or GetCount first.
CDrawObject* CDrawObjectList::GetHeadObject() const { return AsDrawObject(GetHead()); }

CDrawObject* CDrawObjectList::GetTailObject() const { return AsDrawObject(GetTail()); }

POSITION CDrawObjectList::FindObject(const CDrawObject* object) const { return Find(AsObject(object)); }

BOOL CDrawObjectList::Contains(const CDrawObject* object) const { return FindObject(object) != nullptr; }

// ---------------------------------------------------------------- grouping

CDrawObjectList* CollectGroupMembers(const CDrawObjectList& objects, int groupId)
{
    // MakeGroup never assigns 0. Without this test every object still carrying id 0 would be
    // returned as one large group.
    if (groupId == 0) return nullptr;
    CDrawObjectList* members = nullptr;
    for (POSITION pos = objects.GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = objects.GetNextObject(pos);
        if (o == nullptr || IsFrame(o) || o->GetGroupId() != groupId) continue;
        // Created at the first match, so a null result means no match and there is never an empty
        // list to free.
        if (members == nullptr) members = new CDrawObjectList;
        members->AddTail(o);
    }
    return members;
}

CDrawObjectList* CDrawObject::GetGroupMembers() const
{
    // The search covers the current page, whichever page this object lies on. The object itself is
    // among the results if it is on that page and is not a frame.
    const CDrawObjectList* page = CurrentPageObjects(m_pDocument);
    if (page == nullptr) return nullptr;
    return CollectGroupMembers(*page, m_nGroupId);
}

int GetNextGroupId(CDrawDocument* document)
{
    int largest = 0;
    // Every object counts here, frames included. Ids 0, 3 and 7 on the page give 8; an empty page
    // or a null document leaves 0 and gives 1.
    if (const CDrawObjectList* page = CurrentPageObjects(document)) {
        for (POSITION pos = page->GetHeadPosition(); pos != nullptr;) {
            const CDrawObject* o = page->GetNextObject(pos);
            if (o != nullptr) largest = std::max(largest, o->GetGroupId());
        }
    }
    // Ids only grow; a page that used the largest id has no next one.
    return largest == INT_MAX ? INT_MAX : largest + 1;
}

void CDrawObjectList::MakeGroup(CDrawDocument* document, BOOL addOffset, int offset)
{
    // The sum is formed in 64 bits because the next id can already be INT_MAX, where adding an
    // offset would overflow an int. The clamp then keeps the id in 1 to INT_MAX: next id 5 with
    // offset -10 gives -5, which becomes 1.
    long long id = GetNextGroupId(document);
    if (addOffset) id += offset;
    const int groupId = static_cast<int>(std::clamp<long long>(id, 1, INT_MAX));
    const POSITION head = GetHeadPosition();
    const POSITION tail = GetTailPosition();
    for (POSITION pos = head; pos != nullptr;) {
        const POSITION at = pos;
        CDrawObject* o = GetNextObject(pos);
        if (o == nullptr) continue;
        o->SetGroupAngle(o->m_nRotation);
        o->SetGroupId(groupId);
        // The head is tested first, so a single member, being head and tail at once, gets 1. Four
        // members get 1, 2, 2, 3. A null entry at either end is skipped and its number is not
        // passed on to a neighbour.
        o->SetGroupPosition(at == head ? 1 : at == tail ? 3 : 2);
    }
}

CDrawObjectList* CDrawObjectList::GetGroups() const
{
    CDrawObjectList* groups = nullptr;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = GetNextObject(pos);
        if (!IsFrame(o)) continue;
        if (groups == nullptr) groups = new CDrawObjectList;
        groups->AddTail(o);
    }
    return groups;
}

CDrawGroup* CDrawObjectList::FindGroup(int groupId) const
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = GetNextObject(pos);
        if (!IsFrame(o)) continue;
        auto* frame = static_cast<CDrawGroup*>(o);
        const CDrawObjectList* members = frame->m_pMembers;
        // A frame is recognised by the id of its first member, not by its own, so a frame without
        // members can never match.
        if (members == nullptr || members->IsEmpty()) continue;
        const CDrawObject* first = members->GetHeadObject();
        if (first != nullptr && first->GetGroupId() == groupId) return frame;
    }
    return nullptr;
}

CDrawObjectList* CDrawObjectList::SortedByGroupId() const
{
    std::vector<CDrawObject*> members;
    for (POSITION pos = GetTailPosition(); pos != nullptr;) members.push_back(GetPrevObject(pos));
    // Null entries sort as id 0. With A(2), B(1), C(2) from head to tail, the vector starts as C,
    // B, A and the sorted list reads B, C, A.
    std::stable_sort(members.begin(), members.end(), [](const CDrawObject* a, const CDrawObject* b) {
        return (a ? a->GetGroupId() : 0) < (b ? b->GetGroupId() : 0);
    });
    auto* sorted = new CDrawObjectList;
    for (CDrawObject* o : members) sorted->AddTail(o);
    return sorted;
}

// ---------------------------------------------------------------- bounds and order

void CDrawObjectList::GetBoundRect(CRect& rect) const
{
    // Inverted limits let the first rectangle replace all four edges through min and max, without
    // a special case for it.
    rect = CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CDrawObject* o = GetNextObject(pos);
        if (o == nullptr) continue;
        CRect r = o->m_rcPolyBounds;
        // Works on a copy, so the object's bounds stay as they are. With swapped edges, min and
        // max would compare the wrong sides and the union would come out too small.
        r.NormalizeRect();
        rect.left = std::min(rect.left, r.left);
        rect.top = std::min(rect.top, r.top);
        rect.right = std::max(rect.right, r.right);
        rect.bottom = std::max(rect.bottom, r.bottom);
    }
    // Both extents must be zero: a point at (40, 40) becomes (0, 0, 0, 0) and loses its position,
    // while a horizontal line keeps its rectangle of zero height. The inverted start values are
    // unequal and pass through unchanged.
    if (rect.left == rect.right && rect.top == rect.bottom) rect.SetRectEmpty();
}

void CDrawObjectList::SortInPageOrder(CDrawDocument* document)
{
    const CDrawObjectList* page = CurrentPageObjects(document);
    if (page == nullptr) return;
    // The set gives quick lookups while the page is walked once; the page supplies the order and
    // this list only the membership.
    std::unordered_set<const CObject*> mine;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) mine.insert(GetNext(pos));
    std::vector<CObject*> ordered;
    for (POSITION pos = page->GetHeadPosition(); pos != nullptr;) {
        CObject* o = page->GetNext(pos);
        if (mine.count(o) != 0) ordered.push_back(o);
    }
    // With no member on the page the list keeps its content and order. Otherwise members from
    // elsewhere drop out below, but are not deleted.
    if (ordered.empty()) return;
    // Cleared only after the new order is complete, which also makes the method work when this
    // list is the page's own.
    RemoveAll();
    for (CObject* o : ordered) AddTail(o);
}

// ---------------------------------------------------------------- copies, removal, deletion

BOOL CDrawObjectList::AppendClones(const CDrawObjectList* source)
{
    // No source counts as success with nothing to append.
    if (source == nullptr) return TRUE;
    // A list appended to itself clones its original members only.
    const int count = source->GetCount();
    POSITION pos = source->GetHeadPosition();
    for (int i = 0; i < count && pos != nullptr; ++i) {
        const CDrawObject* o = source->GetNextObject(pos);
        CDrawObject* clone = o != nullptr ? o->Clone() : nullptr;
        // A null entry in the source ends the copy in the same way as an object that returns no
        // clone.
        if (clone == nullptr) return FALSE;
        AddTail(clone);
    }
    return TRUE;
}

void CDrawObjectList::CloneAllButEnd(CDrawObjectList* target, BOOL skipFront) const
{
    if (target == nullptr || IsEmpty()) return;
    // Walk backwards, each clone going to the head, so the order is kept.
    POSITION pos = GetTailPosition();
    if (!skipFront) GetPrev(pos);  // leave out the tail
    // With A, B, C, skipFront stops at the head and copies B and C; otherwise the walk starts
    // before the tail and runs off the front, copying A and B. A list of one member yields nothing
    // either way.
    const POSITION stop = skipFront ? GetHeadPosition() : nullptr;
    while (pos != nullptr && pos != stop) {
        const CDrawObject* o = GetPrevObject(pos);
        // Frames do not clone; they are rebuilt from their members.
        if (CDrawObject* clone = o != nullptr ? o->Clone() : nullptr) target->AddHead(clone);
    }
}

void CDrawObjectList::RemoveObjects(const CDrawObjectList* other)
{
    if (other == nullptr || other == this) {
        if (other == this) RemoveAll();
        return;
    }
    std::unordered_set<const CObject*> drop;
    for (POSITION pos = other->GetHeadPosition(); pos != nullptr;) drop.insert(other->GetNext(pos));
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const POSITION at = pos;
        // GetNext has already moved pos on when RemoveAt frees the node at the saved position, so
        // the walk can continue. Repeated entries all go.
        if (drop.count(GetNext(pos)) != 0) RemoveAt(at);
    }
}

void CDrawObjectList::DeleteObjects(CDrawObjectList* other)
{
    if (other == nullptr) return;
    std::vector<CObject*> victims;
    for (POSITION pos = other->GetHeadPosition(); pos != nullptr;) victims.push_back(other->GetNext(pos));
    // The pointers are held in victims by now; emptying other first means it never contains a
    // deleted object.
    other->RemoveAll();
    for (CObject* victim : victims) {
        // Every occurrence leaves this list, but the object is deleted once;
        // an object listed twice in other is found here only the first time.
        // (Find goes through the list's index once the list is long.)
        bool found = false;
        // The search starts again after each removal, since the removed position can no longer be
        // used.
        for (POSITION at = Find(victim); at != nullptr; at = Find(victim)) {
            RemoveAt(at);
            found = true;
        }
        // An object that is not in this list is left alive, although it has been taken out of
        // other.
        if (!found) continue;
        CDrawObject* o = AsDrawObject(victim);
        o->m_pDocument = nullptr;
        delete o;
    }
}

void CDrawObjectList::DeleteAll()
{
    std::vector<CObject*> members;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) members.push_back(GetNext(pos));
    // The list is emptied before the first delete, so it never shows pointers to deleted objects.
    RemoveAll();
    std::unordered_set<const CObject*> deleted;
    for (CObject* member : members) {
        // insert reports false for a pointer seen before, which keeps an object listed twice from
        // being deleted twice.
        if (member == nullptr || !deleted.insert(member).second) continue;
        CDrawObject* o = AsDrawObject(member);
        // Without its document the destructor does not detach the object.
        o->m_pDocument = nullptr;
        delete o;
    }
}

// ---------------------------------------------------------------- conversion

void CDrawObjectList::ConvertShapesToCurves()
{
    CDrawObjectList replaced;
    std::vector<CDrawCurve*> curves;
    for (POSITION pos = GetTailPosition(); pos != nullptr;) {
        CDrawObject* o = GetPrevObject(pos);
        if (o == nullptr || !(o->IsKindOf(RUNTIME_CLASS(CDrawRect)) || IsKindOfNamed(o, "CDrawText"))) continue;
        CDrawCurve* curve = o->ConvertToCurve();
        // A shape that cannot be converted stays as it is.
        if (curve == nullptr) continue;
        replaced.AddTail(o);
        curves.push_back(curve);
    }
    // The shapes go only after the walk has ended and their curves exist. A list of rectangle R,
    // curve C and text T ends as C, curve of T, curve of R, so converted shapes lose their former
    // place among the others.
    DeleteObjects(&replaced);
    for (CDrawCurve* curve : curves) AddTail(curve);
}

BOOL CDrawObjectList::HasStraightLine() const
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CDrawObject* o = GetNextObject(pos);
        // The class test must come first, because the static_cast to CDrawCurve does no checking.
        if (o != nullptr && o->IsKindOf(RUNTIME_CLASS(CDrawCurve)) && static_cast<const CDrawCurve*>(o)->IsStraightLine())
            return TRUE;
    }
    return FALSE;
}

// Elements are appended without clearing shapes, so indexes match the members only if the vector
// comes in empty.
void CDrawObjectList::BuildGeoShapes(std::vector<CVantreliaGeoPolyPolyline*>& shapes) const
{
    for (POSITION pos = GetTailPosition(); pos != nullptr;) {
        const CDrawObject* o = GetPrevObject(pos);
        // An object without polylines still gets its (empty) element, so that
        // the elements keep matching the members.
        std::unique_ptr<CVantreliaGeoPolyPolyline> shape(
            o != nullptr && o->m_pPolylines != nullptr ? o->m_pPolylines->ToGeoPolyPolyline()
                                                      : new CVantreliaGeoPolyPolyline);
        shape->CalcBoundBox();
        shapes.push_back(shape.get());
        // Ownership is given up only after push_back has succeeded; if growing the vector throws,
        // the unique_ptr still frees the shape.
        shape.release();
    }
}

// ---------------------------------------------------------------- perforated cut lines

BOOL CDrawObject::IsRectCurveOrText() const
{
    return IsKindOf(RUNTIME_CLASS(CDrawCurve)) || IsKindOf(RUNTIME_CLASS(CDrawRect)) || IsKindOfNamed(this, "CDrawText");
}

void CDrawObject::SetPerforatedState(int state)
{
    // Values other than 0 and 1 fall through both tests, so the -1 or -2 from GetPerforatedState
    // can be passed back in without altering a flag.
    if (state == 0) m_bPerforated = 0;
    if (state == 1) m_bPerforated = 1;
}

void CDrawObjectList::SetPerforated(int state)
{
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        if (CDrawObject* o = GetNextObject(pos)) o->SetPerforatedState(state);
    }
}

int CDrawObjectList::GetPerforatedState() const
{
    bool any = false, on = false, off = false;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        const CDrawObject* o = GetNextObject(pos);
        // Other kinds of object are left out of the answer, although SetPerforated passes the
        // state to them as well.
        if (o == nullptr || !o->IsRectCurveOrText()) continue;
        any = true;
        (o->m_bPerforated ? on : off) = true;
    }
    if (!any) return -2;
    // Mixed is decided before the plain cases: two members on and one off give -1, not 1.
    if (on && off) return -1;
    return on ? 1 : 0;
}

// ---------------------------------------------------------------- curve merging

void CDrawObjectList::CloseAllCurves()
{
    // MergeCurves does not call this, so closing subpaths beforehand is a separate step for the
    // caller.
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CDrawObject* object = GetNextObject(pos);
        if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawCurve)))
            static_cast<CDrawCurve*>(object)->CloseAllSubpaths();
    }
}

BOOL CDrawObjectList::MergeCurves(CDrawDocument* document, BOOL keepInner, const CDrawObjectList* excluded,
                                  const CArray<CPoint>& crossings)
{
    if (IsEmpty() || document == nullptr) return TRUE;
    CWaitCursor wait;
    // A new curve at scale 1: its local units are document units.
    auto merged = std::make_unique<CDrawCurve>();
    // Both values are carried from one MergeCurveNear call to the next, and after the loop they
    // decide whether and where the remaining gap is closed.
    CPoint farEnd(0, 0);
    int joins = 0;
    CDrawObjectList taken;
    for (POSITION pos = GetHeadPosition(); pos != nullptr;) {
        CDrawObject* object = GetNextObject(pos);
        if (object == nullptr || !object->IsKindOf(RUNTIME_CLASS(CDrawCurve))) continue;
        // Excluded curves are neither merged nor deleted; they stay in the list ahead of the
        // result.
        if (excluded != nullptr && excluded->Contains(object)) continue;
        if (!merged->MergeCurveNear(object, farEnd, &joins)) {
            // Stopped early: nothing was taken from the list, and the caller
            // must not take the list for a merged one.
            taken.RemoveAll();
            return FALSE;
        }
        taken.AddTail(object);
    }
    if (GetCount() == 1 && excluded != nullptr && excluded->Contains(GetHeadObject())) {
        taken.RemoveAll();
        return FALSE;
    }
    merged->Update(0);
    if (merged->m_pPolylines == nullptr || merged->m_pPolylines->GetSize() == 0) {
        taken.RemoveAll();
        return FALSE;
    }
    // Set only once every failing return is behind, so an abandoned result is not tied to the
    // document here.
    merged->m_pDocument = document;
    // The originals are deleted at this point and not sooner, because each earlier FALSE promises
    // the caller an unchanged list.
    DeleteObjects(&taken);
    // Only a join leaves a far end to close; without one the start value
    // (0, 0) would snap whatever node lies at the origin.
    if (joins > 0) merged->SnapAtPoint(farEnd);
    // A single subpath has no other that could enclose it. The test follows the snap, so it sees
    // the subpaths as the closing step left them.
    if (merged->m_pPolylines->GetSize() > 1 && !keepInner) merged->RemoveEnclosedSubpaths(crossings);
    // release hands the curve over as a plain pointer; from here on its lifetime is up to the user
    // of the list.
    AddTail(merged.release());
    return TRUE;
}
