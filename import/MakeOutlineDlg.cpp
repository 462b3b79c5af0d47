/*
 * Keeps the state behind the contour dialog: a grey copy of the picture, the density that splits
 * it into dark and light, and the contours traced from it. SetImage comes first, since
 * OnInitDialog refuses to lay out the preview without a picture. The scroll and list handlers only
 * change settings; OnExtractContour applies them by tracing anew, and Paint draws the picture and
 * contours according to the two show flags. Contour coordinates are thousandths of a picture
 * pixel, brought to the preview through m_dScale and m_rcPicture.
 */
#include "import/MakeOutlineDlg.h"

#include <cmath>
#include <new>

#include "import/ContourStore.h"
#include "import/Dib.h"
#include "import/OutlineDIB.h"
#include "platform/Exception.h"
#include "platform/StringTable.h"

namespace {
const StringResource kOutlineStrings[] = {
    {IDS_OUTLINE_NOT_EXTRACTED, "Image contour lines could not be extracted.\nMake the image darker.\n"},
    {IDS_OUTLINE_SHOW_BOTH, "Image and Contours"},
    {IDS_OUTLINE_SHOW_PICTURE, "Image Only"},
    {IDS_OUTLINE_SHOW_CONTOURS, "Contours Only"},
};
}  // namespace

// Only missing ids are registered, one entry at a time, so texts already present stay in force and
// repeated calls change nothing.
void EnsureOutlineStrings()
{
    for (const StringResource& entry : kOutlineStrings) {
        if (!HasString(entry.id)) RegisterStringTable(&entry, 1);
    }
}

// The frame gives ExtractContours the size that thin lines are measured against; where the preview
// lies is decided in OnInitDialog from the group box.
CMakeOutlineDlg::CMakeOutlineDlg(int left, int top, int right, int bottom) : m_rcFrame(left, top, right, bottom) {}

CMakeOutlineDlg::~CMakeOutlineDlg() { m_contours.DeleteAll(); }

// Puts the threshold above the darker level and no higher than the lighter one, as long as they
// differ: 0 and 255 give 128, 100 and 101 give 101. The order of the two table entries does not
// matter.
int TwoColorDensity(const CDibBitmap& picture)
{
    const RGBQUAD* table = picture.GetColorTable();
    if (table == nullptr || picture.GetColorCount() < 2) return 0;
    // The entries are grey already: any of the three parts is the level.
    const int a = table[0].rgbBlue;
    const int b = table[1].rgbBlue;
    const int low = a < b ? a : b;
    const int high = a < b ? b : a;
    return (low + high) / 2 + 1;
}

BOOL CMakeOutlineDlg::SetImage(const CDib* picture)
{
    if (picture == nullptr || picture->IsEmpty()) return FALSE;
    // Running out of memory for the copy is told with the standard message;
    // the command gives up either way.
    try {
        std::vector<BYTE> packed(picture->GetPackedDibSize());
        if (!picture->GetPackedDib(packed.data(), packed.size())) return FALSE;
        if (!m_picture.SetPackedDib(packed.data(), packed.size())) {
            if (m_picture.GetLastError() == CDibBitmap::kErrorMemory) CMemoryException().ReportError();
            return FALSE;
        }
    } catch (const std::bad_alloc&) {
        CMemoryException().ReportError();
        return FALSE;
    }
    if (m_picture.GetColorCount() == 2) {
        // The tracer turns the picture grey before it thresholds it; the
        // preview gets the same grey entries so both split the colours at
        // the same level.
        m_bTwoColors = TRUE;
        if (!m_picture.ConvertToGrey()) return FALSE;
        // Must follow the conversion, because TwoColorDensity reads only the blue part of each
        // entry as its grey level.
        m_nDensity = TwoColorDensity(m_picture);
    } else {
        if (!m_picture.ConvertToGrey()) return FALSE;
        // With more than two colours the average brightness is the starting density; a negative
        // result counts as a failure.
        const int mean = m_picture.GetMeanLevel();
        if (mean < 0) return FALSE;
        m_nDensity = mean;
    }
    m_bShowPicture = TRUE;
    return TRUE;
}

