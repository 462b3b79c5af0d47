#include <memory>
#include <string>

#include <QImage>

#include <gtest/gtest.h>

#include "tests/TempFolder.h"
#include "tests/app/DocTestSupport.h"
#include "tests/app_ui/view/DocumentWindow.h"
#include "app/settings/AppSettings.h"
#include "app/tools/DrawTool.h"
#include "app/document/VantreliaDoc.h"
#include "app/view/VantreliaView.h"
#include "app/ui/view/ViewWidget.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawPage.h"
#include "platform/Archive.h"
#include "platform/File.h"

namespace {

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Saves a document whose page holds a 9 x 9 mm box at (11 mm, 11 mm).
std::string SaveBoxDocument(const CTempFolder& folder, COLORREF& boxColor)
{
    const std::string path = folder.Path("view-paint-box.vnl");
    CVantreliaDoc doc;
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_NE(doc.m_pCurPage, nullptr);
    CDrawObject* box = NewBox(11000, 11000, 9000, 9000);
    boxColor = box->m_crColor;
    doc.m_pCurPage->m_objects.AddTail(box);
    EXPECT_TRUE(doc.OnSaveDocument(path));
    return path;
}

// Whether a pixel within one pixel of (x, y) has the colour.
bool NearPixel(const QImage& image, int x, int y, QRgb color)
{
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (image.valid(x + dx, y + dy) && image.pixel(x + dx, y + dy) == color) return true;
    return false;
}

}  // namespace

TEST(ViewDocumentPaint, ASavedDocumentShowsItsSheetGridAndStrokes)
{
    ResetDrawTools();
    const CTempFolder folder;
    COLORREF boxColor = 0;
    const std::string path = SaveBoxDocument(folder, boxColor);

    CAppSettings prefs;
    CVantreliaDoc doc;
    CDocumentWindow window(doc, prefs);
    CViewWidget& widget = window.widget;
    CVantreliaView& view = window.view;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    view.OnInitialUpdate();
    ASSERT_NE(doc.m_pCurPage, nullptr);
    ASSERT_EQ(doc.m_pCurPage->m_objects.GetCount(), 1);
    ASSERT_NE(boxColor, prefs.m_crSheet);

    widget.PaintBackBuffer();
    const QImage& image = widget.GetBackBuffer();

    // Sheet between grid lines, grid lines at 5 mm steps.
    const CPoint sheet = view.DocToClient(2500, 2500);
    EXPECT_EQ(image.pixel(sheet.x, sheet.y), Rgb(prefs.m_crSheet));
    const CPoint grid = view.DocToClient(5000, 2500);
    EXPECT_EQ(image.pixel(grid.x, grid.y), Rgb(prefs.m_crGrid));
    // The box's left and right edges away from the grid lines, and a point
    // inside the box that shows the sheet.
    const CPoint left = view.DocToClient(11000, 17000);
    const CPoint right = view.DocToClient(20000, 17000);
    EXPECT_TRUE(NearPixel(image, left.x, left.y, Rgb(boxColor)));
    EXPECT_TRUE(NearPixel(image, right.x, right.y, Rgb(boxColor)));
    const CPoint inside = view.DocToClient(13000, 17000);
    EXPECT_EQ(image.pixel(inside.x, inside.y), Rgb(prefs.m_crSheet));

    ResetDrawTools();
}
