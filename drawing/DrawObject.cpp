/*
 * Gives drawing objects their shared record, transform, handles and flattened lines. The shape is
 * held in local coordinates; anchor, scale, slant, rotation, mirroring and translation map it to
 * the document. Sine, cosine and slant factor are cached, so after changing an angle or the mirror
 * flag the matching Recalc method must run before points are mapped. RecalcHandles then derives
 * handles, bounds and pivot from the local rectangle, while BuildPolylines turns the outline into
 * document polylines with the same mapping.
 */
#include "drawing/DrawObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "drawing/DrawCurve.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawView.h"
#include "geometry/CubicBezier.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/MathUtil.h"

IMPLEMENT_SERIAL(CDrawObject, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

constexpr double kFloatMin = 1.1754943508222875e-38;
constexpr double kFloatMax = 3.4028234663852886e38;

// scaleX / scaleY, with a vanishing scaleY replaced by the largest float so
// that the ratio stays finite.
double SafeAspect(double sx, double sy)
{
    if (std::fabs(sy) < kFloatMin) return sx / (sy < 0 ? -kFloatMax : kFloatMax);
    return sx / sy;
}

int Clamp32(std::int64_t v) { return ClampToInt32(v); }

void ReadPoint(CArchive& ar, CPoint& p)
{
    std::int32_t v[2];
    ar.ReadExact(v, sizeof v);
    p.x = v[0];
    p.y = v[1];
}

void WritePoint(CArchive& ar, const CPoint& p)
{
    std::int32_t v[2] = {p.x, p.y};
    ar.Write(v, sizeof v);
}

std::int32_t ReadInt(CArchive& ar)
{
    std::int32_t v;
    ar >> v;
    return v;
}

}  // namespace

int RoundCoord(double v) { return RoundToInt(v); }

// Handle 0 is the centre, 1 to 4 are the corners from top left through top right and bottom right
// to bottom left, and 5 to 8 the top, right, bottom and left edge middles. The centre is its own
// opposite.
const int CDrawObject::kOppositeHandle[9] = {0, 3, 4, 1, 2, 7, 8, 5, 6};

CDrawObject::CDrawObject() { SetDefaults(); }

CDrawObject::CDrawObject(const CRect& r, int attribute)
{
    SetDefaults();
    m_pPolylines = new CPolyPolyline;
    m_nAttribute = attribute;
    // Grown by one unit on every side, but never past the 32-bit range: a
    // rectangle read from a file may already touch its ends.
    m_rcBound = CRect(Clamp32(std::int64_t{r.left} - 1), Clamp32(std::int64_t{r.top} - 1),
                      Clamp32(std::int64_t{r.right} + 1), Clamp32(std::int64_t{r.bottom} + 1));
    // The rectangle sets only bounds, translation, centre and corners. The local rectangle and
    // handles 5 to 8 stay zero, and RecalcHandles would replace these values with ones derived
    // from the local rectangle.
    m_rcPolyBounds = m_rcBound;
    m_ptTranslation = r.TopLeft();
    m_ptHandles[0] = r.CenterPoint();
    m_ptHandles[1] = CPoint(r.left, r.top);
    m_ptHandles[2] = CPoint(r.right, r.top);
    m_ptHandles[3] = CPoint(r.right, r.bottom);
    m_ptHandles[4] = CPoint(r.left, r.bottom);
}

CDrawObject::~CDrawObject()
{
    delete m_pPolylines;
    m_pPolylines = nullptr;
    DeleteOffsetOutline();
    // The derived parts are already destroyed here, so the document may treat the pointer only as
    // a plain CDrawObject. Without this call it could keep a dangling pointer.
    if (m_pDocument != nullptr) m_pDocument->DetachObject(this);
    // The outline deletes its subpaths itself.
}

