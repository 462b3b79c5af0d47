#pragma once

#include <cstdint>

#include "geometry/BezierPoint.h"
#include "geometry/CutOrderSources.h"
#include "geometry/Polyline.h"
#include "platform/DeviceContext.h"
#include "platform/Object.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CArchive;
class CDrawCurve;
class CDrawDocument;
class CDrawObjectList;
class CDrawView;
class CDrawWindow;

// Drag flags passed by the tools to CDrawObject::DragHandle.
inline constexpr int kDragConstrain = 0x1;    // keep aspect / snap angles
inline constexpr int kDragFromCenter = 0x2;   // resize symmetrically about the centre
inline constexpr int kDragCoarse = 0x8000;    // mouse still moving: flatten coarsely

// Document coordinates never leave +-this after a move (a tenth of INT_MAX).
inline constexpr int kCoordinateLimit = 214748364;

// The degree factor of the drawing objects (not quite pi / 180).
inline constexpr double kObjectDegToRad = 0.017453292522222223;

// The serializable base of every shape of a document. The outline lives in
// local integer units and is mapped to document micrometres through scale,
// slant, rotation, mirror and translation; the flattened polylines, the nine
// reference handles and the bounds are kept in document units.
class CDrawObject : public CObject, public ICutOrderObject {
    DECLARE_SERIAL(CDrawObject)
public:
    CDrawObject();
    // Used by the shapes that start from a document rectangle.
    CDrawObject(const CRect& rect, int attribute);
    ~CDrawObject() override;
    CDrawObject(const CDrawObject&) = delete;
    CDrawObject& operator=(const CDrawObject&) = delete;

    void Serialize(CArchive& ar) override;

    virtual BOOL IsPicture() const { return FALSE; }
    virtual CDrawObject* Clone() const { return nullptr; }
    virtual BOOL CopyFrom(const CDrawObject* source);
    virtual void SetSelected(BOOL selected) { m_bSelected = selected; }
    virtual BOOL IsSelected() const { return m_bSelected; }
    virtual BOOL IsEmpty() const;
    virtual void Delete();
    virtual void Invalidate();
    virtual void AppendPolylines(CPolyPolyline& target, int dx, int dy) const;
    virtual CPoint GetPivot() const { return m_ptPivot; }
    virtual BOOL SetReferencePoint(int index);
    virtual int GetReferencePoint() const { return m_nRefIndex; }
    virtual BOOL IsInsideRect(const CRect& rect) const;
    virtual BOOL PtInBounds(int x, int y) const;
    virtual int HitTestOutline(int x, int y, const CDrawView* view) const;
    virtual int HitTestHandle(int x, int y, CDrawView* view);
    virtual void Mirror(int ignored, const int* axis);
    virtual void MoveBy(CSize& applied, int dx, int dy);
    virtual int SegmentDistanceSq(const CPoint& a, const CPoint& b, const CPoint& p) const;
    virtual void SetGroupId(int id)
    {
        m_nGroupId = id;
        m_nGroupRotation = 0;
    }
    virtual void SetGroupPosition(int position) { m_nGroupPosition = position; }
    virtual void SetGroupAngle(int angle) { m_nMemberAngle = angle; }
    virtual int GetGroupId() const { return m_nGroupId; }
    virtual BOOL DragHandle(int handle, int x, int y, int flags);
    virtual void BeginDrag(CPoint& out, int handle, int fallbackX, int fallbackY);
    virtual void RefreshOffsetOutline();
    virtual BOOL Update(int flags);
    virtual BOOL Rebuild(int flags) { return Update(flags); }
    virtual void ReleaseResources() {}
    virtual BOOL GetHandlePoint(CPoint& out, int index) const;
    virtual BOOL HasSizeHandles() const { return m_nSelectionMode != 2; }
    virtual void SetSelectionMode(int mode, int editMode);
    virtual int GetEditMode() const { return 0; }
    virtual CRect GetBoundRect() const { return m_rcBound; }
    virtual BOOL EnsureOffsetOutline();
    // No drawing class builds an offset outline in place: the Offset command
    // makes a separate curve instead, so this leaves the slot empty.
    virtual void CreateOffsetOutline(int mode, int a, int b, int c) {}
    virtual BOOL HasOffsetOutline() const { return m_pOffsetOutline != nullptr; }
    virtual void GetProperties(CSize* size, int* rotation, int* slant, int* attribute, int* offsetParam2) const;
    virtual BOOL SetProperties(const CSize* size, const int* rotation, const int* slant, const int* attribute,
                               const int* offsetParam2);
    virtual int GetPivotHandleIndex() const;
    virtual int GetAttribute() const { return m_nAttribute; }
    virtual int CalcRotationAngle(int a, int b, int c, int d) const;
    virtual int CalcSlantAngle(int a, int b) const;
    virtual CDrawCurve* GetCurve() { return nullptr; }
    virtual CDrawCurve* ConvertToCurve() const { return nullptr; }

