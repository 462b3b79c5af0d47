/*
 * Links the property panes to the selected drawing objects: it picks one current object to stand
 * for the selection, answers the panes' queries and carries out their edits. A single object
 * stands for itself, a whole group is represented by its frame object, and any other mixture by
 * m_pSelectionFrame, a private rectangle fitted around the selection. Edits of document objects
 * are generally enclosed in a begin and end call on the document, with the view invalidated before
 * and after the change. While m_bBehind is set the current object may be stale, and CatchUp or
 * UpdatePanes picks it again.
 */
#include "app/properties/PropertyController.h"

#include <cmath>
#include <cstdint>

#include "app/view/VantreliaView.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "platform/MathUtil.h"

namespace {

// A null list gives an empty vector. The list's order is kept, which FitSelectionFrame relies on
// when it compares two selections.
std::vector<CDrawObject*> ObjectsOf(const CDrawObjectList* list)
{
    std::vector<CDrawObject*> objects;
    if (list == nullptr) return objects;
    for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) objects.push_back(list->GetNextObject(pos));
    return objects;
}

// Rectangles with corners: plain, shaped corners and the two cornered forms.
bool HasCornerRadius(const CDrawRect* rect)
{
    return rect->m_nKind == 0 || rect->m_nKind == 1 || rect->m_nKind == 4 || rect->m_nKind == 5;
}

// Moves the object by a distance that may not fit 32 bits (an object far
// out, brought back to a position typed into the pane): in steps the object
// accepts, until it is there or refuses to go further.
void MoveFar(CDrawObject* object, std::int64_t dx, std::int64_t dy)
{
    while (dx != 0 || dy != 0) {
        CSize applied;
        // MoveBy reports the distance it really applied, and only that is subtracted. If each step
        // is accepted in full, 5000000000 goes as 2147483647, again 2147483647, and then
        // 705032706.
        object->MoveBy(applied, ClampToInt32(dx), ClampToInt32(dy));
        // An object that no longer moves would otherwise keep the loop running without end.
        if (applied == CSize(0, 0)) return;
        dx -= applied.cx;
        dy -= applied.cy;
    }
}

