// The Edit menu in the window: Copy and Paste of objects and of a text's
// characters, and Multiple Copy with its dialog.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>

#include <gtest/gtest.h>

#include "app/edit/MultiCopyDlg.h"
#include "app/ui/dialogs/MultiCopyDialog.h"
#include "app/ui/dialogs/OffsetDialog.h"
#include "app/ui/frame/MenuBuilder.h"
#include "tests/app_ui/GestureFixture.h"
#include "tests/app_ui/ModalWindow.h"
#include "tests/import/WmfBuilder.h"

namespace {

// Drives the Edit menu of the program's own window and reads back what reached the page, the
// desktop clipboard, the settings and the undo list. A test prepares a selection or clipboard
// content, looks an item up or chooses it, and then compares the result with counts taken just
// before. Where a command asks through a dialog, the callback that answers it has to be registered
// first, because the command does not return until the dialog is closed.
class EditMenuTest : public GestureFixture {
protected:
    // The clipboard belongs to the whole application and outlives a test, so leftovers from one
    // could enable Paste in the next.
    EditMenuTest() { QApplication::clipboard()->clear(); }
    ~EditMenuTest() override { QApplication::clipboard()->clear(); }

    // The Edit menu's item of a command, as the menu shows it when it opens.
    QAction* Item(UINT id)
    {
        for (QAction* top : Frame()->menuBar()->actions()) {
            if (top->text() != QStringLiteral("&Edit") || top->menu() == nullptr) continue;
            // Nothing opens the menu on screen here, so the signal is emitted by hand to let its
            // handlers bring the items up to date before their state is read.
            emit top->menu()->aboutToShow();
            // Only the menu's direct entries are searched, so a command that sits in a sub-menu
            // gives null.
            for (QAction* action : top->menu()->actions())
                if (ActionCommandId(action) == id) return action;
        }
        return nullptr;
    }
    // Chooses the item as the user would; false when it is disabled.
    bool Choose(UINT id)
    {
        QAction* action = Item(id);
        // An absent item and a disabled one both return false; this check makes the absent one
        // fail the test by itself.
        EXPECT_NE(action, nullptr) << id;
        if (action == nullptr || !action->isEnabled()) return false;
        action->trigger();
        QApplication::processEvents();
        return true;
    }

    CMultiCopyRunner multiCopyRunner;
};

TEST_F(EditMenuTest, CopyAndPasteOfObjectsGoThroughTheDesktopClipboard)
{
    EXPECT_FALSE(Item(ID_EDIT_COPY)->isEnabled());
    EXPECT_FALSE(Item(ID_EDIT_PASTE)->isEnabled());
    CDrawCurve* box = AddBox(20000, 20000, 20000, 10000);
    View()->SelectObject(box, TRUE);
    ASSERT_TRUE(Choose(ID_EDIT_COPY));
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    // One copy offers two formats: the program's own object and a metafile.
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("application/x-vantrelia-object")));
    EXPECT_TRUE(mime->hasFormat(QStringLiteral("image/x-wmf")));

    const int steps = UndoSteps();
    ASSERT_TRUE(Choose(ID_EDIT_PASTE));
    ASSERT_EQ(PageObjects().size(), 2u);
    ASSERT_EQ(View()->GetSelectionCount(), 1);
    CDrawObject* pasted = View()->GetSelectionHead();
    EXPECT_NE(pasted, box);
    // The copy lands 5000 units, or 5 mm, right of and below its source, so the two can be told
    // apart.
    EXPECT_EQ(pasted->m_rcPolyBounds.TopLeft(), CPoint(box->m_rcPolyBounds.left + 5000, box->m_rcPolyBounds.top + 5000));
    EXPECT_EQ(UndoSteps(), steps + 1);
    Undo();
    EXPECT_EQ(PageObjects().size(), 1u);
}

TEST_F(EditMenuTest, AMetafileAnotherProgramCutShortGivesOneMessage)
{
    std::string wmf = CWmfBuilder().Rectangle(0, 0, 600, 300).Polyline({{0, 0}, {9, 9}, {20, 5}}).Build();
    // A metafile's end record takes 6 bytes, so losing 12 also cuts into the drawing record before
    // it.
    wmf.resize(wmf.size() - 12);
    auto* mime = new QMimeData;
    // The length is passed explicitly because binary data holds zero bytes, where a plain C string
    // would end.
    mime->setData(QStringLiteral("image/x-wmf"), QByteArray(wmf.data(), static_cast<qsizetype>(wmf.size())));
    // The clipboard takes ownership of the data, so the test must not delete it.
    QApplication::clipboard()->setMimeData(mime);
    const int steps = UndoSteps();
    // Paste is still enabled, since the format is on offer; the damage only shows once the data is
    // read.
    ASSERT_TRUE(Choose(ID_EDIT_PASTE));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid clipboard format"});
    EXPECT_TRUE(PageObjects().empty());
    EXPECT_EQ(UndoSteps(), steps);
}

