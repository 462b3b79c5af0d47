// A text's caret and selection painted on a Qt image: the selection inverts
// what lies under it, and painting it again restores the image.
#include <memory>

#include <QImage>

#include <gtest/gtest.h>

#include "drawing/BoldTTFont.h"
#include "drawing/DrawText.h"
#include "drawing/DrawView.h"
#include "platform/qt/PainterDC.h"
#include "tests/TestFonts.h"

namespace {

// A hundredth of a font unit per pixel, with the text's top-left corner
// near the image's.
class HundredthView : public CDrawView {
public:
    CPoint DocToClient(const CPoint& p) const override { return CPoint(p.x / 100 + 10, p.y / 100 + 10); }
    CRect DocToClientRect(const CRect& r) const override
    {
        CRect out(DocToClient(r.TopLeft()), DocToClient(r.BottomRight()));
        out.NormalizeRect();
        return out;
    }
    double GetScale() const override { return 0.01; }
};

QImage Pattern(int width, int height)
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.setPixel(x, y, qRgb(x * 7 % 256, 255 - y * 3 % 256, (x * y) % 256));
    return img;
}

class TextSelectionPaint : public CFontTestBase {};

}  // namespace

TEST_F(TextSelectionPaint, SelectionInvertsAndDrawingTwiceRestores)
{
    CBoldTTFont font;
    ASSERT_TRUE(font.CreateFont("DejaVu Sans", kFontTrueType));
    CDrawText text;
    text.m_dScaleX = text.m_dScaleY = 1.0;
    text.RecalcAspect();
    text.SetTextParts("ab\rcd", &font, nullptr);
    text.m_ptTranslation = CPoint(0, font.m_nAscent);
    text.Layout(0);
    text.SetSelectionMode(0, 1);
    text.SetSel(0, 4);
    HundredthView view;

    const QImage original = Pattern(500, 300);
    QImage image = original;
    {
        PainterDC dc(&image);
        text.DrawHandles(&dc, &view);
    }
    // Inside the first selected cell every channel is inverted; beside the
    // short second line's selection nothing changed.
    const CTextPolylineChar& a = text.GetChars()[0];
    const CPoint inA = view.DocToClient(text.LocalToDoc(CPoint(a.m_ptPos.x + a.m_rcCell.Width() / 2, a.m_ptPos.y - font.m_nAscent / 2)));
    EXPECT_EQ(image.pixel(inA.x, inA.y) & 0xFFFFFF, ~original.pixel(inA.x, inA.y) & 0xFFFFFF);
    const CTextPolylineChar& d = text.GetChars()[4];
    const CPoint inD = view.DocToClient(text.LocalToDoc(CPoint(d.m_ptPos.x + d.m_rcCell.Width() / 2, d.m_ptPos.y - font.m_nAscent / 2)));
    EXPECT_EQ(image.pixel(inD.x, inD.y), original.pixel(inD.x, inD.y));
    EXPECT_NE(image, original);
    {
        PainterDC dc(&image);
        text.DrawHandles(&dc, &view);
    }
    EXPECT_EQ(image, original);

    // The caret: a black line two pixels wide down the caret cell's left edge.
    text.SetSel(1, 1);
    QImage caret(500, 300, QImage::Format_RGB32);
    caret.fill(Qt::white);
    {
        PainterDC dc(&caret);
        text.DrawHandles(&dc, &view);
    }
    const CTextPolylineChar& b = text.GetChars()[1];
    const CPoint top = view.DocToClient(text.LocalToDoc(b.m_ptCorners[0]));
    const CPoint bottom = view.DocToClient(text.LocalToDoc(b.m_ptCorners[3]));
    EXPECT_EQ(caret.pixel(top.x, (top.y + bottom.y) / 2), qRgb(0, 0, 0));
    EXPECT_EQ(caret.pixel(top.x + 5, (top.y + bottom.y) / 2), qRgb(255, 255, 255));
}
