// The view's selection: which objects enter and leave it, with the rules for
// groups and texts laid on curves, and the repaint of what changed.
#include <algorithm>
#include <cstring>

#include "app/PropertyControllerLink.h"
#include "app/VantreliaView.h"
#include "drawing/DrawObject.h"

namespace {

// Walks the runtime class chain from the object's own class to its bases and compares names, so an
// object of a derived class matches too. A null object matches nothing.
bool IsKindOfName(const CObject* object, const char* name)
{
    if (object == nullptr) return false;
    for (const CRuntimeClass* cls = object->GetRuntimeClass(); cls != nullptr; cls = cls->m_pBaseClass) {
        if (std::strcmp(cls->m_lpszClassName, name) == 0) return true;
    }
    return false;
}

// Mode of a selection made of one loose object, or of one group without text on a curve.
constexpr int kModeSingle = 1;
constexpr int kModeMultiple = 3;
// SelectObject adds a group only when called with the object at this position, so passing every
// member in turn adds the group once.
constexpr int kGroupLast = 3;

}  // namespace

bool CVantreliaView::IsGroupFrame(const CDrawObject* object) { return IsKindOfName(object, "CDrawGroup"); }
bool CVantreliaView::IsPicture(const CDrawObject* object) { return IsKindOfName(object, "CDrawPicture"); }

// The kind test comes first: it rejects null, so GetCurve is reached only through a real text
// object.
bool CVantreliaView::IsTextOnCurve(CDrawObject* object)
{
    return IsKindOfName(object, "CDrawText") && object->GetCurve() != nullptr;
}

CDrawObjectList* CVantreliaView::GetSelection() { return nullptr; }

std::vector<CDrawObject*> CVantreliaView::GetPageObjects() const { return {}; }

// Searches the page, while FindGroupFrame searches the selection. Ids of zero or less mean
// ungrouped and find nothing.
CDrawObject* CVantreliaView::FindPageGroupFrame(int groupId) const
{
    if (groupId <= 0) return nullptr;
    for (CDrawObject* object : GetPageObjects()) {
        if (IsGroupFrame(object) && object->GetGroupId() == groupId) return object;
    }
    return nullptr;
}

// The frame carries the same id as its members but is left out, so callers that need it fetch it
// with FindPageGroupFrame. The object must not be null.
std::vector<CDrawObject*> CVantreliaView::GroupMembersOf(const CDrawObject* object) const
{
    std::vector<CDrawObject*> members;
    const int id = object->GetGroupId();
    // Without this test an ungrouped object would gather every other ungrouped object on the page.
    if (id == 0) return members;
    for (CDrawObject* candidate : GetPageObjects()) {
        if (!IsGroupFrame(candidate) && candidate->GetGroupId() == id) members.push_back(candidate);
    }
    return members;
}

CDrawObject* CVantreliaView::FindGroupFrame(int groupId)
{
    for (CDrawObject* object : m_selectionObjects) {
        if (IsGroupFrame(object) && object->GetGroupId() == groupId) return object;
    }
    return nullptr;
}

BOOL CVantreliaView::IsInSelection(const CDrawObject* object) const
{
    return std::find(m_selectionObjects.begin(), m_selectionObjects.end(), object) != m_selectionObjects.end();
}

// New entries go to the back, so the head is the object that has been selected longest.
CDrawObject* CVantreliaView::GetSelectionHead() const
{
    return m_selectionObjects.empty() ? nullptr : m_selectionObjects.front();
}

int CVantreliaView::GetSelectionCount() const { return static_cast<int>(m_selectionObjects.size()); }

// Returns a copy, so a caller can deselect objects while looping over it.
std::vector<CDrawObject*> CVantreliaView::GetSelectedObjects() const { return m_selectionObjects; }

// Takes out the list entry only. The object's own selected flag is untouched, so callers clear it
// with SetSelected(FALSE) as well.
void CVantreliaView::RemoveFromSelection(const CDrawObject* object)
{
    auto it = std::find(m_selectionObjects.begin(), m_selectionObjects.end(), object);
    if (it != m_selectionObjects.end()) m_selectionObjects.erase(it);
}

