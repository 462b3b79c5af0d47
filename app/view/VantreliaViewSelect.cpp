// The view's selection: which objects enter and leave it, with the rules for
// groups and texts laid on curves, and the repaint of what changed.
#include <algorithm>
#include <memory>

#include "app/shell/CommandStates.h"
#include "app/view/PropertyControllerLink.h"
#include "app/document/VantreliaDoc.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawText.h"

namespace {

constexpr int kModeSingle = 1;
constexpr int kModeMultiple = 3;
constexpr int kGroupLast = 3;

// Calls f for every object of the list, head first. The list may not change
// while it runs.
template <typename F>
void ForEach(const CDrawObjectList& list, F f)
{
    POSITION pos = list.GetHeadPosition();
    while (pos != nullptr) f(list.GetNextObject(pos));
}

void SetMode(CDrawObject* object, int mode) { CVantreliaView::GiveSelectionMode(object, mode); }

// An object leaves the selection. A text is typed into only while it is
// selected: it lets go of its caret too.
void Unselect(CDrawObject* object)
{
    object->SetSelected(FALSE);
    if (object->GetEditMode() == kTextEditTyping) object->SetSelectionMode(object->m_nSelectionMode, 0);
}

}  // namespace

void CVantreliaView::GiveSelectionMode(CDrawObject* object, int mode)
{
    const int edit = object->GetEditMode();
    object->SetSelectionMode(mode, edit == kTextEditTyping ? 0 : edit);
}

bool CVantreliaView::IsGroupFrame(const CDrawObject* object)
{
    return object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawGroup));
}

// Asked of every object at every paint: the object's own answer, which the
// picture class gives, instead of a search of its class names.
bool CVantreliaView::IsPicture(const CDrawObject* object) { return object != nullptr && object->IsPicture(); }

bool CVantreliaView::IsTextOnCurve(CDrawObject* object)
{
    return IsKindOfNamed(object, "CDrawText") && object->GetCurve() != nullptr;
}

CDrawObjectList* CVantreliaView::GetSelection() { return &m_selection; }

CDrawPage* CVantreliaView::GetCurrentPage() const
{
    return m_pDocument != nullptr ? m_pDocument->GetCurrentPage() : nullptr;
}

std::vector<CDrawObject*> CVantreliaView::GetPageObjects() const
{
    std::vector<CDrawObject*> objects;
    if (const CDrawPage* page = GetCurrentPage()) ForEach(page->m_objects, [&](CDrawObject* o) { objects.push_back(o); });
    return objects;
}

namespace {
// The page's objects as a list, for the list's group look-ups.
std::unique_ptr<CDrawObjectList> AsList(const std::vector<CDrawObject*>& objects)
{
    auto list = std::make_unique<CDrawObjectList>();
    for (CDrawObject* o : objects) list->AddTail(o);
    return list;
}
}  // namespace

CDrawObject* CVantreliaView::FindPageGroupFrame(int groupId) const
{
    if (groupId <= 0) return nullptr;
    return AsList(GetPageObjects())->FindGroup(groupId);
}

std::vector<CDrawObject*> CVantreliaView::GroupMembersOf(const CDrawObject* object) const
{
    std::vector<CDrawObject*> members;
    std::unique_ptr<CDrawObjectList> found(CollectGroupMembers(*AsList(GetPageObjects()), object->GetGroupId()));
    if (found) ForEach(*found, [&](CDrawObject* o) { members.push_back(o); });
    return members;
}

CArray<CPoint> CVantreliaView::GetConnectPoints() const
{
    CArray<CPoint> points;
    for (const CPoint& p : m_connectPoints) points.Add(p);
    return points;
}

void CVantreliaView::ResetConnectPoints()
{
    m_connectPoints.assign(2, CPoint(-1, -1));
}

COLORREF CVantreliaView::GetCutColor(int index) const
{
    return index >= 0 && index < static_cast<int>(m_outputColors.size()) ? m_outputColors[index].m_color : 0;
}

bool CVantreliaView::GetCutColorPerforated(int index) const
{
    return index >= 0 && index < static_cast<int>(m_outputColors.size()) && m_outputColors[index].m_bPerforated;
}

int CVantreliaView::GetCutPageHeight() const
{
    if (const CVantreliaDoc* doc = dynamic_cast<const CVantreliaDoc*>(m_pDocument)) return doc->GetPageSize().cy;
    const CDrawPage* page = GetCurrentPage();
    return page != nullptr ? page->m_size.cy : 0;
}

void CVantreliaView::SelectionChanging()
{
    CommandStatesChanged();
    // Only SelectObject tells the controller itself; objects leaving the
    // selection (often one by one, as the document removes them) are
    // caught up with once.
    if (m_pController) m_pController->OnObjectsChanged();
}

BOOL CVantreliaView::IsInSelection(const CDrawObject* object) const { return m_selection.Contains(object); }