    // Output and commands (DrawObjectOutput.cpp).
    virtual void Draw(DeviceContext* dc, CDrawView* view, int dx, int dy);
    virtual void DrawPolylines(DeviceContext* dc);
    virtual void WriteHPGL(DeviceContext* dc, CDrawView* view, const CPoint& offset);
    virtual void DrawPivotMark(DeviceContext* dc, CDrawView* view);
    virtual void DrawHandles(DeviceContext* dc, CDrawView* view);
    virtual void DrawDebugInfo(DeviceContext* dc, CDrawView* view, int objectNumber);
    virtual BOOL GetEndPoints(CPoint& start, CPoint& end) const;
    virtual BOOL IsCommandEnabled(UINT id) const;
    virtual BOOL IsCommandChecked(UINT id) const;
    virtual BOOL OnCommand(UINT id);
    virtual void ShowContextMenu(CDrawWindow* window, int x, int y);
    // Whether dragging this handle resizes; the base answers for every handle alike.
    virtual BOOL HasSizeHandles(int handle) const { return HasSizeHandles(); }
    virtual int GetHandleCount() const;
    virtual CPoint GetLocalRefPoint(int index) const;
    virtual CPoint DocToLocalVector(int x, int y) const;
    virtual CPoint DocToLocal(int x, int y) const;
    virtual CPoint LocalToDocVector(int x, int y) const;
    virtual CPoint LocalToDoc(int x, int y) const;
    virtual void SetRotation(int degrees, const CPoint* fixed);
    virtual void SetSlant(int degrees, const CPoint* fixed);
    virtual void SetSize(int width, int height, const CPoint* fixed);
    virtual void RecalcHandles();

    CPoint DocToLocal(const CPoint& p) const { return DocToLocal(p.x, p.y); }
    CPoint LocalToDoc(const CPoint& p) const { return LocalToDoc(p.x, p.y); }

    // The copy used by the curve's own copy path: CopyFrom's fields plus the
    // second reserved value, the selection mode and both bounding rectangles.
    void CopyAttributes(const CDrawObject* source);
    // Ratio of width to height for texts; returns the resulting width.
    int SetAspect(double ratio);
    void GetSize(CSize& size) const;
    CPoint& TransformPoint(CPoint& out, int x, int y) const;
    // Flattens the outline into the document-space polylines.
    BOOL BuildPolylines(BOOL coarse);

    // The objects of the owner document's current page, front to back, that
    // are not group frames and share this object's group id; a new list, or
    // null when the id is 0 or nothing qualifies.
    CDrawObjectList* GetGroupMembers() const;
    // Rectangles, curves and texts: the kinds that take a line colour and
    // the perforated flag.
    BOOL IsRectCurveOrText() const;
    // 0 clears the perforated flag, 1 sets it, anything else leaves it.
    void SetPerforatedState(int state);

    // What the cut order reads of an object.
    COLORREF GetCutLineColor() const override { return m_crColor; }
    bool IsPerforatedCut() const override { return m_bPerforated != 0; }

