/*
 * Lets a group of objects be resized and turned through one rectangular frame. A drag step first
 * changes the frame's own scales or rotation, then ApplyToMembers carries that change to the
 * member list and computes the handles again. The property pane takes another path and changes the
 * view's whole selection inside one undo bracket. FitToMembers derives the frame's transform from
 * the members' bounds, so it has to run again when those change by another route.
 */
#include "drawing/DrawGroup.h"


#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "drawing/DrawClasses.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "drawing/DrawView.h"
#include "drawing/HandleGlyphs.h"
#include "platform/Archive.h"
#include "platform/MathUtil.h"

IMPLEMENT_SERIAL(CDrawGroup, CDrawObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr double kFloatMin = 1.1754943508222875e-38;
constexpr double kFloatMax = 3.4028234663852886e38;
// A frame never grows beyond one metre along an axis.
constexpr double kMaxFrameExtent = 1000000.0;

// v * n / d rounded half away from zero, saturated to 32 bits. An axis of
// zero extent has nothing to scale, so it keeps its value (factor 1).
int ScaleOffset(int v, int n, int d)
{
    if (d == 0) return v;
    // The product needs 64 bits, and half the divisor is added before dividing. For v = -5, n = 3,
    // d = 2 the product is -15, (15 + 1) / 2 gives 8, and the differing signs make it -8.
    const std::int64_t num = std::int64_t{v} * n;
    const std::int64_t ad = d < 0 ? -std::int64_t{d} : d;
    std::int64_t q = ((num < 0 ? -num : num) + ad / 2) / ad;
    if ((num < 0) != (d < 0)) q = -q;
    return ClampToInt32(q);
}

// Brings an angle into -180 ... 180 by one turn at most.
int FoldAngle(std::int64_t a)
{
    // 270 becomes -90, while 180 and -180 both stay. 600 ends at 240, still outside the range.
    if (a > 180) a -= 360;
    if (a < -180) a += 360;
    return ClampToInt32(a);
}

// Limits a scale so that extent * |scale| stays within a metre.
double LimitScale(double scale, double extent)
{
    if (extent == 0) return scale;
    const double limit = kMaxFrameExtent / std::fabs(extent);
    if (std::fabs(scale) > limit) return scale < 0 ? -limit : limit;
    return scale;
}

int Add(int a, int b) { return ClampToInt32(std::int64_t{a} + b); }

// Extents and centres of rectangles whose sides may lie far apart (records
// from a file): computed wide and saturated, never overflowing.
int SpanX(const CRect& r) { return ClampToInt32(std::int64_t{r.right} - r.left); }
int SpanY(const CRect& r) { return ClampToInt32(std::int64_t{r.bottom} - r.top); }
CPoint Centre(const CRect& r)
{
    return CPoint(static_cast<int>((std::int64_t{r.left} + r.right) / 2),
                  static_cast<int>((std::int64_t{r.top} + r.bottom) / 2));
}

bool IsFrame(const CDrawObject* o) { return o != nullptr && o->IsKindOf(RUNTIME_CLASS(CDrawGroup)); }

bool IsTextOnCurve(CDrawObject* o) { return IsKindOfNamed(o, "CDrawText") && o->GetCurve() != nullptr; }

// Moves by the distance from handle 0, so the handles must be up to date before the call. The step
// that MoveBy reports back is ignored.
void MoveCentreTo(CDrawObject* o, std::int64_t x, std::int64_t y)
{
    const std::int64_t dx = x - o->m_ptHandles[0].x;
    const std::int64_t dy = y - o->m_ptHandles[0].y;
    if (dx == 0 && dy == 0) return;
    CSize applied;
    o->MoveBy(applied, ClampToInt32(dx), ClampToInt32(dy));
}

}  // namespace

// ---------------------------------------------------------------- construction

CDrawGroup::CDrawGroup()
{
    // The base class starts with a scale of 0.01; a frame's local rectangle is in document units,
    // so its scale starts at 1.
    m_dScaleX = 1.0;
    m_dScaleY = 1.0;
}

