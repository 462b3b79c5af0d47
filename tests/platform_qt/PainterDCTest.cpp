/*
 * Tests drawing through a device context that paints on a QImage, and the mapping of message box
 * styles to Qt buttons, icons and answers. The drawing tests share one pattern: make a small white
 * image, draw in an inner scope so that the context is gone at its end, then check single pixels
 * or count the changed ones. The prompter test calls only mapping functions and opens no dialog.
 * The test environment registered here serves the whole test program.
 */
#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "platform/qt/PainterDC.h"
#include "platform/qt/QtPrompter.h"
#include "tests/QtTestEnvironment.h"

namespace {

// The initialiser matters here, not the pointer: it registers the environment before the tests
// start, and the test framework takes ownership and deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment("platform_qt_tests"));

QImage WhiteImage()
{
    // A new QImage has undefined pixels, so the fill is needed before anything is counted.
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

int CountNonWhite(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) != qRgb(255, 255, 255)) ++n;
    return n;
}

}  // namespace

TEST(PainterDC, XorDrawingTwiceLeavesTheImageAsItWas)
{
    QImage img = WhiteImage();
    // QImage shares its data until one side changes, so painting on img detaches it and this copy
    // stays white.
    const QImage before = img;
    {
        PainterDC dc(&img);
        ASSERT_TRUE(dc.IsValid());
        dc.SelectPen(LogPen{PS_SOLID, 0, RGB(255, 0, 0)});
        // The pen colour is combined with the pixel by exclusive or: white under a red pen becomes
        // (0, 255, 255), and the same pen turns that back into white.
        dc.SetROP2(R2_XORPEN);
        const CPoint pts[] = {{2, 2}, {30, 2}, {30, 20}, {2, 20}};
        dc.Polyline(pts, 4);
        // Ends painting early so that the image can be counted while the context still exists; the
        // second pass therefore needs a new context.
        dc.Painter().end();
        EXPECT_GT(CountNonWhite(img), 0);
    }
    {
        PainterDC dc(&img);
        dc.SelectPen(LogPen{PS_SOLID, 0, RGB(255, 0, 0)});
        dc.SetROP2(R2_XORPEN);
        const CPoint pts[] = {{2, 2}, {30, 2}, {30, 20}, {2, 20}};
        dc.Polyline(pts, 4);
    }
    EXPECT_EQ(img, before);

    {
        PainterDC dc(&img);
        dc.DrawDragRect(CRect(5, 5, 20, 15), nullptr);
    }
    EXPECT_GT(CountNonWhite(img), 0);
    {
        PainterDC dc(&img);
        dc.DrawDragRect(CRect(5, 5, 20, 15), nullptr);
    }
    EXPECT_EQ(img, before);
}

TEST(PainterDC, LinesPolygonsAndNoOp)
{
    QImage img = WhiteImage();
    {
        PainterDC dc(&img);
        dc.SelectPen(LogPen{PS_SOLID, 0, RGB(0, 0, 0)});
        dc.MoveTo(0, 10);
        EXPECT_TRUE(dc.LineTo(20, 10));
    }
    EXPECT_EQ(img.pixel(5, 10), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(25, 10), qRgb(255, 255, 255));

    img = WhiteImage();
    {
        PainterDC dc(&img);
        dc.SetROP2(R2_NOP);
        const CPoint pts[] = {{0, 0}, {39, 29}};
        dc.Polyline(pts, 2);
        dc.SetROP2(R2_COPYPEN);
        dc.FillSolidRect(CRect(10, 10, 20, 20), RGB(0, 0, 255));
        EXPECT_FALSE(dc.Polyline(pts, 1));
    }
    // Exactly the 10 by 10 fill: right and bottom edges are exclusive, and a line drawn under
    // R2_NOP would have added pixels outside the square.
    EXPECT_EQ(CountNonWhite(img), 100);
    EXPECT_EQ(img.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(20, 20), qRgb(255, 255, 255));

    img = WhiteImage();
    {
        PainterDC dc(&img);
        dc.SelectPen(LogPen{PS_NULL, 0, 0});
        dc.SelectBrush(LogBrush{false, RGB(0, 255, 0)});
        // One point list holds two rings of four points, divided by counts. Both rings run in the
        // same direction, so the inner one stays a hole only under the alternate fill rule; a
        // winding fill would cover it.
        const CPoint outer[] = {{0, 0}, {30, 0}, {30, 30}, {0, 30}, {10, 10}, {20, 10}, {20, 20}, {10, 20}};
        const int counts[] = {4, 4};
        EXPECT_TRUE(dc.PolyPolygon(outer, counts, 2));
    }
    EXPECT_EQ(img.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(15, 15), qRgb(255, 255, 255));  // the hole stays empty
}