// Rounds half up, as the corner radius fields want it.
int RoundHalfUp(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

// The selection frame lives as long as the controller, so m_pCurrent can point to it, and its
// address tells it apart from the document's own objects.
CPropertyController::CPropertyController() : m_pSelectionFrame(std::make_unique<CDrawRect>()) {}

CPropertyController::~CPropertyController() = default;

void CPropertyController::SetView(CVantreliaView* view)
{
    m_pView = view;
    m_pSelection = view != nullptr ? view->GetSelection() : nullptr;
    // Without a view the current object goes too, so IsReady turns false. For a new view, picking
    // one is left to OnSelectionChanged.
    if (view == nullptr) m_pCurrent = nullptr;
}

int CPropertyController::GetSelectionCount() const { return m_pSelection != nullptr ? m_pSelection->GetCount() : 0; }

void CPropertyController::RemovePane(IPropertyPane* pane)
{
    std::erase(m_panes, pane);
}

bool CPropertyController::IsReady() const
{
    // The common guard of queries and edits. The view is not part of it, so edits that repaint
    // test m_pView separately.
    return m_pCurrent != nullptr && GetSelectionCount() > 0 && m_pDocument != nullptr;
}

bool CPropertyController::CanPickCurrent() const
{
    // Unlike IsReady this asks for no current object, because it guards the step that picks one.
    return m_pView != nullptr && m_pView->GetSelection() != nullptr && m_pDocument != nullptr;
}

bool CPropertyController::IsSingle() const { return GetSelectionCount() == 1; }

CDrawText* CPropertyController::CurrentText() const
{
    return IsReady() ? dynamic_cast<CDrawText*>(m_pCurrent) : nullptr;
}

CDrawRect* CPropertyController::SingleRect() const
{
    // The test for a single object matters: for a mixed selection the current object is the
    // selection frame, itself a CDrawRect, and an edit would change that frame instead of a drawn
    // rectangle.
    return IsReady() && IsSingle() ? dynamic_cast<CDrawRect*>(m_pCurrent) : nullptr;
}

bool CPropertyController::IsCurrentAGroupFrame() const
{
    // The address test comes first so that the private selection frame never counts as a group's
    // frame, whatever IsGroupFrame says of it.
    return m_pCurrent != nullptr && m_pCurrent != m_pSelectionFrame.get() && CVantreliaView::IsGroupFrame(m_pCurrent);
}

// ------------------------------------------------------------------ refreshing

void CPropertyController::OnSelectionChanged()
{
    // With nothing to pick from, the flag is cleared and the panes are not refreshed.
    if (!CanPickCurrent()) {
        m_bBehind = false;
        return;
    }
    m_pSelection = m_pView->GetSelection();
    const std::vector<CDrawObject*> objects = ObjectsOf(m_pSelection);
    if (objects.size() == 1) {
        m_pCurrent = objects.front();
    } else if (objects.empty()) {
        m_pCurrent = nullptr;
    } else {
        CDrawObject* frame = nullptr;
        int groupId = 0;
        int others = 0;
        int inGroup = 0;
        for (CDrawObject* object : objects) {
            // A frame is remembered but not counted, since the comparison below is about the
            // members only.
            if (CVantreliaView::IsGroupFrame(object)) {
                frame = object;
                continue;
            }
            ++others;
            // The first group number found is the one the others are measured against. Objects
            // without a group before it were counted in others but not in inGroup, so they still
            // spoil the match.
            if (groupId == 0 && object->GetGroupId() != 0) groupId = object->GetGroupId();
            if (groupId != 0 && object->GetGroupId() == groupId) ++inGroup;
        }
        // Three members of group 7 with their frame give 3 and 3, and the frame becomes current.
        // One ungrouped object more gives 3 against 4, and the selection frame is used.
        if (groupId != 0 && inGroup == others) {
            m_pCurrent = frame;
        } else {
            // The group is needed only for its bounding rectangle and is gone at the end of this
            // block.
            std::unique_ptr<CDrawGroup> group = MakeTemporaryGroup();
            FitSelectionFrame(*group);
            m_pCurrent = m_pSelectionFrame.get();
        }
    }
    // What picking the current object did itself (a temporary group over the
    // selection comes and goes) is no news.
    m_bBehind = false;
    // The flag must be down by now: UpdatePanes calls this method while it is up, and the two
    // would call each other without end.
    UpdatePanes();
}

void CPropertyController::CatchUp()
{
    if (m_bBehind) OnSelectionChanged();
}

void CPropertyController::UpdatePanes()
{
    // The current object may have left the selection since it was picked:
    // the panes never show one the selection no longer holds.
    if (m_bBehind && CanPickCurrent()) {
        // That call clears the flag and ends in UpdatePanes itself, so the panes have been
        // refreshed when it returns.
        OnSelectionChanged();
        return;
    }
    // A pane's refresh may not add or drop panes; walk a copy all the same.
    const std::vector<IPropertyPane*> panes = m_panes;
    for (IPropertyPane* pane : panes) pane->Update();
}

void CPropertyController::SetUnit(BOOL inch)
{
    for (IPropertyPane* pane : m_panes) {
        const PropertyPaneRole role = pane->GetRole();
        if (role == PropertyPaneRole::Links || role == PropertyPaneRole::LineStyle) continue;
        pane->SetUnit(inch);
    }
}

void CPropertyController::ShowPanes(int flag)
{
    bool hasText = false;
    bool hasPicture = false;
    for (CDrawObject* object : ObjectsOf(m_pSelection)) {
        if (dynamic_cast<CDrawText*>(object) != nullptr) hasText = true;
        if (object->IsPicture()) hasPicture = true;
    }
    PropertyPaneRole activate = PropertyPaneRole::Size;
    bool activateAny = true;
    // With flag 1 the Format pane is activated if a text is selected, and no pane otherwise. Any
    // other flag activates the Size pane.
    if (hasText)
        activate = flag == 1 ? PropertyPaneRole::Format : PropertyPaneRole::Size;
    else if (flag == 1)
        activateAny = false;

    for (IPropertyPane* pane : m_panes) {
        const PropertyPaneRole role = pane->GetRole();
        // A pane that does not suit the selection is passed over, not hidden; if it is visible it
        // stays so.
        if (role == PropertyPaneRole::Format && !hasText) continue;
        if (role == PropertyPaneRole::Links && !hasPicture) continue;
        // Only a picture selected alone leaves this pane out; a picture among other objects does
        // not.
        if (role == PropertyPaneRole::LineStyle && IsSingle() && hasPicture) continue;
        if (activateAny && role == activate)
            pane->ShowPane(true);
        else if (!pane->IsPaneVisible())
            pane->ShowPane(false);
    }
}

// --------------------------------------------------------------------- queries

int CPropertyController::GetRotation() const
{
    if (!IsReady()) return 0;
    int rotation = 0;
    // A mixed selection has no common angle and reports 0; a single object or a group's frame
    // reports its own.
    if (IsSingle() || IsCurrentAGroupFrame()) m_pCurrent->GetProperties(nullptr, &rotation, nullptr, nullptr, nullptr);
    return rotation;
}

BOOL CPropertyController::GetReferencePosition(CPoint* point) const
{
    if (point == nullptr) return FALSE;
    *point = CPoint(0, 0);
    // An empty selection still counts as success, with the point at 0, 0. FALSE is kept for a null
    // pointer.
    if (m_pCurrent == nullptr || GetSelectionCount() == 0) return TRUE;
    *point = GetRectReferencePoint(m_pCurrent->m_rcPolyBounds, m_pCurrent->GetReferencePoint());
    return TRUE;
}

void CPropertyController::GetCornerRadius(CPoint* radius) const
{
    if (radius == nullptr) return;
    *radius = CPoint(0, 0);
    const CDrawRect* rect = SingleRect();
    // Everything but a single rectangle of a kind with corners leaves the radius at 0, 0.
    if (rect != nullptr && HasCornerRadius(rect)) rect->GetCornerRadius(*radius);
}

CBoldTTFont* CPropertyController::GetTextFont() const
{
    const CDrawText* text = CurrentText();
    return text != nullptr ? text->GetFont() : nullptr;
}

int CPropertyController::GetBoldAmount() const
{
    const CDrawText* text = CurrentText();
    return text != nullptr ? text->m_nBoldAmount : 0;
}

// Each output may be null. One picture in the selection makes the answer FALSE and leaves the
// outputs untouched.
BOOL CPropertyController::GetLineState(COLORREF* color, int* colorState, int* perforatedState) const
{
    if (!IsReady()) return FALSE;
    const std::vector<CDrawObject*> objects = ObjectsOf(m_pSelection);
    for (const CDrawObject* object : objects) {
        if (object->IsPicture()) return FALSE;
    }
    bool sameColor = true;
    int perforated = 0;
    for (const CDrawObject* object : objects) {
        // Reading the first object is possible because IsReady has already required a selection
        // that is not empty.
        if (object->m_crColor != objects.front()->m_crColor) sameColor = false;
        if (object->m_bPerforated != 0) ++perforated;
    }
    if (color != nullptr) *color = sameColor ? objects.front()->m_crColor : static_cast<COLORREF>(-1);
    if (colorState != nullptr) *colorState = sameColor ? 2 : 1;
    // Of three objects, none perforated gives 0, all three give 1, and one or two give -1.
    if (perforatedState != nullptr) {
        *perforatedState = perforated == 0 ? 0 : perforated == static_cast<int>(objects.size()) ? 1 : -1;
    }
    return TRUE;
}

std::string CPropertyController::GetPicturePath() const
{
    if (!IsReady() || !IsSingle()) return {};
    const auto* picture = dynamic_cast<const CDrawPicture*>(m_pCurrent);
    return picture != nullptr ? picture->GetPath() : std::string();
}

CBoldTTFont* CPropertyController::GetDocumentFont(const std::string& face, UINT flags) const
{
    return m_pDocument != nullptr ? m_pDocument->GetFont(face, flags) : nullptr;
}

CPoint CPropertyController::GetRectReferencePoint(const CRect& rect, int index)
{
    // A throwaway rectangle works out the point, so an index means the same here as for the
    // handles of a drawn rectangle.
    CDrawRect shape(rect, 0);
    shape.Update(0);
    shape.SetSelectionMode(1, 0);
    CPoint point;
    shape.GetHandlePoint(point, index);
    return point;
}

// ----------------------------------------------------------------------- edits

void CPropertyController::BeginEdit(CDrawObject* object, bool invalidate)
{
    // Invalidated before the change, while the object still covers its old place; EndEdit does the
    // same for the new one. Both calls must get the same object and the same flag.
    if (invalidate) m_pView->InvalidateSelection();
    m_pDocument->BeginModify(object);
}

void CPropertyController::EndEdit(CDrawObject* object, bool invalidate)
{
    m_pDocument->EndModify(object);
    if (invalidate) m_pView->InvalidateSelection();
}

std::unique_ptr<CDrawGroup> CPropertyController::MakeTemporaryGroup() const
{
    // The group is built over m_pSelection as it stands, so that pointer has to be current. The
    // caller owns the group.
    return std::make_unique<CDrawGroup>(m_pSelection, m_pDocument, TRUE);
}

void CPropertyController::FitSelectionFrame(const CDrawGroup& group)
{
    // The frame is rebuilt after every change; the reference point chosen
    // for these objects stays, a new selection starts from the centre.
    const std::vector<CDrawObject*> objects = ObjectsOf(m_pSelection);
    // Read before CopyFrom overwrites the frame. The same objects in the same order keep their
    // reference point; anything else yields -1, which the test below ignores.
    const int reference = objects == m_frameObjects ? m_pSelectionFrame->GetReferencePoint() : -1;
    CDrawRect frame(group.GetBoundRect(), 0);
    frame.Update(0);
    m_pSelectionFrame->CopyFrom(&frame);
    // Set after CopyFrom, so that the values of the local rectangle cannot replace them.
    m_pSelectionFrame->m_pDocument = m_pDocument;
    m_pSelectionFrame->m_bKeepProportions = TRUE;
    if (reference > 0) m_pSelectionFrame->SetReferencePoint(reference);
    m_frameObjects = objects;
}

void CPropertyController::RelayoutText()
{
    // Does nothing for other objects, so the size, rotation and slant edits can call it without
    // asking for the type.
    auto* text = dynamic_cast<CDrawText*>(m_pCurrent);
    if (text == nullptr || m_pView == nullptr) return;
    m_pView->InvalidateSelection();
    // The first invalidation covered the old extent of the text; a second one is needed only when
    // Layout returns true.
    if (text->Layout(0)) m_pView->InvalidateSelection();
}

void CPropertyController::SetSize(int width, int height)
{
    if (!IsReady() || m_pView == nullptr) return;
    const CSize size(width, height);
    if (IsSingle()) {
        BeginEdit(m_pCurrent);
        m_pCurrent->SetProperties(&size, nullptr, nullptr, nullptr, nullptr);
        EndEdit(m_pCurrent);
        RelayoutText();
        return;
    }
    m_pView->InvalidateSelection();
    // Several objects are resized through a group laid over them for this one step. The frame is
    // then fitted with a second group, built from the objects at their new size.
    std::unique_ptr<CDrawGroup> group = MakeTemporaryGroup();
    group->SetFrameSize(width, height);
    // The pane reads the new size back from the selection frame.
    if (m_pCurrent == m_pSelectionFrame.get()) FitSelectionFrame(*MakeTemporaryGroup());
    m_pView->InvalidateSelection();
}

void CPropertyController::SetKeepAspect(BOOL keep)
{
    if (!IsReady() || !IsSingle() || m_pView == nullptr) return;
    BeginEdit(m_pCurrent);
    m_pCurrent->m_bKeepProportions = keep;
    EndEdit(m_pCurrent);
}

void CPropertyController::SetRotation(int degrees)
{
    if (!IsReady() || m_pView == nullptr) return;
    if (IsSingle()) {
        BeginEdit(m_pCurrent);
        m_pCurrent->SetProperties(nullptr, &degrees, nullptr, nullptr, nullptr);
        EndEdit(m_pCurrent);
        RelayoutText();
        return;
    }
    m_pView->InvalidateSelection();
    std::unique_ptr<CDrawGroup> group = MakeTemporaryGroup();
    group->SetFrameRotation(degrees);
    // Turning the objects changes the rectangle around them, so the selection frame takes the
    // group's new bounds.
    CDrawRect frame(group->GetBoundRect(), 0);
    frame.Update(0);
    m_pSelectionFrame->CopyFrom(&frame);
    m_pView->InvalidateSelection();
}

void CPropertyController::SetSlant(int degrees)
{
    if (!IsReady() || !IsSingle() || m_pView == nullptr) return;
    BeginEdit(m_pCurrent);
    m_pCurrent->SetProperties(nullptr, nullptr, &degrees, nullptr, nullptr);
    EndEdit(m_pCurrent);
    RelayoutText();
}

void CPropertyController::SetRoundCorners(BOOL round, CDrawRect* preview)
{
    CDrawRect* rect = SingleRect();
    if (rect == nullptr || m_pView == nullptr) return;
    const int kind = round ? kRectShapedCorners : kRectPlain;
    BeginEdit(rect);
    rect->m_nKind = kind;
    // Gives up a radius set through SetCornerRadius, which turns this flag off.
    rect->m_bAutoRadius = TRUE;
    // Replaces a slider position that SetCornerShape may have stored here. Update follows once all
    // the fields are set.
    rect->m_nCount = -1;
    rect->Update(0);
    EndEdit(rect);
    // The preview belongs to the caller and gets the same shape, but is not part of the document's
    // modification.
    if (preview != nullptr) {
        preview->m_nKind = kind;
        preview->m_nCount = -1;
        preview->Update(0);
    }
}

void CPropertyController::SetCornerShape(int scrollCode, int position, CDrawRect* preview)
{
    CDrawRect* rect = SingleRect();
    if (rect == nullptr || m_pView == nullptr) return;
    if (scrollCode != kEndScroll) {
        // The first step of a drag opens the modification and later ones reuse it: three positions
        // followed by kEndScroll make one BeginModify and one EndModify.
        if (!m_bSliderDrag) {
            m_pView->InvalidateSelection();
            m_pDocument->BeginModify(rect);
            m_bSliderDrag = 1;
        }
        rect->m_nCount = position;
        rect->Update(0);
        if (preview != nullptr) {
            preview->m_nCount = position;
            preview->Update(0);
        }
        m_pView->InvalidateSelection();
        return;
    }
    // The position is not used at the end of a scroll, as the last step has already applied it. An
    // end without a drag before it does nothing.
    if (m_bSliderDrag) {
        m_pDocument->EndModify(rect);
        m_bSliderDrag = 0;
        m_pView->InvalidateSelection();
    }
}

void CPropertyController::SetCornerRadius(int rx, int ry)
{
    CDrawRect* rect = SingleRect();
    if (rect == nullptr || m_pView == nullptr) return;
    // A collapsed axis has no local length to hold a radius.
    if (rect->m_dScaleX == 0.0 || rect->m_dScaleY == 0.0) return;
    BeginEdit(rect);
    rect->m_bAutoRadius = FALSE;
    // The radius is given in drawn size but stored in the rectangle's unscaled size: 1000 at a
    // scale of 1.5 is stored as 667. A mirrored rectangle has a negative scale, hence the absolute
    // value.
    rect->m_nRadiusX = RoundHalfUp(rx / std::fabs(rect->m_dScaleX));
    rect->m_nRadiusY = RoundHalfUp(ry / std::fabs(rect->m_dScaleY));
    rect->Update(0);
    EndEdit(rect);
}

void CPropertyController::SetPosition(int x, int y)
{
    if (!IsReady() || m_pView == nullptr) return;
    CPoint reference;
    GetReferencePosition(&reference);
    // The typed position is meant for the reference point. The difference is taken in 64 bits
    // because it can exceed an int: 2000000000 - (-1000000000) is 3000000000.
    const std::int64_t dx = std::int64_t{x} - reference.x;
    const std::int64_t dy = std::int64_t{y} - reference.y;
    if (IsSingle()) {
        BeginEdit(m_pCurrent);
        MoveFar(m_pCurrent, dx, dy);
        EndEdit(m_pCurrent);
        return;
    }
    m_pView->InvalidateSelection();
    // The whole selection forms one modification, and every object is sent the same distance,
    // which keeps their arrangement.
    m_pDocument->BeginModifyList(m_pSelection);
    for (CDrawObject* object : ObjectsOf(m_pSelection)) MoveFar(object, dx, dy);
    m_pDocument->EndModifyList(m_pSelection);
    // The selection frame is not in the selection and has to be moved along, or the next
    // GetReferencePosition would report the old place. A group's frame is one of the selected
    // objects and was moved in the loop.
    if (m_pCurrent == m_pSelectionFrame.get()) MoveFar(m_pSelectionFrame.get(), dx, dy);
    m_pView->InvalidateSelection();
}

void CPropertyController::SetReferencePoint(int index)
{
    if (!IsReady() || m_pView == nullptr) return;
    if (IsSingle()) {
        BeginEdit(m_pCurrent);
        m_pCurrent->SetReferencePoint(index);
        EndEdit(m_pCurrent);
        return;
    }
    // Only a group's frame belongs to the document and is recorded. The selection frame is
    // private, and FitSelectionFrame carries its reference point over while the same objects stay
    // selected.
    const bool undo = IsCurrentAGroupFrame();
    if (undo) m_pDocument->BeginModify(m_pCurrent);
    m_pCurrent->SetReferencePoint(index);
    if (undo) m_pDocument->EndModify(m_pCurrent);
    m_pView->InvalidateObject(m_pCurrent);
}

// The text edits leave the repainting to the relayout that follows them.
template <class Change>
void CPropertyController::EditText(Change change)
{
    // CurrentText passes only when IsReady does, so the document is present here. The view is not
    // used and therefore not tested.
    CDrawText* text = CurrentText();
    if (text == nullptr) return;
    m_pDocument->BeginModify(text);
    change(text);
    m_pDocument->EndModify(text);
}

void CPropertyController::SetBoldAmount(int amount)
{
    EditText([amount](CDrawText* text) { text->SetBoldAmount(amount); });
}
void CPropertyController::SetTextAlignment(int alignment)
{
    EditText([alignment](CDrawText* text) { text->m_nAlignment = alignment; });
}
void CPropertyController::SetTextOnCurve(BOOL on)
{
    EditText([on](CDrawText* text) { text->SetTextOnCurve(on); });
}
void CPropertyController::SetTextPlacement(int placement)
{
    EditText([placement](CDrawText* text) { text->m_nPlacement = placement; });
}
void CPropertyController::SetTextHeightReference(int reference)
{
    EditText([reference](CDrawText* text) { text->m_nHeightReference = reference; });
}
void CPropertyController::SetCharSpacing(double factor)
{
    EditText([factor](CDrawText* text) { text->m_dPitchFactor = factor; });
}
void CPropertyController::SetLineSpacing(double factor)
{
    EditText([factor](CDrawText* text) { text->m_dLineFactor = factor; });
}

int CPropertyController::SetTextWidthRatio(double factor)
{
    CDrawText* text = CurrentText();
    if (text == nullptr) return 0;
    m_pDocument->BeginModify(text);
    // Written out instead of going through EditText because the result of SetAspect goes back to
    // the caller. 0 is returned when no text is current.
    const int result = text->SetAspect(factor);
    m_pDocument->EndModify(text);
    return result;
}

void CPropertyController::SetTextFont(const std::string& face, UINT flags)
{
    if (!IsReady() || m_pView == nullptr) return;
    CBoldTTFont* font = GetDocumentFont(face, flags);
    // The font is looked up before anything is touched, so a face the document cannot supply
    // leaves the drawing as it was.
    if (font == nullptr) return;
    std::vector<CDrawText*> texts;
    // Unlike the edits through EditText, this one reaches every text in the selection and does its
    // own layout and repainting.
    for (CDrawObject* object : ObjectsOf(m_pSelection)) {
        if (auto* text = dynamic_cast<CDrawText*>(object)) texts.push_back(text);
    }
    if (texts.empty()) return;
    m_pView->InvalidateSelection();
    // The list passed here is the whole selection, even if only some of it is text, and
    // EndModifyList must get the same one.
    m_pDocument->BeginModifyList(m_pSelection);
    for (CDrawText* text : texts) {
        text->SetFont(font);
        text->Layout(0);
    }
    m_pDocument->EndModifyList(m_pSelection);
    m_pView->InvalidateSelection();
}

// Applies one change to the selected rectangles, curves and texts as a single modification; other
// objects are passed over.
template <class Change>
void CPropertyController::ForEachInSelection(Change change)
{
    if (!IsReady() || m_pView == nullptr) return;
    std::vector<CDrawObject*> targets;
    for (CDrawObject* object : ObjectsOf(m_pSelection)) {
        if (object->IsRectCurveOrText()) targets.push_back(object);
    }
    // A selection of pictures and frames only has nothing to change.
    if (targets.empty()) return;
    m_pView->InvalidateSelection();
    // A single object is recorded alone, several as a list. The change must not alter the
    // selection, because the closing step chooses between the same two ways by asking IsSingle
    // again.
    if (IsSingle())
        m_pDocument->BeginModify(targets.front());
    else
        m_pDocument->BeginModifyList(m_pSelection);
    for (CDrawObject* object : targets) change(object);
    if (IsSingle())
        m_pDocument->EndModify(targets.front());
    else
        m_pDocument->EndModifyList(m_pSelection);
    m_pView->InvalidateSelection();
}

void CPropertyController::SetLineColor(COLORREF color)
{
    ForEachInSelection([color](CDrawObject* object) { object->m_crColor = color; });
}

void CPropertyController::SetLineKind(int kind)
{
    ForEachInSelection([kind](CDrawObject* object) { object->SetPerforatedState(kind); });
}

void CPropertyController::SetPicturePath(const std::string& path)
{
    if (!IsReady() || !IsSingle() || m_pView == nullptr) return;
    // A single object of another type is left alone, and nothing is recorded for it.
    auto* picture = dynamic_cast<CDrawPicture*>(m_pCurrent);
    if (picture == nullptr) return;
    BeginEdit(picture);
    picture->SetPath(path);
    EndEdit(picture);
}

void CPropertyController::BeginTextScale(double scaleY)
{
    if (!IsReady()) return;
    // Works on the current object whatever its type, and the modification is still open when the
    // method returns.
    m_pDocument->BeginModify(m_pCurrent);
    m_pCurrent->m_dScaleY = scaleY;
}
