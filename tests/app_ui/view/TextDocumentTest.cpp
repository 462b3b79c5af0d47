// Texts in the window: a document with texts opens and shows them, saves to
// the same bytes, and Convert to Polyline turns a selected text into its curve.
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/shell/CommandIds.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewNodeCommands.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawText.h"
#include "tests/app_ui/ProgramFixture.h"

namespace {

// Dark pixels of the view's picture inside a client rectangle: objects are
// drawn in black or in the program's dark grey object colour (once the
// program has started), both well below the white sheet.
int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 128) ++dark;
        }
    }
    return dark;
}

struct TextWindowTest : ProgramFixture {
    // A document holding a straight and a bold text, saved under `name`;
    // the window then holds a new document again.
    std::string MakeTextFile(const std::string& name)
    {
        CVantreliaDoc* doc = Doc();
        CBoldTTFont* font = doc->GetFont("DejaVu Sans", kFontTrueType);
        EXPECT_NE(font, nullptr);
        for (int i = 0; i < 2; ++i) {
            auto* text = new CDrawText(nullptr, 0, CRect(20000, 20000 + 40000 * i, 120000, 45000 + 40000 * i), font, 0);
            text->m_pDocument = doc;
            text->SetTextParts(i == 0 ? "Vantrelia" : "Bold text", nullptr, nullptr);
            if (i == 1) text->SetBoldAmount(kTextBoldAmount);
            text->Layout(0);
            doc->m_pCurPage->AddObject(text, FALSE);
        }
        doc->EndModify(nullptr);
        const std::string path = folder.Path(name);
        EXPECT_TRUE(doc->OnSaveDocument(path));
        EXPECT_TRUE(host->NewDocument());
        return path;
    }

    QImage Picture()
    {
        QApplication::processEvents();
        return session.GetWidget()->viewport()->grab().toImage();
    }

    QRect ClientRect(const CRect& doc)
    {
        CVantreliaView* view = session.GetView();
        const CPoint a = view->DocToClient(doc.TopLeft()), b = view->DocToClient(doc.BottomRight());
        const CPoint scroll = view->GetScrollPosition();
        return QRect(QPoint(std::min(a.x, b.x) - scroll.x, std::min(a.y, b.y) - scroll.y),
                     QPoint(std::max(a.x, b.x) - scroll.x, std::max(a.y, b.y) - scroll.y));
    }
};

}  // namespace

TEST_F(TextWindowTest, TextsOpenShowSaveAndBecomeCurves)
{
    const std::string path = MakeTextFile("texts.vnl");
    const std::vector<BYTE> saved = ReadBytes(path);
    openAnswer = QString::fromStdString(path);
    Trigger(ID_FILE_OPEN);
    ASSERT_EQ(ObjectCount(), 2);
    CDrawObject* front = Doc()->m_pCurPage->m_objects.GetHeadObject();
    ASSERT_TRUE(front->IsKindOf(RUNTIME_CLASS(CDrawText)));
    EXPECT_EQ(static_cast<CDrawText*>(front)->GetText(), "Bold text");

    // The texts are painted where they lie.
    const QImage shown = Picture();
    shown.save(QString::fromStdString(folder.Path("texts.png")));
    const CRect bounds = front->GetBoundRect();
    EXPECT_GT(DarkPixels(shown, ClientRect(bounds)), 20);

    // Saved again it gives the very same bytes.
    Doc()->SetModifiedFlag(TRUE);
    Trigger(ID_FILE_SAVE);
    EXPECT_EQ(ReadBytes(path), saved);

    // Convert to Polyline from the menu: the selected text becomes a curve
    // of the same shape in one undo step.
    const CRect polyBounds = front->m_pPolylines->GetBoundRect();
    session.GetView()->SelectObject(front, TRUE);
    Frame()->OnIdle();
    Trigger(ID_CONVERT_POLYLINE);
    ASSERT_EQ(ObjectCount(), 2);
    CDrawObject* curve = Doc()->m_pCurPage->m_objects.GetHeadObject();
    ASSERT_FALSE(curve->IsKindOf(RUNTIME_CLASS(CDrawText)));
    ASSERT_TRUE(curve->IsKindOf(RUNTIME_CLASS(CDrawCurve)));
    EXPECT_EQ(curve->m_pPolylines->GetBoundRect(), polyBounds);
    EXPECT_GT(DarkPixels(Picture(), ClientRect(bounds)), 20);

    Frame()->OnIdle();
    Trigger(ID_EDIT_UNDO);
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_TRUE(Doc()->m_pCurPage->m_objects.GetHeadObject()->IsKindOf(RUNTIME_CLASS(CDrawText)));
    EXPECT_TRUE(prompter.messages.empty());
}