CDrawGroup::CDrawGroup(CDrawObjectList* members, CDrawDocument* document, BOOL listNotOwned)
{
    m_dScaleX = 1.0;
    m_dScaleY = 1.0;
    m_pMembers = members;
    m_pDocument = document;
    if (listNotOwned) {
        m_bListNotOwned = TRUE;
        m_bOwnsMembers = false;
        CRect bounds;
        if (members != nullptr) {
            members->GetBoundRect(bounds);
        }
        m_rcBound = bounds;
        m_rcPolyBounds = bounds;
        return;
    }
    m_bOwnsMembers = true;
    m_nGroupId = members != nullptr && !members->IsEmpty() && members->GetHeadObject() != nullptr
                     ? members->GetHeadObject()->GetGroupId()
                     : 0;
    m_nGroupRotation = 0;
    m_nRotation = 0;
    RecalcRotation();
    m_nSelectionMode = 1;
    FitToMembers();
}

CDrawGroup::~CDrawGroup() { DeleteOwnedMembers(); }

void CDrawGroup::DeleteOwnedMembers()
{
    if (m_bOwnsMembers) delete m_pMembers;
    m_pMembers = nullptr;
    m_bOwnsMembers = false;
}

void CDrawGroup::SetMembers(CDrawObjectList* members)
{
    // The old list is deleted first, so the new one must be a different object.
    DeleteOwnedMembers();
    m_pMembers = members;
    m_bOwnsMembers = true;
}

void CDrawGroup::FitToMembers()
{
    if (m_pMembers == nullptr || m_pMembers->IsEmpty()) return;
    CRect b;
    m_pMembers->GetBoundRect(b);
    m_rcBound = b;
    m_rcPolyBounds = b;
    // Members spanning (100, 200) to (500, 300) give a local rectangle of 400 by 100, translation
    // (300, 250) and local anchor (200, 50); without rotation, local (0, 0) maps back to (100,
    // 200). The rotation itself is kept, so a turned frame shows this box turned about its centre.
    m_rcLocal = CRect(0, 0, SpanX(b), SpanY(b));
    m_dScaleX = 1.0;
    m_dScaleY = 1.0;
    m_dFrameScaleX = 1.0;
    m_dFrameScaleY = 1.0;
    m_ptTranslation = Centre(b);
    m_ptLocalAnchor = Centre(m_rcLocal);
    RecalcHandles();
}

// ---------------------------------------------------------------- record

void CDrawGroup::Serialize(CArchive& ar)
{
    CDrawObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_dFrameScaleX << m_dFrameScaleY << static_cast<std::int32_t>(m_bListNotOwned);
        return;
    }
    std::int32_t notOwned;
    ar >> m_dFrameScaleX >> m_dFrameScaleY >> notOwned;
    m_bListNotOwned = notOwned;
    // The members stored after this frame are not on the page yet; the page
    // gathers them again once the whole file is read.
    SetMembers(GetGroupMembers());
    // The base record has restored the transform by now. The polyline bounds copy the result
    // because a frame read from a file has no polylines to measure.
    RecalcHandles();
    m_rcPolyBounds = m_rcBound;
}

// ---------------------------------------------------------------- members

BOOL CDrawGroup::HasRotatedMember() const
{
    if (m_pMembers == nullptr) return FALSE;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != nullptr;) {
        const CDrawObject* o = m_pMembers->GetNextObject(pos);
        if (o != nullptr && (o->m_nMemberAngle != 0 || o->m_nSlant != 0)) return TRUE;
    }
    return FALSE;
}

BOOL CDrawGroup::ContainsPicture() const
{
    if (m_pMembers == nullptr) return FALSE;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != nullptr;) {
        const CDrawObject* o = m_pMembers->GetNextObject(pos);
        if (o != nullptr && o->IsPicture()) return TRUE;
    }
    return FALSE;
}

void CDrawGroup::SetSelectionMode(int mode, int /*editMode*/) { m_nSelectionMode = mode; }

void CDrawGroup::SetMembersSelectionMode(int mode)
{
    m_nSelectionMode = mode;
    if (m_pMembers == nullptr) return;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != nullptr;) {
        if (CDrawObject* o = m_pMembers->GetNextObject(pos)) o->m_nSelectionMode = mode;
    }
}

void CDrawGroup::MoveMembers(int dx, int dy)
{
    if (m_pMembers == nullptr) return;
    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = m_pMembers->GetNextObject(pos);
        if (o == nullptr) continue;
        CSize applied;
        o->MoveBy(applied, dx, dy);
    }
}

