/*
 * Checks how pictures look and behave in the view, using a saved document rather than objects
 * built in memory. The fixture writes two bitmap files, saves a document that refers to both, then
 * deletes one file, so opening the document meets one picture that can be loaded and one that
 * can't. One test paints a window off screen and compares single pixels, placed by mapping
 * document points through the view. The other opens the same document in a session and sends a
 * context menu event, with hooks that capture the menu and the chosen command.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/tools/DrawTool.h"
#include "app/ui/view/ViewSession.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawWindow.h"
#include "platform/Prompter.h"
#include "tests/PictureTestSupport.h"
#include "tests/app_ui/view/DocumentWindow.h"

// The Qt application comes from the environment of ViewWidgetTest.cpp.

namespace {

QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

// A document with two pictures: a red one whose file is there, 16 x 16 mm at
// (10 mm, 10 mm), and one at (40 mm, 10 mm) whose file has gone.
class PicturePaint : public ::testing::Test {
protected:
    // The order matters: the drawing classes are registered before any document is saved or read,
    // and both files exist while the pictures are built.
    void SetUp() override
    {
        ResetDrawTools();
        RegisterDrawingClasses();
        UsePictureImages();
        CVantreliaDib red;
        Make24Bit(red, 60, 60, [](int, int) { return RGB(200, 0, 0); });
        ASSERT_TRUE(WriteBmpFile(red, folder.File("red.bmp")));
        ASSERT_TRUE(WriteBmpFile(red, folder.File("gone.bmp")));
        path = folder.File("pictures.vnl");
        CVantreliaDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        for (auto [file, x] : {std::pair<const char*, int>{"red.bmp", 10000}, {"gone.bmp", 40000}}) {
            auto* picture = new CDrawPicture(CRect(x, 10000, x + 16000, 26000), folder.File(file).c_str());
            ASSERT_TRUE(picture->SetImage(red, prefs.m_crSheet, prefs.m_nPictureDensity));
            picture->m_pDocument = &doc;
            // Adding at the tail keeps the red picture at the head of the list, where the menu
            // test picks it up.
            doc.m_pCurPage->m_objects.AddTail(picture);
        }
        ASSERT_TRUE(doc.OnSaveDocument(path));
        // Deleted only after the save, so the document still names a file that is gone when a test
        // opens it.
        std::remove(folder.File("gone.bmp").c_str());
    }
    void TearDown() override { ResetDrawTools(); }

    CTempFolder folder{"picture-paint"};
    std::string path;
    CAppSettings prefs;
    // The prompter is declared before the scope that refers to it, so it is destroyed after that
    // scope.
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
};

}  // namespace

TEST_F(PicturePaint, TheViewShowsTheFadedPictureAndACrossWhereTheFileIsMissing)
{
    CVantreliaDoc doc;
    doc.SetPreferences(&prefs);
    CDocumentWindow window(doc, prefs);
    CViewWidget& widget = window.widget;
    CVantreliaView& view = window.view;
    ASSERT_TRUE(doc.OnOpenDocument(path));
    view.OnInitialUpdate();

    widget.PaintBackBuffer();
    const QImage& image = widget.GetBackBuffer();
    // Setting the variable to a file name keeps the painted image for a look by eye; the checks
    // don't depend on it.
    if (const char* out = std::getenv("VANTRELIA_SCREENSHOT")) image.save(QString::fromUtf8(out));

    // The picture blended towards the sheet: 30 percent of its red.
    const int d = prefs.m_nPictureDensity;
    const COLORREF sheet = prefs.m_crSheet;
    // Each product is divided on its own, dropping fractions. On a white sheet at density 30, red
    // is 255 * 70 / 100 = 178 plus 60, giving 238, while green and blue are 178.
    const COLORREF faded = RGB(static_cast<BYTE>(GetRValue(sheet) * (100 - d) / 100 + d * 200 / 100),
                               static_cast<BYTE>(GetGValue(sheet) * (100 - d) / 100),
                               static_cast<BYTE>(GetBValue(sheet) * (100 - d) / 100));
    // Both sample points lie on the picture's diagonal, the middle and 1 mm in from the corner, so
    // a cross drawn here by mistake would show.
    const CPoint inside = view.DocToClient(18000, 18000);
    EXPECT_EQ(image.pixel(inside.x, inside.y), Rgb(faded));
    const CPoint corner = view.DocToClient(11000, 11000);
    EXPECT_EQ(image.pixel(corner.x, corner.y), Rgb(faded));

    // The missing picture: a red cross in a white box.
    const CPoint centre = view.DocToClient(48000, 18000);
    // Rounding may put the crossing one pixel beside the mapped centre, so a 3 x 3 block is
    // searched for pure red.
    bool red = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) red = red || image.pixel(centre.x + dx, centre.y + dy) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
    // Two millimetres below the top edge the diagonals pass x = 42000 and x = 54000, so x = 48000
    // is well clear of both strokes.
    const CPoint offDiagonal = view.DocToClient(48000, 12000);
    EXPECT_EQ(image.pixel(offDiagonal.x, offDiagonal.y), qRgb(255, 255, 255));
}

TEST_F(PicturePaint, ASelectedPictureOffersThePictureMenu)
{
    CViewSession session(prefs);
    ASSERT_TRUE(session.OpenDocument(path));
    CViewWidget* widget = session.GetWidget();
    widget->resize(400, 300);
    CVantreliaView* view = session.GetView();
    CDrawPage* page = session.GetDocument()->m_pCurPage;
    ASSERT_EQ(page->m_objects.GetCount(), 2);
    auto* picture = dynamic_cast<CDrawPicture*>(page->m_objects.GetHead());
    ASSERT_NE(picture, nullptr);
    view->SelectObject(picture);

    std::vector<std::vector<UINT>> menus;
    std::vector<UINT> sent;
    session.m_trackPopup = [&](const std::vector<tagMenuItem>& items, const QPoint&) {
        std::vector<UINT> ids;
        // Entries with id 0 carry no command, so they are left out of the compared list.
        for (const tagMenuItem& i : items)
            if (i.id != 0) ids.push_back(i.id);
        menus.push_back(ids);
        return 57632u;  // Delete
    };
    // Only records the id, so Delete is not carried out here and the picture can still be used
    // below.
    session.m_sendCommand = [&](UINT id) { sent.push_back(id); };
    const CPoint at = view->DocToClient(18000, 18000);
    QWidget* viewport = widget->viewport();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(at.x, at.y), viewport->mapToGlobal(QPoint(at.x, at.y)));
    QApplication::sendEvent(viewport, &event);
    QApplication::processEvents();
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], (std::vector<UINT>{57635, 57634, 57632, 32800, 32928, 32914}));
    EXPECT_EQ(sent, std::vector<UINT>{57632});
    // Rotation never comes to a picture.
    picture->SetSelectionMode(2, 0);
    EXPECT_EQ(picture->GetHandleCount(), 4);
}