BOOL CMakeOutlineDlg::OnInitDialog(const CRect& groupBox)
{
    if (m_picture.GetPackedDib() == nullptr || m_picture.GetWidth() <= 0 || m_picture.GetHeight() <= 0) return FALSE;
    m_rcPreview = CRect(groupBox.left + 2, groupBox.top + 8, groupBox.right - 2, groupBox.bottom - 2);
    const double width = m_picture.GetWidth();
    const double height = m_picture.GetHeight();
    // Starting from 1.0 means a small picture is centred at its own size and not enlarged. A 400
    // by 100 picture in a 200 by 100 preview gets 0.5 from the width, so it becomes 200 by 50 with
    // 25 free pixels above and below.
    m_dScale = 1.0;
    const double byHeight = m_rcPreview.Height() / height;
    const double byWidth = m_rcPreview.Width() / width;
    if (byHeight < m_dScale) m_dScale = byHeight;
    if (byWidth < m_dScale) m_dScale = byWidth;
    const int cx = static_cast<int>(width * m_dScale);
    const int cy = static_cast<int>(height * m_dScale);
    const int left = (m_rcPreview.left + m_rcPreview.right - cx) / 2;
    const int top = (m_rcPreview.top + m_rcPreview.bottom - cy) / 2;
    m_rcPicture = CRect(left, top, left + cx, top + cy);

    m_bRemoveThinLines = FALSE;
    m_nThinLineSize = kThinLineStart;
    m_nItemsDisplayed = kShowBoth;
    return TRUE;
}

// Snaps to a multiple of the page size s: a remainder of 1 goes down, a larger one goes up. With s
// above 2, s + 1 becomes s and s + 2 becomes 2s.
int CMakeOutlineDlg::SnapThinLineSize(int position)
{
    const int s = kThinLinePage;
    const int rest = position % s;
    if (rest == 0) return position;
    return rest > 1 ? s * (position / s + 1) : s * (position / s);
}

// Held to the range of a grey level, 0 to 255.
void CMakeOutlineDlg::OnDensityScroll(int position)
{
    m_nDensity = position < 0 ? 0 : (position > 255 ? 255 : position);
}

void CMakeOutlineDlg::OnThinLineScroll(int position) { m_nThinLineSize = SnapThinLineSize(position); }

// An index other than the two single views shows both. The contour flag may be set before anything
// was traced; Paint checks for contours itself.
void CMakeOutlineDlg::OnItemsDisplayedChange(int index)
{
    m_nItemsDisplayed = index;
    if (index == kShowPicture) {
        m_bShowContours = FALSE;
        m_bShowPicture = TRUE;
    } else {
        m_bShowContours = TRUE;
        m_bShowPicture = index != kShowContours ? TRUE : FALSE;
    }
}

BOOL CMakeOutlineDlg::OnExtractContour(IProgress* progress)
{
    // Cleared before tracing, because ExtractContours sets it only if the tracer accepts the
    // image; otherwise the caller gets FALSE and no old contours remain.
    m_bShowContours = FALSE;
    m_contours.DeleteAll();
    ExtractContours(progress);
    return m_bShowContours;
}

void CMakeOutlineDlg::ExtractContours(IProgress* progress)
{
    CBezierPointArray traced;
    COutlineDIB tracer;
    tracer.SetProgress(progress);
    if (tracer.SetImage(m_picture.GetPackedDib(), m_picture.GetPackedDibSize(), m_nDensity))
        m_bShowContours = tracer.TraceOutline(&traced);

    // The edges are widened before subtracting so that a large frame cannot overflow. The division
    // is a whole-number one: an extent of 12999 gives 12.0.
    const double width = (static_cast<long long>(m_rcFrame.right) - m_rcFrame.left) / 1000;
    const double height = (static_cast<long long>(m_rcFrame.bottom) - m_rcFrame.top) / 1000;
    const double ratio = m_nThinLineSize / 100.0;

    CContourStore& store = GetContourStore();
    // The store is shared, so contours left from an earlier run must go before this run adds its
    // own.
    store.Clear();
    for (CBezierPoint* contour : traced) {
        auto* copy = new CBezierPoint(*contour);
        // Small contours are set aside rather than dropped, as JoinSmallContours works on them
        // together with m_contours once the sorting is complete. Each copy goes to exactly one of
        // the two lists, and the traced originals are deleted at the end.
        if (m_bRemoveThinLines && IsSmallContour(contour, ratio, width, height))
            store.Add(copy);
        else
            m_contours.Add(copy);
    }
    if (m_bRemoveThinLines) store.JoinSmallContours(&m_contours, ratio, width, height);
    traced.DeleteAll();
}