int CDrawGroup::GatherMembers(CDrawObjectList* list, int idOffset, CDrawObjectList* taken)
{
    auto* members = new CDrawObjectList;
    if (list != nullptr) {
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            CDrawObject* o = list->GetNextObject(pos);
            // A frame carries the same group id as its members, so it is filtered out by class and
            // cannot become its own member.
            if (o == nullptr || IsFrame(o) || o->GetGroupId() != m_nGroupId) continue;
            // An object claimed by an earlier frame stays there even if its id matches this frame
            // too, provided the calls share one taken list.
            if (taken != nullptr && taken->Contains(o)) continue;
            members->AddTail(o);
            if (taken != nullptr) taken->AddTail(o);
        }
    }
    SetMembers(members);
    m_bListNotOwned = FALSE;
    // The loop above compares old ids, so the new id may be given only after it. The frame reads
    // its id back from the first member and, without members, keeps the old one.
    members->MakeGroup(m_pDocument, TRUE, idOffset);
    if (!members->IsEmpty()) m_nGroupId = members->GetHeadObject()->GetGroupId();
    return m_nGroupId;
}

int CDrawGroup::GetHandleCount() const
{
    // Such groups scale evenly, so the edge handles 5 to 8 are dropped. This test overrides the
    // selection mode.
    if (HasRotatedMember() || ContainsPicture()) return 4;
    switch (m_nSelectionMode) {
    case 1:
    case 3:
        return 8;
    case 2:
        return 4;
    default:
        return 0;
    }
}

int CDrawGroup::HitTestHandle(int x, int y, CDrawView* view) { return HitTestOwnHandle(x, y, view); }

void CDrawGroup::DrawHandles(DeviceContext* dc, CDrawView* view)
{
    if (dc == nullptr || view == nullptr) return;
    // The inverted colour suits the XOR drawing of mode 3: on white, 0xFFFFFF xor the inverted
    // value gives the tracker colour itself.
    const LogBrush glyphBrush{false, g_crTrackerColor ^ 0xFFFFFF};
    // The frame shows the squares and triangles of a selected object, and
    // circles on every corner when rotating.
    CHandleGlyphs glyphs(dc, view, g_crSheetColor, glyphBrush);
    if (!glyphs.IsReady()) return;
    auto at = [this](int handle, CPoint& p) { return GetHandlePoint(p, handle) ? &p : nullptr; };
    auto polygon = [&](int handle, const GlyphPoint* glyph, int count) {
        CPoint p;
        glyphs.Polygon(at(handle, p), glyph, count, m_dC, m_dS, m_dK, m_bMirrored != 0);
    };
    auto circle = [&](int handle, int low, int high) {
        CPoint p;
        glyphs.Circle(at(handle, p), low, high);
    };

    const int n = GetHandleCount();
    if (m_nSelectionMode == 1) {
        for (int h = 1; h <= std::min(n, 4); ++h) polygon(h, kGlyphSquare, 4);
        for (int h = 5; h <= std::min(n, 8); ++h) polygon(h, kGlyphEdges[h - 5], 3);
    } else if (m_nSelectionMode == 2) {
        // A frame turns from any corner and is never slanted as a whole.
        for (int h = 1; h <= std::min(n, 4); ++h) {
            if (h % 2 == 1)
                circle(h, -6, 7);
            else
                circle(h, -5, 6);
        }
    }
    if (m_nSelectionMode != 3) return;
    const LogBrush oldTargetBrush = dc->SelectBrush(glyphBrush);
    // Handle 0 marks the centre as well. A 7 by 7 square starts 3 units before its point and is
    // XORed in, so drawing it twice on one spot removes it.
    for (int h = 0; h <= n; ++h) {
        CPoint p;
        if (!GetHandlePoint(p, h)) continue;
        const CPoint c = view->DocToClient(p);
        dc->PatBlt(Add(c.x, -3), Add(c.y, -3), 7, 7, PATINVERT);
    }
    dc->SelectBrush(oldTargetBrush);
}

// ---------------------------------------------------------------- drags

BOOL CDrawGroup::DragHandle(int handle, int x, int y, int flags)
{
    if (m_nSelectionMode == 0 || handle < 1 || handle > 8) return FALSE;
    if (m_pMembers == nullptr || m_pMembers->IsEmpty()) return FALSE;
    // Rotated, slanted and picture members only scale evenly.
    if ((HasRotatedMember() && m_nSelectionMode == 1) || ContainsPicture() || m_bKeepProportions)
        flags |= kDragConstrain;
    // The first member's mode picks the action here and in ApplyToMembers, so it has to agree with
    // the frame's mode checked above; SetMembersSelectionMode sets both. In mode 3 no transform
    // changes and the members are merely updated.
    const CDrawObject* first = m_pMembers->GetHeadObject();
    const int mode = first != nullptr ? first->m_nSelectionMode : 0;
    if (mode == 2) {
        if (!DragRotateOrSlant(handle, x, y, flags)) return FALSE;
        // A corner drag records the total angle here. ApplyToMembers compares it with the angle a
        // member has already received and turns the member by the difference.
        if (handle >= 1 && handle <= 4) m_nGroupRotation = m_nRotation;
    } else if (mode == 1) {
        DragResizeFrame(handle, x, y, flags);
    }
    ApplyToMembers(flags, handle, x, y);
    return TRUE;
}