void CDrawObject::SetDefaults()
{
    m_pDocument = nullptr;
    m_nSchema = 1;
    m_nAttribute = 0;
    m_nSelectionMode = 0;
    m_bSelected = FALSE;
    m_nAnchorIndex = -1;
    m_nReserved2 = 0;
    m_nRefIndex = 0;
    // Pointers are overwritten without a delete, so this may run only on a new object.
    m_pPolylines = nullptr;
    for (CPoint& h : m_ptHandles) h = CPoint();
    m_rcBound = CRect();
    m_ptPivot = CPoint();
    m_rcPolyBounds = CRect();
    m_nReserved3 = 0;
    m_dAspect = 1.0;
    m_dScaleX = 0.01;
    m_dScaleY = 0.01;
    m_nRotation = 0;
    m_dS = 0.0;
    m_dC = 1.0;
    m_nSlant = 0;
    m_dK = 0.0;
    m_ptTranslation = CPoint();
    m_bMirrored = FALSE;
    m_bKeepProportions = FALSE;
    m_rcLocal = CRect();
    m_ptLocalAnchor = CPoint();
    m_ptDragAnchor = CPoint();
    m_ptDragCenter = CPoint();
    m_dDragAspect = 1.0;
    m_crColor = g_crObjectColor;
    m_nGroupRotation = 0;
    m_nGroupId = 0;
    m_nGroupPosition = 0;
    m_nMemberAngle = 0;
    m_bPerforated = 0;
    m_bOutputEnabled = 1;
    m_bWeedLine = 0;
    m_nOffsetMode = 0;
    m_nOffsetParam1 = 100;
    m_nOffsetParam2 = 100;
    m_pOffsetOutline = nullptr;
}

void CDrawObject::DeleteOffsetOutline()
{
    delete m_pOffsetOutline;
    m_pOffsetOutline = nullptr;
}

// ---------------------------------------------------------------- record

void CDrawObject::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        m_nSchema = 1;
        // The order and widths below are the file format and must match the reading branch. The
        // cached sine, cosine, slant factor and aspect are not written, because they follow from
        // stored fields.
        ar << static_cast<std::int32_t>(m_nAttribute) << static_cast<std::int32_t>(m_nReserved3);
        WritePoint(ar, m_ptPivot);
        ar << static_cast<std::int32_t>(m_bMirrored) << static_cast<std::int32_t>(m_nAnchorIndex);
        ar << m_dScaleX << m_dScaleY;
        ar << static_cast<std::int32_t>(m_nRotation) << static_cast<std::int32_t>(m_nSlant)
           << static_cast<std::int32_t>(m_bKeepProportions);
        WritePoint(ar, m_ptTranslation);
        WritePoint(ar, m_ptLocalAnchor);
        std::int32_t local[4] = {m_rcLocal.left, m_rcLocal.top, m_rcLocal.right, m_rcLocal.bottom};
        ar.Write(local, sizeof local);
        ar << static_cast<std::int32_t>(m_nOffsetMode) << static_cast<std::int32_t>(m_nOffsetParam1)
           << static_cast<std::int32_t>(m_nOffsetParam2) << static_cast<std::int32_t>(m_nReserved2)
           << static_cast<std::int32_t>(m_nRefIndex);
        ar << static_cast<std::int32_t>(m_nGroupId) << static_cast<std::int32_t>(m_nGroupPosition)
           << static_cast<std::int32_t>(m_nGroupRotation) << static_cast<std::int32_t>(m_nMemberAngle);
        ar << static_cast<DWORD>(m_crColor) << static_cast<BYTE>(m_bPerforated ? 1 : 0);
        return;
    }

    m_pDocument = GetArchiveDocument(ar);
    // Records written without a class tag (undo entries) carry no schema;
    // the archive then reports -1, which is neither stored nor refused.
    int schema = static_cast<int>(ar.GetObjectSchema());
    if (schema > 1) ThrowArchiveException(CArchiveException::badIndex);
    if (schema > 0) m_nSchema = schema;

    m_nAttribute = ReadInt(ar);
    m_nReserved3 = ReadInt(ar);
    ReadPoint(ar, m_ptPivot);
    m_bMirrored = ReadInt(ar) != 0 ? TRUE : FALSE;
    m_nAnchorIndex = ReadInt(ar);
    ar >> m_dScaleX >> m_dScaleY;
    m_nRotation = ReadInt(ar);
    m_nSlant = ReadInt(ar);
    m_bKeepProportions = ReadInt(ar) != 0 ? TRUE : FALSE;
    ReadPoint(ar, m_ptTranslation);
    ReadPoint(ar, m_ptLocalAnchor);
    std::int32_t local[4];
    ar.ReadExact(local, sizeof local);
    m_rcLocal = CRect(local[0], local[1], local[2], local[3]);
    m_nOffsetMode = ReadInt(ar);
    m_nOffsetParam1 = ReadInt(ar);
    m_nOffsetParam2 = ReadInt(ar);
    m_nReserved2 = ReadInt(ar);
    m_nRefIndex = ReadInt(ar);
    // g_nDocVersion must hold the file's version before objects are read, or the fields after this
    // point shift. A version 125 record has the group fields but no colour, while a version 120
    // record has neither. Writing stores both in any case.
    if (g_nDocVersion > 120) {
        m_nGroupId = ReadInt(ar);
        m_nGroupPosition = ReadInt(ar);
        m_nGroupRotation = ReadInt(ar);
        m_nMemberAngle = ReadInt(ar);
    } else {
        m_nGroupId = m_nGroupPosition = m_nGroupRotation = m_nMemberAngle = 0;
    }
    if (g_nDocVersion > 130) {
        DWORD color;
        BYTE perforated;
        ar >> color >> perforated;
        m_crColor = color;
        m_bPerforated = perforated;
    } else {
        // An older record gets colour 0, not the preference colour that the constructor put there.
        m_crColor = 0;
        m_bPerforated = 0;
    }
    // Rotation depends on the mirror flag as well as the angle, so this waits until both are read.
    // Handles are not computed here; CDrawGroup, for one, does that after its own fields.
    RecalcRotation();
    RecalcSlant();
    RecalcAspect();
}