CDrawObject* CVantreliaView::GetSelectionHead() const { return m_selection.GetHeadObject(); }

int CVantreliaView::GetSelectionCount() const { return m_selection.GetCount(); }

std::vector<CDrawObject*> CVantreliaView::GetSelectedObjects() const
{
    std::vector<CDrawObject*> objects;
    ForEach(m_selection, [&](CDrawObject* o) { objects.push_back(o); });
    return objects;
}

void CVantreliaView::RemoveFromSelection(const CDrawObject* object)
{
    SelectionChanging();
    if (POSITION pos = m_selection.FindObject(object)) m_selection.RemoveAt(pos);
}

void CVantreliaView::InvalidateDocRect(const CRect& docRect)
{
    if (m_pViewHost == nullptr) return;
    CRect r = CSheetView::DocToClientRect(docRect);
    r.NormalizeRect();
    const CPoint scroll = GetScrollPosition();
    r.OffsetRect(-scroll.x, -scroll.y);
    r.InflateRect(16, 16);
    const CSize client = m_pViewHost->GetClientSize();
    CRect visible;
    if (!visible.IntersectRect(r, CRect(0, 0, client.cx, client.cy))) return;
    m_pViewHost->InvalidateRect(visible, true);
}

void CVantreliaView::InvalidateObject(CDrawObject* object)
{
    if (object != nullptr) InvalidateDocRect(object->GetBoundRect());
}

void CVantreliaView::InvalidateSelection()
{
    // An empty selection keeps the inverted start rectangle, which maps to
    // nothing visible.
    if (m_selection.IsEmpty()) return;
    CRect bounds(0x7FFFFFFF, 0x7FFFFFFF, static_cast<int>(0x80000000u), static_cast<int>(0x80000000u));
    ForEach(m_selection, [&](CDrawObject* object) {
        const CRect r = object->GetBoundRect();
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    });
    InvalidateDocRect(bounds);
}

void CVantreliaView::SelectObject(CDrawObject* object, BOOL invalidate)
{
    if (object == nullptr) return;
    SelectionChanging();
    const bool grouped = object->GetGroupId() > 0;
    std::vector<CDrawObject*> members;
    bool curveText = false;
    if (grouped) {
        members = GroupMembersOf(object);
        // A grouped object whose group has no members on the page selects
        // nothing and tells nobody.
        if (members.empty()) return;
        curveText = std::any_of(members.begin(), members.end(), [](CDrawObject* m) { return IsTextOnCurve(m); });
    }
    const int before = m_selection.GetCount();
    auto add = [this](CDrawObject* o, int mode) {
        SetMode(o, mode);
        if (!IsInSelection(o)) {
            m_selection.AddTail(o);
            o->SetSelected(TRUE);
        }
    };
    if (!grouped) {
        if (before > 0) ForEach(m_selection, [](CDrawObject* o) { SetMode(o, kModeMultiple); });
        SetMode(object, before == 0 ? kModeSingle : kModeMultiple);
        // A second entry for one object would outlive the first when the
        // object leaves the selection and dangle once the object is deleted.
        if (!IsInSelection(object)) m_selection.AddTail(object);
        object->SetSelected(TRUE);
    } else if (object->m_nGroupPosition == kGroupLast) {
        const int mode = (before == 0 && !curveText) ? kModeSingle : kModeMultiple;
        ForEach(m_selection, [](CDrawObject* o) { SetMode(o, kModeMultiple); });
        for (CDrawObject* member : members) add(member, mode);
        if (CDrawObject* frame = FindPageGroupFrame(object->GetGroupId())) add(frame, mode);
    }
    if (invalidate) InvalidateSelection();
    if (m_pController && m_nQuietSelection == 0) m_pController->OnSelectionChanged();
}

void CVantreliaView::SelectObjects(const CDrawObjectList* objects, BOOL invalidate)
{
    if (objects == nullptr) return;
    // Selecting may not change the list it walks, but walk a copy anyway:
    // the list may be the page's own.
    std::vector<CDrawObject*> copy;
    ForEach(*objects, [&](CDrawObject* o) { copy.push_back(o); });
    SelectObjects(copy, invalidate);
}

void CVantreliaView::SelectObjects(const std::vector<CDrawObject*>& objects, BOOL invalidate)
{
    if (objects.empty()) return;
    const bool loose = std::all_of(objects.begin(), objects.end(), [](const CDrawObject* o) {
        return o != nullptr && o->GetGroupId() <= 0 && !IsGroupFrame(o);
    });
    if (loose && m_selection.IsEmpty()) {
        // Ungrouped objects onto an empty selection end as selecting them
        // one by one leaves them (mode 1 for a single call, mode 3 for all
        // after more), without walking the whole selection at every object
        // to turn its modes to 3 again: an import of many objects stays
        // linear.
        CommandStatesChanged();
        const int mode = objects.size() == 1 ? kModeSingle : kModeMultiple;
        for (CDrawObject* object : objects) {
            if (IsInSelection(object)) continue;
            SetMode(object, mode);
            m_selection.AddTail(object);
            object->SetSelected(TRUE);
        }
    } else {
        CQuietSelection quiet(*this);
        for (CDrawObject* object : objects) SelectObject(object, FALSE);
    }
    // The selection only grew: its bounds now hold every area that each
    // step would have repainted.
    if (invalidate) InvalidateSelection();
    if (m_pController) m_pController->OnSelectionChanged();
}