void CDrawGroup::DragResizeFrame(int handle, int x, int y, int flags)
{
    const bool fromCenter = (flags & kDragFromCenter) != 0;
    // Unlike a single object the frame measures from where its opposite
    // handle is now, not from where the drag started.
    const CPoint F = m_ptHandles[fromCenter ? 0 : kOppositeHandle[handle]];
    // The new local anchor must be computed while the old anchor and translation still hold,
    // because DocToLocal uses both. Afterwards F is the fixed point of the transform, and changing
    // the scales leaves it in place.
    if (F != m_ptTranslation) {
        m_ptLocalAnchor = DocToLocal(F);
        m_ptTranslation = F;
    }
    std::int64_t nw = 0, nh = 0;
    ResizeRequest(handle, x, y, F, fromCenter, nw, nh);
    const bool constrain = (flags & kDragConstrain) != 0 && handle <= 4;
    const std::int64_t localW = std::int64_t{m_rcLocal.right} - m_rcLocal.left;
    const std::int64_t localH = std::int64_t{m_rcLocal.bottom} - m_rcLocal.top;
    if (HasRotatedMember()) {
        // Such a group cannot be flipped: its members would turn inside out.
        if (nw < 0) nw = localW;
        if (nh < 0) nh = localH;
        // A negative request has just become the local extent, which means scale 1; a zero request
        // becomes one unit so that the scale cannot reach 0.
        if (nw == 0) nw = 1;
        if (nh == 0) nh = 1;
    }

    const double startX = m_dScaleX;
    const double startY = m_dScaleY;
    const double W = static_cast<double>(localW);
    const double H = static_cast<double>(localH);
    if (constrain) {
        const double w1 = W == 0 ? 1.0 : W;
        const double h1 = H == 0 ? 1.0 : H;
        const double cw = nw == 0 ? 1.0 : static_cast<double>(nw);
        const double ch = nh == 0 ? 1.0 : static_cast<double>(nh);
        const double A = m_dDragAspect;
        // The axis asking for the larger scale leads and the other follows through the ratio A.
        // With A = 1, a local size of 100 by 50 and a request of 150 by 100, 10000 > 7500 lets the
        // height lead: both scales become 2. Each axis keeps the sign of its own request, so a
        // flip survives.
        if (std::fabs(A * w1 * ch) > std::fabs(h1 * cw)) {
            m_dScaleY = LimitScale(ch / h1, H);
            m_dScaleX = std::fabs(m_dScaleY * A);
            if (cw < 0) m_dScaleX = -m_dScaleX;
        } else {
            m_dScaleX = LimitScale(cw / w1, W);
            m_dScaleY = std::fabs(m_dScaleX / A);
            if (ch < 0) m_dScaleY = -m_dScaleY;
        }
    } else {
        // A zero request leaves its axis as it is, as for a single object.
        if (nw != 0 && localW != 0) m_dScaleX = LimitScale(static_cast<double>(nw) / W, W);
        if (nh != 0 && localH != 0) m_dScaleY = LimitScale(static_cast<double>(nh) / H, H);
    }
    if (std::fabs(m_dScaleY) < kFloatMin)
        m_dAspect = m_dScaleX / (m_dScaleY < 0 ? -kFloatMax : kFloatMax);
    else
        m_dAspect = m_dScaleX / m_dScaleY;
    // These factors cover this step alone. Scales going from 1.0 to 1.2 and then to 1.5 give 1.2
    // and 1.25, whose product is 1.5 again, so ApplyToMembers must run exactly once for a resize
    // step.
    m_dFrameScaleX = startX != 0 ? m_dScaleX / startX : 1.0;
    m_dFrameScaleY = startY != 0 ? m_dScaleY / startY : 1.0;
}