// ---------------------------------------------------------------- copies

void CDrawObject::CopyCommonFields(const CDrawObject* s)
{
    // Copies plain values only: outline, polylines and offset outline stay as they are in the
    // target, and bounds are left to the callers. The cached factors come along, so no Recalc call
    // is needed. The document pointer is shared, so the copy too will detach itself when
    // destroyed.
    m_nSchema = s->m_nSchema;
    m_nAnchorIndex = s->m_nAnchorIndex;
    m_nRefIndex = s->m_nRefIndex;
    m_pDocument = s->m_pDocument;
    m_nAttribute = s->m_nAttribute;
    m_nReserved3 = s->m_nReserved3;
    m_ptPivot = s->m_ptPivot;
    m_bMirrored = s->m_bMirrored;
    m_bKeepProportions = s->m_bKeepProportions;
    m_dScaleX = s->m_dScaleX;
    m_dScaleY = s->m_dScaleY;
    m_dAspect = s->m_dAspect;
    m_nRotation = s->m_nRotation;
    m_dS = s->m_dS;
    m_dC = s->m_dC;
    m_nSlant = s->m_nSlant;
    m_dK = s->m_dK;
    m_ptTranslation = s->m_ptTranslation;
    m_ptLocalAnchor = s->m_ptLocalAnchor;
    m_rcLocal = s->m_rcLocal;
    for (int i = 0; i < 9; ++i) m_ptHandles[i] = s->m_ptHandles[i];
    m_nOffsetMode = s->m_nOffsetMode;
    m_nOffsetParam1 = s->m_nOffsetParam1;
    m_nOffsetParam2 = s->m_nOffsetParam2;
    m_crColor = s->m_crColor;
    m_nGroupId = s->m_nGroupId;
    m_nGroupPosition = s->m_nGroupPosition;
    m_nMemberAngle = s->m_nMemberAngle;
    m_bPerforated = s->m_bPerforated;
    m_bOutputEnabled = s->m_bOutputEnabled;
    m_bWeedLine = s->m_bWeedLine;
    // A copy is not rotated through any group yet.
    m_nGroupRotation = 0;
}

BOOL CDrawObject::CopyFrom(const CDrawObject* source)
{
    if (source == nullptr || source == this) return TRUE;
    CopyCommonFields(source);
    return TRUE;
}