void CVantreliaView::InvalidateDocRect(const CRect& docRect)
{
    if (m_pViewHost == nullptr) return;
    CRect r = CSheetView::DocToClientRect(docRect);
    // IntersectRect below needs left before right and top before bottom, which the mapped
    // rectangle may not have.
    r.NormalizeRect();
    const CPoint scroll = GetScrollPosition();
    // Moves the rectangle to where it shows in the scrolled window: with a scroll of 100, a left
    // edge at 250 goes to 150, and the margin below takes it to 134.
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
    if (m_selectionObjects.empty()) return;
    CRect bounds(0x7FFFFFFF, 0x7FFFFFFF, static_cast<int>(0x80000000u), static_cast<int>(0x80000000u));
    // Grows one rectangle around every selected object. The start values are the extremes, so the
    // first object replaces all four.
    for (CDrawObject* object : m_selectionObjects) {
        const CRect r = object->GetBoundRect();
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    InvalidateDocRect(bounds);
}

// Adds a loose object on its own, or a whole group with its frame, and sets the mode of everything
// selected to fit. The controller is told even when a grouped object other than the last one added
// nothing.
void CVantreliaView::SelectObject(CDrawObject* object, BOOL invalidate)
{
    if (object == nullptr) return;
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
    // Taken before anything is added, since the mode depends on whether something was selected
    // already.
    const std::size_t before = m_selectionObjects.size();
    // Sets the mode even on an object that is already selected, but lists it only once.
    auto add = [this](CDrawObject* o, int mode) {
        o->SetSelectionMode(mode, o->GetEditMode());
        if (!IsInSelection(o)) {
            m_selectionObjects.push_back(o);
            o->SetSelected(TRUE);
        }
    };
    if (!grouped) {
        const int mode = before == 0 ? kModeSingle : kModeMultiple;
        if (before > 0) {
            // A second object turns the selection into a multiple one, so those already in it
            // change mode as well.
            for (CDrawObject* selected : m_selectionObjects) selected->SetSelectionMode(kModeMultiple, selected->GetEditMode());
        }
        object->SetSelectionMode(mode, object->GetEditMode());
        m_selectionObjects.push_back(object);
        object->SetSelected(TRUE);
    } else if (object->m_nGroupPosition == kGroupLast) {
        // A group with text on a curve gets the multiple mode even when it is the only thing
        // selected.
        const int mode = (before == 0 && !curveText) ? kModeSingle : kModeMultiple;
        for (CDrawObject* selected : m_selectionObjects) selected->SetSelectionMode(kModeMultiple, selected->GetEditMode());
        for (CDrawObject* member : members) add(member, mode);
        if (CDrawObject* frame = FindPageGroupFrame(object->GetGroupId())) add(frame, mode);
    }
    if (invalidate) InvalidateSelection();
    if (m_pController) m_pController->OnSelectionChanged();
}

void CVantreliaView::SelectObjects(const std::vector<CDrawObject*>& objects, BOOL invalidate)
{
    for (CDrawObject* object : objects) SelectObject(object, invalidate);
}

// Null clears the whole selection. A grouped object takes its group and frame along, and the modes
// of what remains are then worked out again.
void CVantreliaView::DeselectObject(CDrawObject* object, BOOL invalidate)
{
    if (object == nullptr) {
        // The repaint has to come before the list is cleared, because InvalidateSelection takes
        // its area from that list.
        if (invalidate) InvalidateSelection();
        for (CDrawObject* selected : m_selectionObjects) selected->SetSelected(FALSE);
        m_selectionObjects.clear();
        return;
    }
    if (!IsInSelection(object)) return;
    if (invalidate) InvalidateObject(object);
    if (object->GetGroupId() <= 0) {
        object->SetSelected(FALSE);
        RemoveFromSelection(object);
    } else {
        // A separate list of those leaving, so that removing entries from the selection does not
        // disturb the loop.
        std::vector<CDrawObject*> leaving = GroupMembersOf(object);
        if (CDrawObject* frame = FindPageGroupFrame(object->GetGroupId())) leaving.push_back(frame);
        // The object itself leaves even when the page no longer holds it.
        if (std::find(leaving.begin(), leaving.end(), object) == leaving.end()) leaving.push_back(object);
        for (CDrawObject* o : leaving) {
            o->SetSelected(FALSE);
            RemoveFromSelection(o);
        }
    }
    // One loose object left over goes back to the single mode. Its repaint does not depend on the
    // invalidate argument.
    if (m_selectionObjects.size() == 1) {
        CDrawObject* last = m_selectionObjects.front();
        if (!IsGroupFrame(last)) {
            last->SetSelectionMode(kModeSingle, last->GetEditMode());
            InvalidateObject(last);
        }
    } else if (m_selectionObjects.size() >= 2) {
        const int g = m_selectionObjects.front()->GetGroupId();
        // What remains may be exactly one group. With a group of three, its frame and a loose
        // object selected, deselecting the loose one leaves four entries with one id, and they
        // return to the single mode unless a text lies on a curve.
        const bool oneGroup = g != 0 && std::all_of(m_selectionObjects.begin(), m_selectionObjects.end(),
                                                    [g](CDrawObject* o) { return o->GetGroupId() == g; });
        const bool curveText = std::any_of(m_selectionObjects.begin(), m_selectionObjects.end(),
                                           [](CDrawObject* o) { return IsTextOnCurve(o); });
        if (oneGroup && !curveText) {
            for (CDrawObject* o : m_selectionObjects) o->SetSelectionMode(kModeSingle, o->GetEditMode());
            InvalidateAll(true);
        }
    }
}

// Unlike DeselectObject, this takes out just the one object: its group stays, nothing is repainted
// and the modes are not worked out again.
void CVantreliaView::DropFromSelection(CDrawObject* object)
{
    if (object == nullptr || !IsInSelection(object)) return;
    object->SetSelected(FALSE);
    RemoveFromSelection(object);
}

void CVantreliaView::SelectInRect(const CRect& rect)
{
    // Without Ctrl an object must pass IsInsideRect; with Ctrl it is enough that its bounds touch
    // the rectangle.
    const bool ctrl = m_pViewHost != nullptr && m_pViewHost->IsKeyDown(VK_CONTROL);
    CDrawObject* lastAdded = nullptr;
    for (CDrawObject* object : GetPageObjects()) {
        // Frames are skipped because their groups are reached through the members.
        if (IsGroupFrame(object)) continue;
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
                m_selectionObjects.push_back(object);
                lastAdded = object;
            }
            continue;
        }
        // A group is judged by its frame alone, so it enters as a whole or not at all.
        CDrawObject* frame = FindPageGroupFrame(object->GetGroupId());
        if (frame == nullptr) continue;
        bool qualifies = false;
        if (!ctrl) {
            qualifies = frame->IsInsideRect(rect) != 0;
        } else {
            CRect common;
            qualifies = common.IntersectRect(frame->m_rcPolyBounds, rect);
        }
        // Once the first member has brought in the group, the later members are found selected and
        // do not add it again.
        if (qualifies && !IsInSelection(object)) {
            SelectObjects(GroupMembersOf(object), FALSE);
        }
    }
    // Loose objects were listed without a mode, so it is set here for the whole selection. If only
    // groups were caught, the modes given by SelectObject stand.
    if (lastAdded != nullptr) {
        const int mode = (m_selectionObjects.size() == 1 && m_selectionObjects.front() == lastAdded) ? kModeSingle
                                                                                                      : kModeMultiple;
        for (CDrawObject* o : m_selectionObjects) o->SetSelectionMode(mode, o->GetEditMode());
    }
}

// The picture test comes first, so a perforated picture follows the image switch. Only the flag
// changes here; DropHiddenFromSelection reads it to take hidden objects out of the selection.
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
    // Collected first and removed afterwards, because erasing from the vector inside the loop
    // would invalidate its iterators.
    std::vector<CDrawObject*> hidden;
    for (CDrawObject* object : m_selectionObjects) {
        if (!object->m_bOutputEnabled) {
            object->SetSelected(FALSE);
            InvalidateObject(object);
            hidden.push_back(object);
        }
    }
    for (CDrawObject* object : hidden) RemoveFromSelection(object);
}