void CDrawGroup::ApplyToMembers(int flags, int handle, int x, int y)
{
    (void)x;
    (void)y;
    if (m_pMembers == nullptr || m_pMembers->IsEmpty()) return;
    const int fixedHandle = (flags & kDragFromCenter) != 0 || handle < 0 || handle > 8 ? 0 : kOppositeHandle[handle];
    const CPoint F = m_ptHandles[fixedHandle];
    const CPoint centre = m_ptHandles[0];
    const CDrawObject* first = m_pMembers->GetHeadObject();
    const int mode = first != nullptr ? first->m_nSelectionMode : 0;
    bool redrawAll = false;

    for (POSITION pos = m_pMembers->GetHeadPosition(); pos != nullptr;) {
        CDrawObject* member = m_pMembers->GetNextObject(pos);
        if (member == nullptr) continue;
        if (mode == 1) {
            CDrawObject* target = member;
            // A text along a curve follows its curve.
            if (IsTextOnCurve(member)) {
                // The curve takes the scaling in place of its text. Repainting the frame's area
                // alone is then not relied on, and the whole view is invalidated at the end.
                target = member->GetCurve();
                redrawAll = true;
            }
            // F is mapped with the old translation before the translation moves there. Scaling
            // about this one shared point keeps the members' distances in proportion.
            target->m_ptLocalAnchor = target->DocToLocal(F);
            target->m_ptTranslation = F;
            target->m_dScaleX *= m_dFrameScaleX;
            target->m_dScaleY *= m_dFrameScaleY;
        } else if (mode == 2) {
            // Only the missing part of the turn is applied. With 90 degrees missing, s is -1 and c
            // is 0, so a member at (100, 0) from the centre moves to (0, -100).
            const double e =
                (static_cast<double>(m_nGroupRotation) - member->m_nGroupRotation) * kObjectDegToRad;
            const double s = -std::sin(e);
            const double c = std::cos(e);
            const double dx = static_cast<double>(member->m_ptHandles[0].x) - centre.x;
            const double dy = static_cast<double>(member->m_ptHandles[0].y) - centre.y;
            MoveCentreTo(member, std::int64_t{centre.x} + TruncToInt(dx * c - dy * s),
                         std::int64_t{centre.y} + TruncToInt(dx * s + dy * c));
            if (member->m_nGroupRotation != m_nGroupRotation) {
                CSize size;
                int rotation = 0;
                member->GetProperties(&size, &rotation, nullptr, nullptr, nullptr);
                // A member already turned with the group gets the group angle plus its own angle
                // in the group, not a sum of steps. A member at rotation 10 in a group first
                // turned to 30 gets 40; with member angle 10, a later group angle of 50 gives 60.
                const std::int64_t turned = member->m_nGroupRotation != 0
                                                ? std::int64_t{m_nGroupRotation} + member->m_nMemberAngle
                                                : std::int64_t{rotation} + m_nGroupRotation;
                const int newRotation = ClampToInt32(turned);
                m_nRotation = newRotation;
                RecalcRotation();
                member->SetProperties(&size, &newRotation, nullptr, nullptr, nullptr);
                member->m_nGroupRotation = m_nGroupRotation;
            }
        }
        member->Update(flags & kDragCoarse);
    }

    CDrawView* view = m_pDocument != nullptr ? m_pDocument->GetView() : nullptr;
    // Invalidated before and after the handles change, so that both the old and the new area are
    // repainted.
    if (view != nullptr) view->InvalidateObject(this);
    RecalcHandles();
    m_rcPolyBounds = m_rcBound;
    if (view != nullptr) {
        if (redrawAll) {
            view->InvalidateAll();
        } else {
            view->InvalidateObject(this);
        }
    }
}

// ---------------------------------------------------------------- property pane

bool CDrawGroup::FrameRectIsUsable() const
{
    CDrawRect rect(m_rcBound, 0);
    rect.m_pDocument = m_pDocument;
    rect.m_bKeepProportions = TRUE;
    const bool usable = rect.Update(0) != FALSE;
    // The rectangle never was on a page: nothing to detach it from.
    rect.m_pDocument = nullptr;
    return usable;
}

void CDrawGroup::RelayoutMember(CDrawObject* object)
{
    if (IsFrame(object)) static_cast<CDrawGroup*>(object)->FitToMembers();
    if (object != nullptr && object->IsKindOf(RUNTIME_CLASS(CDrawText))) static_cast<CDrawText*>(object)->Layout(0);
}