void CDrawObject::CopyAttributes(const CDrawObject* source)
{
    if (source == nullptr || source == this) return;
    CopyCommonFields(source);
    m_nReserved2 = source->m_nReserved2;
    m_nSelectionMode = source->m_nSelectionMode;
    m_rcBound = source->m_rcBound;
    m_rcPolyBounds = source->m_rcPolyBounds;
}

// ---------------------------------------------------------------- simple slots

BOOL CDrawObject::IsEmpty() const
{
    // Only the first polyline is examined, and an object that has not been flattened yet counts as
    // empty.
    if (m_pPolylines == nullptr || m_pPolylines->GetSize() == 0) return TRUE;
    const CPolyline* first = m_pPolylines->GetAt(0);
    return first == nullptr || first->GetSize() == 0;
}

void CDrawObject::Delete()
{
    // With a document the object lives on for undo; without one it deletes itself, so it must come
    // from new and not be used afterwards.
    if (m_pDocument != nullptr) {
        m_pDocument->RemoveObject(this);
    } else {
        delete this;
    }
}

void CDrawObject::Invalidate()
{
    if (m_pDocument != nullptr) m_pDocument->UpdateAllViews(nullptr, 1, this);
}

void CDrawObject::AppendPolylines(CPolyPolyline& target, int dx, int dy) const
{
    target.Append(m_pPolylines);
    if (dx != 0 || dy != 0) target.Offset(dx, dy);
}

BOOL CDrawObject::Update(int flags)
{
    RecalcHandles();
    // The offset outline was built for the old shape; RefreshOffsetOutline can build a new one
    // later.
    DeleteOffsetOutline();
    return TRUE;
}

BOOL CDrawObject::GetHandlePoint(CPoint& out, int index) const
{
    // The count leaves out the centre, so an index equal to the count is valid: a count of 8
    // allows 0 to 8, and a count of 0 still allows the centre.
    if (index < 0 || index > GetHandleCount() || index > 8) return FALSE;
    out = m_ptHandles[index];
    return TRUE;
}

int CDrawObject::GetHandleCount() const
{
    switch (m_nSelectionMode) {
    case 1:
    case 3:
        return 8;
    case 2:
        return 5;
    default:
        return 0;
    }
}

CDrawObject* CDrawObject::FindGroupFrame() const
{
    if (m_nGroupId <= 0 || m_pDocument == nullptr) return nullptr;
    CDrawView* view = m_pDocument->GetView();
    if (view == nullptr) return nullptr;
    CDrawObject* frame = view->FindGroupFrame(m_nGroupId);
    // Returning null for the frame itself stops SetSelectionMode from calling itself without end.
    return frame == this ? nullptr : frame;
}

void CDrawObject::SetSelectionMode(int mode, int editMode)
{
    if (m_nGroupId > 0) {
        if (CDrawObject* frame = FindGroupFrame()) frame->SetSelectionMode(mode, editMode);
    }
    m_nSelectionMode = mode;
}

int CDrawObject::GetPivotHandleIndex() const
{
    for (int i = 0; i < 9; ++i) {
        // When handles coincide, as in an object without extent, the lowest index wins. The
        // comparison is exact, so a pivot elsewhere gives -1.
        if (m_ptHandles[i] == m_ptPivot) return i;
    }
    return -1;
}

// ---------------------------------------------------------------- offset outline

BOOL CDrawObject::EnsureOffsetOutline()
{
    if (m_nOffsetMode == 0) return TRUE;
    CreateOffsetOutline(1, -1, 0, -1);
    return HasOffsetOutline();
}

void CDrawObject::RefreshOffsetOutline()
{
    // An existing outline is kept even if outdated, so Update has to drop it first to force a
    // rebuild.
    if (m_nOffsetMode == 0 || HasOffsetOutline()) return;
    CreateOffsetOutline(m_nOffsetMode, -1, 0, -1);
    Invalidate();
}

// ---------------------------------------------------------------- properties