TEST(PainterDC, ViewportOriginAndCaps)
{
    QImage img = WhiteImage();
    {
        PainterDC dc(&img);
        dc.SetViewportOrg(10, 5);
        dc.FillSolidRect(CRect(0, 0, 2, 2), RGB(0, 0, 0));
        // The origin shifts only the drawing, moving logical (0, 0) to pixel (10, 5). The reported
        // size remains that of the whole image.
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 40);
        EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 30);
        EXPECT_GT(dc.GetDeviceCaps(LOGPIXELSY), 0);
        EXPECT_FALSE(dc.IsPrinting());
    }
    EXPECT_EQ(img.pixel(10, 5), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(QtPrompter, StylesMapToButtonsAndAnswers)
{
    EXPECT_EQ(QtPrompter::ButtonsFor(MB_YESNO | MB_ICONQUESTION), QMessageBox::Yes | QMessageBox::No);
    // The style packs buttons, icon and default button into separate bit groups. The second button
    // of a Yes/No box is No.
    EXPECT_EQ(QtPrompter::DefaultButtonFor(MB_YESNO | MB_DEFBUTTON2), QMessageBox::No);
    EXPECT_EQ(QtPrompter::IconFor(MB_ICONSTOP), QMessageBox::Critical);
    EXPECT_EQ(QtPrompter::IconFor(MB_OK), QMessageBox::NoIcon);
    EXPECT_EQ(QtPrompter::AnswerFor(QMessageBox::Yes), IDYES);
    EXPECT_EQ(QtPrompter::AnswerFor(QMessageBox::Cancel), IDCANCEL);
    EXPECT_EQ(QtPrompter::ButtonsFor(MB_YESNOCANCEL), QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST(PainterDC, AStrokedPathClosesOnlyItsLastFigure)
{
    QImage img = WhiteImage();
    {
        PainterDC dc(&img);
        dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
        ASSERT_TRUE(dc.BeginPath());
        const CPoint open[] = {{2, 2}, {12, 2}, {12, 12}};
        const CPoint closed[] = {{20, 2}, {30, 2}, {30, 12}};
        dc.Polyline(open, 3);
        dc.Polyline(closed, 3);
        // Nothing is drawn while the path is built.
        EXPECT_EQ(CountNonWhite(img), 0);
        // Each Polyline starts a figure of its own, so closing joins only (30, 12) back to (20,
        // 2), a diagonal through (25, 7). Had the first figure been closed as well, its diagonal
        // would cross (7, 7).
        ASSERT_TRUE(dc.CloseFigure());
        ASSERT_TRUE(dc.EndPath());
        ASSERT_TRUE(dc.StrokePath());
        EXPECT_FALSE(dc.StrokePath());  // the path is used up
    }
    EXPECT_EQ(img.pixel(7, 2), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(12, 7), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(7, 7), qRgb(255, 255, 255));   // the open figure's diagonal is not there
    EXPECT_EQ(img.pixel(25, 7), qRgb(0, 0, 0));        // the closed figure's diagonal is
}
