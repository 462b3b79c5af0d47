/*
 * Checks that XOR drawing undoes itself: the same shape drawn twice at the same place gives back
 * the starting image. Each drawing has a PainterDC in its own block, so it is gone before the
 * image is compared. The tests cover a fresh memory surface, glyph and pattern copies, and the
 * selection handles of a rectangle.
 */
#include <memory>

#include <QImage>

#include <gtest/gtest.h>

#include "drawing/DrawRect.h"
#include "drawing/DrawView.h"
#include "platform/qt/ImageDC.h"
#include "platform/qt/PainterDC.h"

namespace {

// Colours change with position, so a misplaced or wrongly sized copy shows up in a comparison
// where a flat fill would hide it.
QImage Gradient(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, (x + y) % 256));
    return img;
}

// Document units are pixels.
class PixelView : public CDrawView {
public:
    CPoint DocToClient(const CPoint& p) const override { return p; }
    CRect DocToClientRect(const CRect& r) const override
    {
        CRect out = r;
        out.NormalizeRect();
        return out;
    }
    double GetScale() const override { return 1.0; }
    CDrawObject* FindGroupFrame(int) override { return nullptr; }
};

}  // namespace

TEST(XorBlit, MemorySurfaceStartsBlack)
{
    QImage target = Gradient(8, 8);
    PainterDC dc(&target);
    std::unique_ptr<DeviceContext> memory = dc.CreateMemoryDC(4, 3);
    ASSERT_NE(memory, nullptr);
    // The cast relies on a PainterDC handing out memory surfaces that are PainterDCs themselves.
    const QImage* image = static_cast<PainterDC*>(memory.get())->Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), QSize(4, 3));
    EXPECT_EQ(image->pixel(2, 1), qRgb(0, 0, 0));
    // A surface without width is refused with a null pointer.
    EXPECT_EQ(dc.CreateMemoryDC(0, 5), nullptr);
}

TEST(XorBlit, CopyingAGlyphTwiceRestoresTheImage)
{
    const QImage original = Gradient(64, 48);
    QImage target = original;
    {
        PainterDC dc(&target);
        ImageDC glyph(32, 32);
        glyph.SelectPen(LogPen{PS_SOLID, 0, RGB(255, 255, 255)});
        glyph.SelectBrush(LogBrush{false, RGB(200, 100, 50)});
        const CPoint diamond[] = {{7, 16}, {16, 11}, {25, 16}, {16, 21}};
        glyph.Polygon(diamond, 4);
        // The glyph's centre (16, 16) lands at (26, 21), inside the diamond. Its pixel (1, 1)
        // lands at (11, 6), where the glyph is still black, and XOR with black changes nothing.
        ASSERT_TRUE(dc.BitBlt(10, 5, 32, 32, &glyph, 0, 0, SRCINVERT));
        dc.SelectBrush(LogBrush{false, RGB(1, 2, 3)});
        // The pattern square covers 50 to 56 by 40 to 46, clear of the glyph, which ends at x 41
        // and y 36.
        ASSERT_TRUE(dc.PatBlt(50, 40, 7, 7, PATINVERT));
    }
    EXPECT_NE(target, original);
    // Black parts of the glyph leave the target alone.
    EXPECT_EQ(target.pixel(11, 6), original.pixel(11, 6));
    // XOR of old and new gives back the brush colour. The opaque alpha cancels on the left, and
    // XOR with opaque black cancels it on the right.
    EXPECT_EQ(target.pixel(26, 21) ^ original.pixel(26, 21), qRgb(200, 100, 50) ^ qRgb(0, 0, 0));
    {
        PainterDC dc(&target);
        ImageDC glyph(32, 32);
        glyph.SelectPen(LogPen{PS_SOLID, 0, RGB(255, 255, 255)});
        glyph.SelectBrush(LogBrush{false, RGB(200, 100, 50)});
        const CPoint diamond[] = {{7, 16}, {16, 11}, {25, 16}, {16, 21}};
        glyph.Polygon(diamond, 4);
        // The second pass must repeat position, size, colours and operation exactly; any
        // difference would leave a trace.
        dc.BitBlt(10, 5, 32, 32, &glyph, 0, 0, SRCINVERT);
        dc.SelectBrush(LogBrush{false, RGB(1, 2, 3)});
        dc.PatBlt(50, 40, 7, 7, PATINVERT);
    }
    EXPECT_EQ(target, original);
}

TEST(XorBlit, ObjectHandlesDrawnTwiceLeaveTheImageAsItWas)
{
    const QImage original = Gradient(200, 160);
    for (int mode : {1, 2, 3}) {
        CDrawRect rect(CRect(40, 30, 150, 120), 0);
        rect.m_nKind = kRectShapedCorners;
        rect.m_nSelectionMode = mode;
        ASSERT_TRUE(rect.Update(0));
        PixelView view;
        QImage target = original;
        {
            PainterDC dc(&target);
            rect.DrawHandles(&dc, &view);
        }
        // Without this check a DrawHandles that draws nothing would pass the restore test as well.
        EXPECT_NE(target, original) << mode;
        {
            PainterDC dc(&target);
            rect.DrawHandles(&dc, &view);
        }
        EXPECT_EQ(target, original) << mode;
    }
}