void CDrawObject::GetProperties(CSize* size, int* rotation, int* slant, int* attribute, int* offsetParam2) const
{
    if (size != nullptr) {
        // This is the size before slant and rotation: a local width of 10000 at scale 0.01 gives
        // 100. A flipped axis has a negative scale and therefore a negative size.
        size->cx = RoundCoord((static_cast<double>(m_rcLocal.right) - m_rcLocal.left) * m_dScaleX);
        size->cy = RoundCoord((static_cast<double>(m_rcLocal.bottom) - m_rcLocal.top) * m_dScaleY);
    }
    if (rotation != nullptr) *rotation = m_nRotation;
    if (slant != nullptr) *slant = m_nSlant;
    if (attribute != nullptr) *attribute = m_nAttribute;
    if (offsetParam2 != nullptr) *offsetParam2 = m_nOffsetParam2;
}

BOOL CDrawObject::SetProperties(const CSize* size, const int* rotation, const int* slant, const int* attribute,
                                const int* offsetParam2)
{
    // Everything changes about the centre.
    m_ptTranslation = m_ptHandles[0];
    // With the local centre as anchor and its document position as translation, the centre maps to
    // itself under new scales and angles. Handle 0 must therefore be current when this method is
    // called.
    m_ptLocalAnchor = GetLocalRefPoint(0);
    if (size != nullptr) {
        double w = static_cast<double>(m_rcLocal.right) - m_rcLocal.left;
        double h = static_cast<double>(m_rcLocal.bottom) - m_rcLocal.top;
        m_dScaleX = w != 0 ? size->cx / w : 0.0;
        m_dScaleY = h != 0 ? size->cy / h : 0.0;
    }
    if (rotation != nullptr) {
        m_nRotation = *rotation;
        RecalcRotation();
    }
    if (slant != nullptr) {
        m_nSlant = *slant;
        RecalcSlant();
    }
    if (attribute != nullptr) m_nAttribute = *attribute;
    if (offsetParam2 != nullptr) m_nOffsetParam2 = *offsetParam2;
    return Update(0);
}

int CDrawObject::SetAspect(double ratio)
{
    if (std::fabs(ratio) < kFloatMin) ratio = kFloatMin;
    m_dAspect = ratio;
    // The height stays and the width follows the ratio. If the width would pass the limit, it is
    // cut there, and scale and ratio are computed back from it so that the three agree. Handles
    // are not refreshed, so the caller has to run Update afterwards.
    m_dScaleX = m_dScaleY * ratio;
    double localWidth = static_cast<double>(m_rcLocal.right) - m_rcLocal.left;
    if (localWidth == 0) return 0;
    int w = RoundCoord(m_dScaleX * localWidth);
    if (w > kCoordinateLimit) {
        w = kCoordinateLimit;
        m_dScaleX = w / localWidth;
        m_dAspect = m_dScaleX / m_dScaleY;
    }
    return w;
}

void CDrawObject::GetSize(CSize& size) const
{
    size.cx = RoundCoord((static_cast<double>(m_rcLocal.right) - m_rcLocal.left) * m_dScaleX);
    size.cy = RoundCoord((static_cast<double>(m_rcLocal.bottom) - m_rcLocal.top) * m_dScaleY);
}

CPoint& CDrawObject::TransformPoint(CPoint& out, int x, int y) const
{
    out = LocalToDoc(x, y);
    return out;
}

// ---------------------------------------------------------------- transform

void CDrawObject::RecalcRotation()
{
    double t = m_nRotation * kObjectDegToRad;
    // LocalToDoc flips X after the rotation. Turning by the negative angle first gives the same
    // result as flipping first and then turning by the stored angle.
    if (m_bMirrored) t = -t;
    m_dS = -std::sin(t);
    m_dC = std::cos(t);
}

// A slant of 45 gives a factor of -1, and the factor grows without bound towards 90.
void CDrawObject::RecalcSlant() { m_dK = -std::tan(m_nSlant * kObjectDegToRad); }

void CDrawObject::RecalcAspect() { m_dAspect = SafeAspect(m_dScaleX, m_dScaleY); }

