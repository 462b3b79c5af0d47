// Page output of the document: a page drawn with pens on the cutter's device
// context, a page written as plotter text, and the print-and-cut sheet with
// its pictures and crop marks.
#include <cstdint>
#include <vector>

#include "app/document/DocumentPens.h"
#include "app/document/DocumentView.h"
#include "app/document/VantreliaDoc.h"
#include "drawing/DrawObject.h"
#include "drawing/DrawPage.h"
#include "platform/DeviceCapabilities.h"
#include "platform/MathUtil.h"

namespace {

// Pens 8 and up draw decorations (handles, frames) that must not reach a cutter.
constexpr int kFirstDecorationPen = 8;
constexpr int kMarkSize = 10000;  // crop-mark circle, micrometres
constexpr int kMarkGap = 5000;    // gap before the corner marks
constexpr int kMicrometresPerInch = 25400;

const LogPen kStockBlackPen{PS_SOLID, 0, RGB(0, 0, 0)};
const LogPen kNullPen{PS_NULL, 0, 0};

// Micrometres to device pixels at dpi; MulDiv's -1 on overflow is no size.
int ToDevice(int value, int dpi) { return MulDiv(value, dpi, kMicrometresPerInch); }

// The printer's unprintable margins in micrometres (left, top, right, bottom).
CRect UnprintableMargins(const DeviceContext& dc)
{
    // A side stays 0 when the device reports no resolution or no offset for its axis. The far
    // margin is what remains of the physical size after the near offset and the printable size:
    // 4960 - 100 - 4760 leaves 100 pixels, which at 600 dpi are 4233 micrometres.
    CRect m(0, 0, 0, 0);
    const int dpiX = dc.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc.GetDeviceCaps(LOGPIXELSY);
    const int offsetX = dc.GetDeviceCaps(PHYSICALOFFSETX);
    const int offsetY = dc.GetDeviceCaps(PHYSICALOFFSETY);
    if (dpiX > 0 && offsetX > 0) {
        const std::int64_t right =
            std::int64_t{dc.GetDeviceCaps(PHYSICALWIDTH)} - offsetX - dc.GetDeviceCaps(HORZRES);
        m.left = MulDiv(offsetX, kMicrometresPerInch, dpiX);
        m.right = MulDiv(ClampToInt32(right), kMicrometresPerInch, dpiX);
    }
    if (dpiY > 0 && offsetY > 0) {
        const std::int64_t bottom =
            std::int64_t{dc.GetDeviceCaps(PHYSICALHEIGHT)} - offsetY - dc.GetDeviceCaps(VERTRES);
        m.top = MulDiv(offsetY, kMicrometresPerInch, dpiY);
        m.bottom = MulDiv(ClampToInt32(bottom), kMicrometresPerInch, dpiY);
    }
    return m;
}

// Subtracts in 64 bits so that extreme margins cannot overflow. With 4233 unprintable, a margin of
// 5000 leaves 767 and one of 3000 leaves 0.
int ReduceNotBelowZero(int value, int by)
{
    const std::int64_t v = std::int64_t{value} - by;
    return v < 0 ? 0 : ClampToInt32(v);
}

// Sums in 64 bits and saturates at the int range, so an extreme coordinate stays at the limit
// instead of wrapping to the other side.
int Add(std::int64_t a, std::int64_t b) { return ClampToInt32(a + b); }

}  // namespace