void CDrawGroup::SetFrameSize(int width, int height)
{
    CDrawView* view = m_pDocument != nullptr ? m_pDocument->GetView() : nullptr;
    CDrawObjectList* selection = view != nullptr ? view->GetSelection() : nullptr;
    if (selection == nullptr || !FrameRectIsUsable()) return;
    m_pDocument->BeginModifyList(selection);
    // Size and centre are read once, because this frame may itself be selected and change during
    // the loop.
    const int W = SpanX(m_rcBound);
    const int H = SpanY(m_rcBound);
    const CPoint c = Centre(m_rcBound);
    for (POSITION pos = selection->GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = selection->GetNextObject(pos);
        if (o == nullptr) continue;
        const int dx = ClampToInt32(std::int64_t{o->m_ptHandles[0].x} - c.x);
        const int dy = ClampToInt32(std::int64_t{o->m_ptHandles[0].y} - c.y);
        // When a frame 400 wide becomes 600 wide, a centre 100 right of the middle moves to 150,
        // and a width of 80 becomes 120. An axis without extent keeps its values.
        MoveCentreTo(o, std::int64_t{c.x} + ScaleOffset(dx, width, W), std::int64_t{c.y} + ScaleOffset(dy, height, H));
        CSize size;
        o->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
        const CSize scaled(ScaleOffset(size.cx, width, W), ScaleOffset(size.cy, height, H));
        o->SetProperties(&scaled, nullptr, nullptr, nullptr, nullptr);
        RelayoutMember(o);
    }
    m_pDocument->EndModifyList(selection);
}

void CDrawGroup::SetFrameRotation(int degrees)
{
    CDrawView* view = m_pDocument != nullptr ? m_pDocument->GetView() : nullptr;
    CDrawObjectList* selection = view != nullptr ? view->GetSelection() : nullptr;
    if (selection == nullptr) return;

    // Frames are counted apart from other objects. An object with group id 0 counts in total but
    // not in inGroup, so a single one makes oneGroup false.
    int total = 0, inGroup = 0, firstId = 0, frames = 0;
    CDrawObject* frame = nullptr;
    for (POSITION pos = selection->GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = selection->GetNextObject(pos);
        if (o == nullptr) continue;
        if (IsFrame(o)) {
            ++frames;
            frame = o;
            continue;
        }
        ++total;
        if (firstId == 0) firstId = o->GetGroupId();
        if (firstId != 0 && o->GetGroupId() == firstId) ++inGroup;
    }
    const bool oneGroup = inGroup == total && frames == 1;
    // For one whole group the angle is absolute: a frame at 30 asked for 45 turns by 15. For other
    // selections r0 is 0, so 45 means a further turn of 45.
    const int r0 = oneGroup ? frame->m_nRotation : 0;

    if (!FrameRectIsUsable()) return;
    m_pDocument->BeginModifyList(selection);
    const std::int64_t turn = std::int64_t{degrees} - r0;
    const double e = static_cast<double>(turn) * kObjectDegToRad;
    const double s = -std::sin(e);
    const double c = std::cos(e);
    const CPoint centre = Centre(m_rcBound);
    for (POSITION pos = selection->GetHeadPosition(); pos != nullptr;) {
        CDrawObject* o = selection->GetNextObject(pos);
        if (o == nullptr) continue;
        const double dx = static_cast<double>(o->m_ptHandles[0].x) - centre.x;
        const double dy = static_cast<double>(o->m_ptHandles[0].y) - centre.y;
        MoveCentreTo(o, std::int64_t{centre.x} + TruncToInt(dx * c - dy * s),
                     std::int64_t{centre.y} + TruncToInt(dx * s + dy * c));
        CSize size;
        int rotation = 0;
        o->GetProperties(&size, &rotation, nullptr, nullptr, nullptr);
        // For the frame of a single group this sum comes to degrees itself, which is the angle the
        // next call subtracts as r0.
        const int newRotation = FoldAngle(std::int64_t{rotation} + turn);
        o->SetProperties(&size, &newRotation, nullptr, nullptr, nullptr);
        if (oneGroup) {
            // A whole group stores the absolute angle. Otherwise a grouped object adds the turn to
            // the angle it had, and an ungrouped one stays unchanged.
            o->m_nGroupRotation = FoldAngle(degrees);
        } else if (o->GetGroupId() > 0) {
            o->m_nGroupRotation = FoldAngle(std::int64_t{o->m_nGroupRotation} + degrees);
        }
        RelayoutMember(o);
    }
    m_pDocument->EndModifyList(selection);
}