CPoint CDrawObject::LocalToDoc(int x, int y) const
{
    // The order is scale, slant, rotation, mirror, translation. With anchor (0, 0), scale 0.01, no
    // angles and translation (1000, 1000), local (10000, 5000) becomes (1100, 1050). Rounding
    // comes before the translation, and the 64-bit sums keep negation and addition from
    // overflowing.
    double h = (static_cast<double>(y) - m_ptLocalAnchor.y) * m_dScaleY;
    double d = (static_cast<double>(x) - m_ptLocalAnchor.x) * m_dScaleX + m_dK * h;
    std::int64_t X = RoundCoord(m_dC * d - m_dS * h);
    std::int64_t Y = RoundCoord(m_dS * d + m_dC * h);
    if (m_bMirrored) X = -X;
    return CPoint(Clamp32(X + m_ptTranslation.x), Clamp32(Y + m_ptTranslation.y));
}

CPoint CDrawObject::LocalToDocVector(int x, int y) const
{
    double h = static_cast<double>(y) * m_dScaleY;
    double d = static_cast<double>(x) * m_dScaleX + m_dK * h;
    std::int64_t X = RoundCoord(m_dC * d - m_dS * h);
    std::int64_t Y = RoundCoord(m_dS * d + m_dC * h);
    if (m_bMirrored) X = -X;
    return CPoint(Clamp32(X), Clamp32(Y));
}

// Undoes LocalToDoc step by step in reverse, so neither scale may be 0. The round trip is not
// exact: at scale 0.01, local 10049 maps to 100 document units from the anchor and comes back as
// 10000.
CPoint CDrawObject::DocToLocal(int x, int y) const
{
    double dy = static_cast<double>(y) - m_ptTranslation.y;
    double dx = static_cast<double>(x) - m_ptTranslation.x;
    if (m_bMirrored) dx = -dx;
    double g = m_dC * dy - m_dS * dx;
    double e = (m_dS * dy + m_dC * dx - m_dK * g) / m_dScaleX;
    return CPoint(Clamp32(static_cast<std::int64_t>(RoundCoord(e)) + m_ptLocalAnchor.x),
                  Clamp32(static_cast<std::int64_t>(RoundCoord(g / m_dScaleY)) + m_ptLocalAnchor.y));
}

CPoint CDrawObject::DocToLocalVector(int x, int y) const
{
    double dy = y;
    double dx = x;
    if (m_bMirrored) dx = -dx;
    double g = m_dC * dy - m_dS * dx;
    double e = (m_dS * dy + m_dC * dx - m_dK * g) / m_dScaleX;
    return CPoint(RoundCoord(e), RoundCoord(g / m_dScaleY));
}

CPoint CDrawObject::GetLocalRefPoint(int index) const
{
    const std::int64_t l = m_rcLocal.left, t = m_rcLocal.top, r = m_rcLocal.right, b = m_rcLocal.bottom;
    // The sides are added in 64 bits, because two large 32-bit values could overflow.
    const int cx = static_cast<int>((l + r) / 2);
    const int cy = static_cast<int>((t + b) / 2);
    switch (index) {
    case 0: return CPoint(cx, cy);
    case 1: return CPoint(m_rcLocal.left, m_rcLocal.top);
    case 2: return CPoint(m_rcLocal.right, m_rcLocal.top);
    case 3: return CPoint(m_rcLocal.right, m_rcLocal.bottom);
    case 4: return CPoint(m_rcLocal.left, m_rcLocal.bottom);
    case 5: return CPoint(cx, m_rcLocal.top);
    case 6: return CPoint(m_rcLocal.right, cy);
    case 7: return CPoint(cx, m_rcLocal.bottom);
    case 8: return CPoint(m_rcLocal.left, cy);
    default: return CPoint(0, 0);
    }
}