TEST_F(EditMenuTest, CopyAndPasteInsideATextBeingEdited)
{
    CDrawText* text = AddText("Hello world", 20000, 20000);
    View()->SelectObject(text, TRUE);
    text->SetSelectionMode(0, 1);
    // Equal start and end make a bare caret, which leaves Copy and Cut nothing to take.
    text->SetSel(3, 3);
    EXPECT_FALSE(Item(ID_EDIT_COPY)->isEnabled()) << "no characters selected";
    EXPECT_FALSE(Item(ID_EDIT_CUT)->isEnabled());
    text->SetSel(0, 5);
    ASSERT_TRUE(Choose(ID_EDIT_COPY));
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Hello");
    // The text object is selected too, so this tells a copy of its characters from a copy of the
    // object.
    EXPECT_FALSE(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("application/x-vantrelia-object")));

    // Text another program copied, with its own line break, goes in at the caret.
    QApplication::clipboard()->setText(QStringLiteral("one\r\ntwo "));
    text->SetSel(6, 6);
    const int steps = UndoSteps();
    ASSERT_TRUE(Choose(ID_EDIT_PASTE));
    // Position 6 lies between "Hello " and "world", and the pasted CR LF pair is stored as a
    // single CR.
    EXPECT_EQ(text->GetText(), "Hello one\rtwo world");
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(PageObjects().size(), 1u);
}

TEST_F(EditMenuTest, MultipleCopyAsksForTheGridAndKeepsTheAnswers)
{
    EXPECT_FALSE(Item(ID_MULTI_COPY)->isEnabled()) << "nothing selected";
    CDrawCurve* box = AddBox(20000, 20000, 10000, 10000);
    View()->SelectObject(box, TRUE);
    app.m_settings.m_sizeMultiCopy = CSize(1, 1);
    // Lengths are kept in thousandths of a millimetre, so the dialog must show this 5000 as "5".
    app.m_settings.m_sizeMultiCopySpace = CSize(5000, 5000);
    bool shown = false;
    WhenShown<CMultiCopyDialog>(
        [](CMultiCopyDialog& w) {
            auto edit = [&w](int id) { return static_cast<QLineEdit*>(w.Control(id)); };
            EXPECT_EQ(edit(CMultiCopyDlg::IDC_HORZ_SPACE)->text().toStdString(), "5");
            edit(CMultiCopyDlg::IDC_HORZ_COUNT)->setText(QStringLiteral("3"));
            edit(CMultiCopyDlg::IDC_VERT_COUNT)->setText(QStringLiteral("2"));
            edit(CMultiCopyDlg::IDC_HORZ_SPACE)->setText(QStringLiteral("2"));
            edit(CMultiCopyDlg::IDC_VERT_SPACE)->setText(QStringLiteral("-1"));
            static_cast<QPushButton*>(w.Control(IDOK))->click();
        },
        &shown);
    const int steps = UndoSteps();
    ASSERT_TRUE(Choose(ID_MULTI_COPY));
    EXPECT_TRUE(shown);
    // Three columns by two rows make six, the selected box included, so five are new and share one
    // undo step.
    EXPECT_EQ(PageObjects().size(), 6u);
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_EQ(app.m_settings.m_sizeMultiCopy, CSize(3, 2));
    EXPECT_EQ(app.m_settings.m_sizeMultiCopySpace, CSize(2000, -1000));
    // The far corner: two steps of 10 + 2 mm right, one of 10 - 1 mm down.
    bool corner = false;
    // Every object is tried, so the test does not depend on the order in which the copies join the
    // page.
    for (CDrawObject* o : PageObjects())
        corner = corner || o->m_rcPolyBounds.TopLeft() == CPoint(box->m_rcPolyBounds.left + 24000,
                                                                 box->m_rcPolyBounds.top + 9000);
    EXPECT_TRUE(corner);
    Undo();
    EXPECT_EQ(PageObjects().size(), 1u);
}

// The shape's Offset command shows the Offset dialog; the outline it makes
// lies the chosen distance outside.
TEST_F(EditMenuTest, TheOffsetCommandOfAShapeAsksWithTheOffsetDialog)
{
    COffsetRunner offsetRunner(app.m_settings);
    CDrawCurve* box = AddBox(20000, 20000, 20000, 10000);
    bool shown = false;
    WhenShown<COffsetDialog>(
        [](COffsetDialog& w) {
            static_cast<QLineEdit*>(w.Control(COffsetDlg::IDC_DISTANCE))->setText(QStringLiteral("2"));
            // Picking the side explicitly keeps the result independent of what the dialog starts
            // with.
            static_cast<QAbstractButton*>(w.Control(COffsetDlg::IDC_OUTSIDE))->click();
            static_cast<QPushButton*>(w.Control(IDOK))->click();
        },
        &shown);
    // The command goes straight to the shape, not through the menu, and needs no selection here.
    EXPECT_TRUE(box->OnCommand(ID_OBJECT_OFFSET));
    EXPECT_TRUE(shown);
    ASSERT_EQ(PageObjects().size(), 2u);
    CRect outer;
    for (CDrawObject* o : PageObjects())
        if (o != box) outer = o->m_rcPolyBounds;
    // The 20 units of tolerance, 0.02 mm, leave room for rounding in the computed outline.
    EXPECT_NEAR(outer.left, box->m_rcPolyBounds.left - 2000, 20);
    EXPECT_NEAR(outer.right, box->m_rcPolyBounds.right + 2000, 20);
    EXPECT_NEAR(outer.top, box->m_rcPolyBounds.top - 2000, 20);
}

}  // namespace