    // S, C and K from rotation, mirror flag and slant.
    void RecalcRotation();
    void RecalcSlant();
    // aspect = scaleX / scaleY, guarded against a vanishing scaleY.
    void RecalcAspect();

    static const int kOppositeHandle[9];

    // Fields, in the order of the design.
    CDrawDocument* m_pDocument = nullptr;
    int m_nSchema = 1;
    int m_nAttribute = 0;
    int m_nSelectionMode = 0;
    BOOL m_bSelected = FALSE;
    int m_nAnchorIndex = -1;
    int m_nReserved2 = 0;
    int m_nRefIndex = 0;
    CPolyPolyline* m_pPolylines = nullptr;
    CPoint m_ptHandles[9];
    CRect m_rcBound;
    CPoint m_ptPivot;
    CRect m_rcPolyBounds;
    int m_nReserved3 = 0;
    double m_dAspect = 1.0;
    double m_dScaleX = 0.01;
    double m_dScaleY = 0.01;
    int m_nRotation = 0;
    double m_dS = 0.0;
    double m_dC = 1.0;
    int m_nSlant = 0;
    double m_dK = 0.0;
    CPoint m_ptTranslation;
    BOOL m_bMirrored = FALSE;
    BOOL m_bKeepProportions = FALSE;
    CBezierPointArray m_outline;
    CRect m_rcLocal;
    CPoint m_ptLocalAnchor;
    CPoint m_ptDragAnchor;
    CPoint m_ptDragCenter;
    double m_dDragAspect = 1.0;
    COLORREF m_crColor = 0;
    int m_nGroupRotation = 0;
    int m_nGroupId = 0;
    int m_nGroupPosition = 0;
    int m_nMemberAngle = 0;
    BYTE m_bPerforated = 0;
    BYTE m_bOutputEnabled = 1;
    BYTE m_bWeedLine = 0;
    int m_nOffsetMode = 0;
    int m_nOffsetParam1 = 100;
    int m_nOffsetParam2 = 100;
    // Offset outline built from the offset mode; no class builds one today.
    CPolyPolyline* m_pOffsetOutline = nullptr;

protected:
    // Every field back to its default. The owner document and the polyline
    // pointer are only cleared, so this is for constructors alone.
    void SetDefaults();
    void DeleteOffsetOutline();
    // Places the local anchor under the document point p and the translation
    // on p, so that p stays where it is while the transform changes.
    void AnchorAt(const CPoint& p);
    // The frame of this object's group among the view's selection, or null.
    CDrawObject* FindGroupFrame() const;
    // Popup 0 of the context-menu resource at the screen point; (-1, -1)
    // means the window's client origin.
    void TrackContextMenu(CDrawWindow* window, UINT menuId, int x, int y);
    // The handle hit test on this object's own handles, for objects that
    // must not hand it on to a group frame.
    int HitTestOwnHandle(int x, int y, CDrawView* view);
    // Convert to Polyline: the curve of ConvertToCurve goes to the front of
    // the current page, selected, and `removed` (when given) leaves the page
    // (the document keeps it for undo). FALSE without a document or a page.
    BOOL ReplaceWithCurve(CDrawObject* removed);
    // The rotate and slant step of a handle drag; 0 when ignored.
    int DragRotateOrSlant(int handle, int x, int y, int flags);
    // The local width and height a resize drag of `handle` to (x, y) asks for,
    // measured from the fixed point (doubled about the centre).
    void ResizeRequest(int handle, int x, int y, const CPoint& fixed, bool fromCenter, std::int64_t& width,
                       std::int64_t& height) const;

private:
    void CopyCommonFields(const CDrawObject* source);
    void DragResize(int handle, int x, int y, int flags);
};

// The rounding of the drawing objects: half away from zero, saturated to 32 bits.
int RoundCoord(double v);

// Offsets closed polylines by `distance` (positive outwards) with the offset
// engine as the Offset command and bold text set it up (minimum side 160,
// minimum perimeter 3200). FALSE, with `result` unchanged, when the engine fails.
BOOL OffsetPolylines(const CPolyPolyline& source, double distance, CPolyPolyline& result);
