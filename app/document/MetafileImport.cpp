// The document's conversion of a Windows metafile into one curve.
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/document/DocumentView.h"
#include "app/document/VantreliaDoc.h"
#include "app/tools/DrawTool.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPage.h"
#include "geometry/Polyline.h"
#include "import/WMFDecode.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/File.h"
#include "platform/MathUtil.h"
#include "platform/WaitCursor.h"

namespace {

// Millimetres per unit of a picture record's mapping mode; 1 for a mode the
// record should not carry (its extents are then taken as they are).
double MillimetresPerUnit(LONG mappingMode)
{
    switch (mappingMode) {
    case MM_TEXT: return 25.4 / 72.0;
    case MM_LOMETRIC: return 0.1;
    case MM_HIMETRIC: return 0.01;
    case MM_LOENGLISH: return 0.254;
    case MM_HIENGLISH: return 0.0254;
    case MM_TWIPS: return 25.4 / 1440.0;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: return 0.01;
    default: return 1.0;
    }
}

// Micrometres per metafile unit along one axis of a picture record: the
// extent in millimetres over the drawing's size. A missing extent (zero or
// negative, which only suggests a size) or an empty axis keeps 1 mm a unit.
double RecordScale(double extentMillimetres, double drawingSize)
{
    if (extentMillimetres <= FLT_EPSILON || drawingSize == 0) return 1000.0;
    return 1000.0 * extentMillimetres / drawingSize;
}

// Scales every point, saturating at the 32-bit range, and drops the points
// that repeat the point before them.
void ScalePoints(CPolyPolyline& set, double sx, double sy)
{
    for (CPolyline* line : set) {
        std::vector<CPoint>& points = line->Vector();
        std::vector<CPoint> scaled;
        scaled.reserve(points.size());
        for (const CPoint& p : points) {
            const CPoint q(TruncToInt(p.x * sx), TruncToInt(p.y * sy));
            if (scaled.empty() || scaled.back() != q) scaled.push_back(q);
        }
        points.swap(scaled);
    }
}

}  // namespace

BOOL CVantreliaDoc::ImportMetafile(const std::string& path, const tagMetafilePict* pict)
{
    CStdFile file;
    if (!file.Open(path, CFile::modeRead)) return FALSE;
    return ImportMetafile(file, pict, TRUE);
}

BOOL CVantreliaDoc::ImportMetafile(const std::vector<BYTE>& metafile, const tagMetafilePict* pict)
{
    CMemFile file(metafile.data(), metafile.size());
    return ImportMetafile(file, pict, FALSE);
}

BOOL CVantreliaDoc::ImportMetafile(CFile& file, const tagMetafilePict* pict, BOOL report)
{
    CWaitCursor wait;
    CPolyPolyline set;
    CWMFDecode decoder;
    {
        CArchive ar(&file, CArchive::load);
        if (!decoder.Decode(ar, &set, report)) return FALSE;
    }

    try {
        double sx = 0, sy = 0;
        if (pict == nullptr) {
            const int unitsPerInch = decoder.GetUnitsPerInch() != 0 ? decoder.GetUnitsPerInch() : 600;
            // In double: an integer quotient would make a 1440-unit metafile
            // 3.6 % too small.
            sx = sy = 25400.0 / unitsPerInch;
        } else {
            const CRect bounds = set.GetBoundRect();
            const double mm = MillimetresPerUnit(pict->mm);
            sx = RecordScale(pict->xExt * mm, static_cast<double>(bounds.right) - bounds.left);
            sy = RecordScale(pict->yExt * mm, static_cast<double>(bounds.bottom) - bounds.top);
        }
        ScalePoints(set, sx, sy);

        const CRect bounds = set.GetBoundRect();
        if (bounds.right == bounds.left || bounds.bottom == bounds.top) return FALSE;
        if (m_pCurPage == nullptr) return FALSE;
        const CSize limit = GetPageSize();
        if (static_cast<std::int64_t>(bounds.right) - bounds.left > limit.cx ||
            static_cast<std::int64_t>(bounds.bottom) - bounds.top > limit.cy)
            set.FitToRect(0, 0, limit.cx - 2, limit.cy - 2, TRUE);

        auto curve = std::make_unique<CDrawCurve>(set);
        if (curve->IsEmpty()) return FALSE;
        CDocumentView* view = GetView();
        if (view != nullptr) view->DeselectObject(nullptr);
        CDrawObjectList list;
        list.AddTail(curve.get());
        MoveObjectsToOrigin(&list, view != nullptr ? view->IsOriginLower() : FALSE, FALSE, FALSE);
        AttachObjects(&list);
        CDrawObject* object = curve.release();
        if (view != nullptr) view->SelectObject(object);
        EndModify(nullptr);
        SelectionChanged();
        if (view != nullptr) {
            view->InvalidateAll();
            view->PostCommand(ID_TOOL_SELECT);
        }
        return TRUE;
    } catch (...) {
        ReportCurrentException();
        return FALSE;
    }
}