void CVantreliaView::DeselectObject(CDrawObject* object, BOOL invalidate)
{
    SelectionChanging();
    if (object == nullptr) {
        if (invalidate) InvalidateSelection();
        ForEach(m_selection, [](CDrawObject* o) { Unselect(o); });
        m_selection.RemoveAll();
        return;
    }
    if (!IsInSelection(object)) return;
    if (invalidate) InvalidateObject(object);
    if (object->GetGroupId() <= 0) {
        Unselect(object);
        RemoveFromSelection(object);
    } else {
        std::vector<CDrawObject*> leaving = GroupMembersOf(object);
        if (CDrawObject* frame = FindPageGroupFrame(object->GetGroupId())) leaving.push_back(frame);
        // The object itself leaves even when the page no longer holds it.
        if (std::find(leaving.begin(), leaving.end(), object) == leaving.end()) leaving.push_back(object);
        for (CDrawObject* o : leaving) {
            Unselect(o);
            RemoveFromSelection(o);
        }
    }
    const std::vector<CDrawObject*> left = GetSelectedObjects();
    if (left.size() == 1) {
        if (!IsGroupFrame(left.front())) {
            SetMode(left.front(), kModeSingle);
            InvalidateObject(left.front());
        }
    } else if (left.size() >= 2) {
        const int g = left.front()->GetGroupId();
        const bool oneGroup =
            g != 0 && std::all_of(left.begin(), left.end(), [g](CDrawObject* o) { return o->GetGroupId() == g; });
        const bool curveText = std::any_of(left.begin(), left.end(), [](CDrawObject* o) { return IsTextOnCurve(o); });
        if (oneGroup && !curveText) {
            for (CDrawObject* o : left) SetMode(o, kModeSingle);
            InvalidateAll(true);
        }
    }
}

void CVantreliaView::DropFromSelection(CDrawObject* object)
{
    if (object == nullptr || !IsInSelection(object)) return;
    Unselect(object);
    RemoveFromSelection(object);
}

void CVantreliaView::SelectInRect(const CRect& rect)
{
    SelectionChanging();
    const bool ctrl = m_pViewHost != nullptr && m_pViewHost->IsKeyDown(VK_CONTROL);
    CDrawObject* lastAdded = nullptr;
    for (CDrawObject* object : GetPageObjects()) {
        if (object->GetGroupId() <= 0) {
            bool qualifies = false;
            if (!ctrl) {
                qualifies = object->IsInsideRect(rect) != 0;
            } else {
                CRect common;
                qualifies = common.IntersectRect(object->GetBoundRect(), rect);
            }
            if (qualifies && !IsInSelection(object) && object->m_bOutputEnabled) {
                object->SetSelected(TRUE);
                m_selection.AddTail(object);
                lastAdded = object;
            }
            continue;
        }
        CDrawObject* frame = FindPageGroupFrame(object->GetGroupId());
        if (frame == nullptr) continue;
        bool qualifies = false;
        if (!ctrl) {
            qualifies = frame->IsInsideRect(rect) != 0;
        } else {
            CRect common;
            qualifies = common.IntersectRect(frame->m_rcPolyBounds, rect);
        }
        if (qualifies && !IsInSelection(object)) SelectObjects(static_cast<CDrawGroup*>(frame)->m_pMembers, FALSE);
    }
    if (lastAdded != nullptr) {
        const int mode =
            (m_selection.GetCount() == 1 && m_selection.GetHeadObject() == lastAdded) ? kModeSingle : kModeMultiple;
        ForEach(m_selection, [mode](CDrawObject* o) { SetMode(o, mode); });
    }
}

void CVantreliaView::ApplyVisibility()
{
    for (CDrawObject* object : GetPageObjects()) {
        BOOL shown;
        if (IsPicture(object)) shown = m_bShowImage;
        else if (object->m_bPerforated) shown = m_bShowPerforated;
        else shown = m_bShowCutLines;
        object->m_bOutputEnabled = shown ? 1 : 0;
    }
}

void CVantreliaView::DropHiddenFromSelection()
{
    std::vector<CDrawObject*> hidden;
    ForEach(m_selection, [&](CDrawObject* object) {
        if (!object->m_bOutputEnabled) {
            Unselect(object);
            InvalidateObject(object);
            hidden.push_back(object);
        }
    });
    for (CDrawObject* object : hidden) RemoveFromSelection(object);
}