void CDrawObject::RecalcHandles()
{
    // The box starts inside out so that the first point sets all four sides. Starting from zero
    // would stretch the bounds of a distant object to the origin.
    CRect bound(2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1);
    for (int i = 0; i < 9; ++i) {
        CPoint p = LocalToDoc(GetLocalRefPoint(i));
        m_ptHandles[i] = p;
        bound.left = std::min(bound.left, p.x);
        bound.top = std::min(bound.top, p.y);
        bound.right = std::max(bound.right, p.x);
        bound.bottom = std::max(bound.bottom, p.y);
    }
    m_rcBound = bound;
    if (m_pPolylines != nullptr) m_rcPolyBounds = m_pPolylines->GetBoundRect();
    // An index outside 0 to 8 puts the pivot at local (0, 0).
    m_ptPivot = LocalToDoc(GetLocalRefPoint(m_nRefIndex));
}

// ---------------------------------------------------------------- flattening

BOOL CDrawObject::BuildPolylines(BOOL coarse)
{
    const int n = m_outline.GetSize();
    if (n == 0) {
        if (m_pPolylines != nullptr) m_pPolylines->DeleteAll();
        return FALSE;
    }
    std::int64_t tolerance = g_nCurveTolerance;
    std::int64_t angle = g_nCurveAngle;
    std::int64_t minLength = g_nCurveMinLength;
    if (coarse) {
        // With the initial settings 50, 200 and 10, coarse mode uses 10000, 400 and 100. The
        // products are formed in 64 bits and clamped when passed on.
        tolerance *= 200;
        angle *= 2;
        minLength *= 10;
    }
    // Each subpath is flattened into one buffer kept from call to call, then
    // copied into its polyline at its exact size: one allocation a subpath
    // instead of one each time the points outgrow their storage.
    static thread_local CPolyline scratch;
    try {
        if (m_pPolylines == nullptr) m_pPolylines = new CPolyPolyline;
        m_pPolylines->SetSizeDeleting(n);
        for (int i = 0; i < n; ++i) {
            CPolyline* target = m_pPolylines->GetAt(i);
            if (target == nullptr) {
                target = new CPolyline;
                m_pPolylines->SetAt(i, target);
            }
            // Free the storage too: a reshaped curve may need far fewer points.
            std::vector<CPoint>().swap(target->Vector());
            CBezierPoint* path = m_outline.GetAt(i);
            // A subpath too short to draw leaves an empty polyline, so polyline and subpath
            // indexes still match.
            if (path == nullptr || path->GetSize() < 2) continue;
            CPolyline* line = &scratch;
            line->Vector().clear();
            const int segments = path->GetSegmentCount();
            for (int j = 0; j < segments; ++j) {
                CCubicBezier local;
                path->GetCurve(j, &local);
                CBezierSegment& node = path->ElementAt(j);
                // Straightness is tested on the local curve, but flattening works on mapped
                // control points, so the tolerances apply in document units whatever the object's
                // scale.
                if (!IsStraightBezierSegment(local)) {
                    CCubicBezier doc(LocalToDoc(local.p0), LocalToDoc(local.p1), LocalToDoc(local.p2),
                                     LocalToDoc(local.p3));
                    line->Add(doc.p0);
                    int added = doc.Flatten(line, Clamp32(tolerance), Clamp32(angle), Clamp32(minLength));
                    node.flattenedCount = added + 1;
                } else {
                    // A straight segment adds only its start; its end comes from the next segment
                    // or from the final point below. An open path of three straight segments thus
                    // gives four points.
                    line->Add(LocalToDoc(node.Anchor()));
                    node.flattenedCount = 1;
                }
            }
            // A closed path returns to its first anchor, so the polyline ends where it began.
            const CBezierSegment& last = path->IsClosedPath() ? path->GetAt(0) : path->GetAt(path->GetSize() - 1);
            line->Add(LocalToDoc(last.Anchor()));
            target->Vector().assign(line->Vector().begin(), line->Vector().end());
        }
        // A rare giant does not keep its storage.
        if (scratch.Vector().capacity() > (1u << 20)) std::vector<CPoint>().swap(scratch.Vector());
    } catch (const CException&) {
        // Subpaths finished before the failure keep their new lines, so after FALSE the polylines
        // may be a mix of new and empty ones.
        ReportCurrentException();
        return FALSE;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        return FALSE;
    }
    // The bounds are still the old ones here; RecalcHandles takes them from the new lines.
    return TRUE;
}