// Builds the list PolyBezier expects: a start point, then two handles and an end point per curve.
// With n nodes an open path gives 3n - 2 points and a closed one 3n + 1, so two nodes make 4 or 7.
BOOL CMakeOutlineDlg::GetContourPoints(const CBezierPoint& contour, std::vector<CPoint>& points) const
{
    points.clear();
    const int n = contour.GetSize();
    if (n == 0) return FALSE;
    const bool closed = contour.IsClosedPath();
    // Takes 64-bit values because a node plus its handle offset may exceed an int. At scale 0.5, x
    // = 2500 becomes 1.25 and is cut to 1 pixel from the picture's left edge.
    const auto map = [this](long long x, long long y) {
        return CPoint(m_rcPicture.left + static_cast<int>(std::trunc(static_cast<double>(x) * m_dScale / 1000.0)),
                      m_rcPicture.top + static_cast<int>(std::trunc(static_cast<double>(y) * m_dScale / 1000.0)));
    };
    try {
        points.reserve(static_cast<size_t>(3) * static_cast<size_t>(n) + 1);
        for (int i = 0; i < n; ++i) {
            const CBezierSegment& node = contour[i];
            if (i > 0) points.push_back(map(static_cast<long long>(node.x) + node.inDx, static_cast<long long>(node.y) + node.inDy));
            points.push_back(map(node.x, node.y));
            if (closed || i < n - 1)
                points.push_back(map(static_cast<long long>(node.x) + node.outDx, static_cast<long long>(node.y) + node.outDy));
        }
        // The closing curve leaves from the last node's outgoing handle, added in the loop, and
        // returns to the first node through its incoming handle.
        if (closed) {
            const CBezierSegment& first = contour[0];
            points.push_back(map(static_cast<long long>(first.x) + first.inDx, static_cast<long long>(first.y) + first.inDy));
            points.push_back(map(first.x, first.y));
        }
    } catch (const std::bad_alloc&) {
        points.clear();
        return FALSE;
    }
    return TRUE;
}

void CMakeOutlineDlg::Paint(DeviceContext* dc, COLORREF buttonFace) const
{
    if (dc == nullptr) return;
    // Set before any drawing, so handles or contours reaching past the preview do not mark the
    // rest of the dialog.
    dc->IntersectClipRect(m_rcPreview);
    if (m_bShowPicture) {
        // The shown copy is thresholded; the kept one stays grey for the
        // next density.
        CDibBitmap shown;
        if (m_picture.GetPackedDib() != nullptr &&
            shown.SetPackedDib(m_picture.GetPackedDib(), m_picture.GetPackedDibSize()) &&
            shown.Threshold(m_nDensity, kPreviewGrey))
            shown.Draw(dc, &m_rcPicture);
    } else {
        dc->FillSolidRect(m_rcPreview, buttonFace);
    }

    if (m_bShowContours && m_contours.GetSize() > 0) {
        const LogPen previous = dc->SelectPen(LogPen{PS_SOLID, 0, kContourColor});
        std::vector<CPoint> points;
        for (const CBezierPoint* contour : m_contours) {
            // A contour whose point list cannot be built is left out; the
            // others are still drawn.
            if (contour == nullptr || !GetContourPoints(*contour, points)) continue;
            dc->PolyBezier(points.data(), static_cast<int>(points.size()));
        }
        // The caller's pen goes back, so that later drawing on the same context does not inherit
        // the contour colour.
        dc->SelectPen(previous);
    }
}