// Pages count from 1; zero or less means the current page, and a number past the last page gives
// FALSE. TRUE says that the page exists, even if drawing it threw an exception.
int CVantreliaDoc::DrawPage(DeviceContext* dc, CDrawView* view, int page, BOOL selectedOnly)
{
    if (dc == nullptr) return FALSE;
    // The pens are shared by the whole program, so they must be put back before returning.
    // Catching every exception from Draw below makes sure that the restoring loop is reached.
    for (int i = kFirstDecorationPen; i < kDocumentPenCount; ++i) g_pens[i] = kNullPen;
    const LogPen previous = dc->SelectPen(kStockBlackPen);

    CDrawPage* target = nullptr;
    if (page <= 0) {
        target = m_pCurPage;
    } else if (page <= static_cast<int>(m_pages.GetSize())) {
        target = m_pages[page - 1];
    }
    if (target != nullptr) {
        try {
            target->Draw(dc, view, selectedOnly);
        } catch (...) {
            // A page that cannot be drawn leaves the rest of the job going.
        }
    }

    dc->SelectPen(previous);
    for (int i = kFirstDecorationPen; i < kDocumentPenCount; ++i) g_pens[i] = GetDefaultDocumentPen(i);
    return target != nullptr ? TRUE : FALSE;
}

// Takes the current page only and leaves the decoration pens alone, unlike DrawPage. The result
// again tells whether there was a page, not whether writing it succeeded.
int CVantreliaDoc::WritePageHPGL(DeviceContext* dc, CDrawView* view, const CPoint& offset, BOOL selectedOnly)
{
    if (dc == nullptr) return FALSE;
    const LogPen previous = dc->SelectPen(kStockBlackPen);
    if (m_pCurPage != nullptr) {
        try {
            m_pCurPage->WriteHPGL(dc, view, offset, selectedOnly);
        } catch (...) {
            // As for drawing: the job goes on.
        }
    }
    dc->SelectPen(previous);
    return m_pCurPage != nullptr ? TRUE : FALSE;
}

// Works in micrometres up to ToDevice and in device pixels after it. Pictures are drawn first,
// then the corner lines and circles, so the marks lie on top where they overlap.
void CVantreliaDoc::PrintPicturesAndCropMarks(DeviceContext* dc, CDocumentView* view, BOOL keepMargins)
{
    if (dc == nullptr) return;
    const CSize size = GetPageSize();
    const int H = size.cy;
    CRect M = m_printCutInfo.m_rcMargins;
    // The device's origin already lies inside the paper by the unprintable margin, so that part is
    // taken off the wanted margin. With keepMargins the margins are used as they stand.
    if (!keepMargins) {
        const CRect unprintable = UnprintableMargins(*dc);
        M.left = ReduceNotBelowZero(M.left, unprintable.left);
        M.top = ReduceNotBelowZero(M.top, unprintable.top);
        M.right = ReduceNotBelowZero(M.right, unprintable.right);
        M.bottom = ReduceNotBelowZero(M.bottom, unprintable.bottom);
    }

    const int dpiX = dc->GetDeviceCaps(LOGPIXELSX);
    const int dpiY = dc->GetDeviceCaps(LOGPIXELSY);
    const int x0 = ToDevice(M.left, dpiX);
    int y0 = ToDevice(M.top, dpiY);
    const int markW = ToDevice(kMarkSize, dpiX);
    int markH = ToDevice(kMarkSize, dpiY);
    const int gapX = ToDevice(kMarkGap, dpiX);
    int gapY = ToDevice(kMarkGap, dpiY);
    const int areaW = ToDevice(m_printCutInfo.m_nWidth, dpiX);
    int areaH = ToDevice(m_printCutInfo.m_nLength, dpiY);

    const unsigned int flags = view != nullptr ? view->GetDeviceFlags() : 0;
    const bool originLower = (flags & DEVCAP_ORIGIN_LOWER) != 0;
    const bool fourMarks = (flags & DEVCAP_FOUR_MARKS) != 0;
    if (originLower) {
        // The layout grows upwards from the bottom margin.
        y0 = ToDevice(Add(H, -std::int64_t{M.bottom}), dpiY);
        // With these three negated, the sums below serve both directions. For H = 300000 and a
        // bottom margin of 10000, y0 stands at 290000 micrometres and each further step goes up
        // the sheet.
        gapY = -gapY;
        markH = -markH;
        areaH = -areaH;
    }

    if (m_pCurPage != nullptr && m_printPicture) {
        // GetNextObject moves pos on before the object is tested, so the continue below cannot
        // stall the loop.
        for (POSITION pos = m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;) {
            CDrawObject* object = m_pCurPage->m_objects.GetNextObject(pos);
            if (object == nullptr || !object->IsPicture()) continue;
            const CRect b = object->GetBoundRect();
            const int sheetX = Add(M.left, b.left);
            // With the lower origin, the bounds are placed from the bottom margin line: a top of
            // -50000, a margin of 10000 and H = 300000 give 240000.
            const int sheetY = originLower ? Add(Add(b.top, -std::int64_t{M.bottom}), H) : Add(M.top, b.top);
            int x = ToDevice(sheetX, dpiX);
            int y = ToDevice(sheetY, dpiY);
            // The same gap moves the circles below, so pictures and marks keep their distance from
            // each other.
            if (fourMarks) {
                x = Add(x, gapX);
                y = Add(y, gapY);
            }
            // The size is converted by itself, not as the difference of two rounded edges, so
            // equal pictures get equal pixel sizes wherever they stand.
            const int w = ToDevice(Add(b.right, -std::int64_t{b.left}), dpiX);
            const int h = ToDevice(Add(b.bottom, -std::int64_t{b.top}), dpiY);
            m_printPicture(object, dc, CRect(x, y, Add(x, w), Add(y, h)));
        }
    }

    int X = x0;
    int Y = y0;
    if (fourMarks) {
        X = Add(x0, gapX);
        Y = Add(y0, gapY);
        const int xs = x0;
        // R and Yb are the outer edges of the far circles, which start one area size after X and
        // Y. With X = 150, markW = 100 and areaW = 2000, the right-hand circle runs from about
        // 2150 to R = 2250.
        const int R = Add(Add(X, markW), areaW);
        const int Yb = Add(Add(Y, markH), areaH);
        // Goes back by the gap, normally to y0. With the lower origin gapY is negative, so the
        // corners called top here lie at the lower end of the sheet.
        const int Ytop = Add(Y, -std::int64_t{gapY});
        const LogPen previous = dc->SelectPen(LogPen{PS_SOLID, 3, RGB(0, 0, 0)});
        // Top left, with its diagonal.
        dc->MoveTo(xs, Y);
        dc->LineTo(X, Y);
        dc->LineTo(X, Ytop);
        dc->MoveTo(xs, Ytop);
        dc->LineTo(X, Y);
        // Top right.
        dc->MoveTo(Add(R, gapX), Y);
        dc->LineTo(R, Y);
        dc->LineTo(R, Ytop);
        // Bottom left.
        dc->MoveTo(xs, Yb);
        dc->LineTo(X, Yb);
        dc->LineTo(X, Add(Yb, gapY));
        // Bottom right.
        dc->MoveTo(Add(R, gapX), Yb);
        dc->LineTo(R, Yb);
        dc->LineTo(R, Add(Yb, gapY));
        dc->SelectPen(previous);
    }

    const LogPen previousPen = dc->SelectPen(kNullPen);
    const LogBrush previousBrush = dc->SelectBrush(LogBrush{false, RGB(0, 0, 0)});
    // markH is negative with the lower origin, so the ellipse's box then extends upwards from its
    // starting edge.
    auto circle = [&](int left, int top) {
        const int l = Add(left, 1);
        const int t = Add(top, 1);
        dc->Ellipse(l, t, Add(l, markW), Add(t, markH));
    };
    // Three circles are drawn in either layout; the one diagonally opposite the start is added
    // only for a device with four marks.
    circle(X, Y);
    circle(Add(X, areaW), Y);
    circle(X, Add(Y, areaH));
    if (fourMarks) circle(Add(X, areaW), Add(Y, areaH));
    dc->SelectBrush(previousBrush);
    dc->SelectPen(previousPen);
}
