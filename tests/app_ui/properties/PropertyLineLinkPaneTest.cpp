/*
 * Exercises the line style pane and the picture link pane together over one document, so a single
 * selection refreshes both. Tests build rectangles or pictures, select them, operate a widget and
 * check the objects, the undo count and which controls are enabled. Colour popups and file dialogs
 * block the click that opens them, so their answers are queued on a timer beforehand and run
 * inside the nested event loop. Picture files live in a temporary folder, and some tests use paths
 * where no file was written.
 */
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "tests/PictureTestSupport.h"
#include "tests/TempFolder.h"
#include "tests/app_ui/properties/PaneFixture.h"
#include "app/ui/controls/ColorButton.h"
#include "app/ui/properties/PropertyLineFillDialog.h"
#include "app/ui/properties/PropertyLinkDialog.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPicture.h"
#include "drawing/DrawRect.h"

namespace {

using L = CPropertyLineFillDialog;
using K = CPropertyLinkDialog;

// The line style and links panes over a real document and view.
class PropertyLineLinkPaneTest : public PaneFixture {
protected:
    PropertyLineLinkPaneTest() : lineStylePane(false), linksPane(false)
    {
        Connect(lineStylePane);
        Connect(linksPane);
        lineStyle = static_cast<L*>(lineStylePane.GetDialog());
        links = static_cast<K*>(linksPane.GetDialog());
        lineStyle->resize(240, 160);
        links->resize(300, 100);
    }
    CDrawRect* AddRect(COLORREF color, BYTE perforated = 0)
    {
        auto* rect = new CDrawRect(CRect(10000, 10000, 30000, 20000), 0);
        rect->m_crColor = color;
        rect->m_bPerforated = perforated;
        // Colour and line kind are written straight to the object before it is added, so the pane
        // meets them as existing state rather than as edits.
        rect->Update(0);
        Add(rect);
        return rect;
    }
    CDrawPicture* AddPicture(const std::string& path)
    {
        auto* picture = new CDrawPicture(CRect(40000, 10000, 60000, 20000), path.c_str());
        picture->m_pDocument = &doc;
        Add(picture);
        return picture;
    }
    template <class W = QWidget>
    W* LineControl(int id) const
    {
        return ControlOf<W>(lineStyle, id);
    }
    template <class W = QWidget>
    W* LinkControl(int id) const
    {
        return ControlOf<W>(links, id);
    }
    // Answers the next file dialog with `file`, or cancels it when empty.
    static void AnswerFileDialog(const std::string& file)
    {
        // Must be called before the click that opens the dialog, which does not return until the
        // dialog closes. The path is captured by value because this function has returned by the
        // time the timer fires.
        QTimer::singleShot(0, [file] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QFileDialog*>(w);
                // The list of top-level widgets can include hidden ones, so a file dialog that is
                // not open is passed over.
                if (dialog == nullptr || !dialog->isVisible()) continue;
                if (file.empty()) {
                    dialog->reject();
                } else {
                    dialog->selectFile(QString::fromStdString(file));
                    // QFileDialog declares accept as protected while QDialog has it public, hence
                    // the cast. The call is virtual and still runs the file dialog's own version.
                    static_cast<QDialog*>(dialog)->accept();
                }
            }
        });
    }

    CPropertyLineFillPane lineStylePane;
    CPropertyLinkPane linksPane;
    L* lineStyle = nullptr;
    K* links = nullptr;
    CTempFolder folder;
};

}  // namespace

TEST_F(PropertyLineLinkPaneTest, NoRadioIsCheckedBeforeTheFirstRefresh)
{
    EXPECT_FALSE(LineControl<QRadioButton>(L::kRadioCut)->isChecked());
    EXPECT_FALSE(LineControl<QRadioButton>(L::kRadioPerforated)->isChecked());
    // Connecting the pane does not load a selection, so it must not claim a line kind or a colour
    // yet.
    EXPECT_EQ(lineStyle->GetColorButton()->m_crColor, CColorButton::kNoColor);
}

TEST_F(PropertyLineLinkPaneTest, MixedColoursShowNoneAndAChosenColourReachesBoth)
{
    CDrawRect* a = AddRect(RGB(255, 0, 0));
    CDrawRect* b = AddRect(RGB(0, 0, 255));
    Select({a, b});
    CColorButton* button = lineStyle->GetColorButton();
    EXPECT_EQ(button->m_crColor, CColorButton::kNoColor);
    // State 1 goes with differing colours and state 2 with a shared one. Mixed colours leave the
    // button enabled, since choosing a colour is how they are made equal.
    EXPECT_EQ(lineStyle->m_nColorState, 1);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(LineControl<QRadioButton>(L::kRadioCut)->isChecked());

    // Cell 10 of the palette: (0, 128, 0).
    const size_t before = UndoSteps();
    QTimer::singleShot(0, [button] {
        CChooseColorDlg& popup = button->GetPopup();
        // The cell is read inside the timer, when the popup is open. Its centre avoids doubt about
        // which cell an edge belongs to.
        const CRect& r = popup.m_cells[10].rect;
        const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        // A move onto the cell and a release there are enough to choose it; no press is sent.
        for (QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), QPointF(popup.mapToGlobal(at)), Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(&popup, &event);
        }
    });
    button->click();
    EXPECT_EQ(a->m_crColor, RGB(0, 128, 0));
    EXPECT_EQ(b->m_crColor, RGB(0, 128, 0));
    // Both rectangles change in one undo step, so a single undo restores the mixed colours.
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(lineStyle->m_nColorState, 2);
}

TEST_F(PropertyLineLinkPaneTest, PerforatedMixDisablesTheColourUntilCutLineIsChosen)
{
    CDrawRect* rect = AddRect(RGB(0, 0, 0));
    CDrawRect* perforated = AddRect(RGB(0, 0, 0), 1);
    Select({rect, perforated});
    auto* cut = LineControl<QRadioButton>(L::kRadioCut);
    // -1 stands for a mix of cut and perforated lines, where neither button may be checked. The
    // buttons stay enabled so that the user can settle it, but a perforated line in the selection
    // rules out a colour.
    EXPECT_EQ(lineStyle->m_nLineKind, -1);
    EXPECT_FALSE(cut->isChecked());
    EXPECT_FALSE(LineControl<QRadioButton>(L::kRadioPerforated)->isChecked());
    EXPECT_TRUE(cut->isEnabled());
    EXPECT_FALSE(lineStyle->GetColorButton()->isEnabled());
    EXPECT_FALSE(LineControl(L::kLabelColor)->isEnabled());

    const size_t before = UndoSteps();
    cut->click();
    EXPECT_EQ(rect->m_bPerforated, 0);
    EXPECT_EQ(perforated->m_bPerforated, 0);
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_TRUE(lineStyle->GetColorButton()->isEnabled());
    EXPECT_TRUE(LineControl(L::kLabelColor)->isEnabled());

    LineControl<QRadioButton>(L::kRadioPerforated)->click();
    EXPECT_EQ(rect->m_bPerforated, 1);
    EXPECT_FALSE(lineStyle->GetColorButton()->isEnabled());
}

TEST_F(PropertyLineLinkPaneTest, APictureDisablesTheLineStylePane)
{
    CDrawRect* rect = AddRect(RGB(0, 0, 0));
    // No such file is written. The object's type alone disables the pane, whether or not an image
    // could be loaded.
    CDrawPicture* picture = AddPicture(folder.File("missing.bmp"));
    Select({rect, picture});
    for (int id : {L::kRadioCut, L::kRadioPerforated, L::kButtonColor, L::kLabelColor})
        EXPECT_FALSE(LineControl(id)->isEnabled()) << id;
    Select({rect});
    EXPECT_TRUE(LineControl(L::kRadioCut)->isEnabled());
    EXPECT_EQ(lineStyle->GetColorButton()->m_crColor, RGB(0, 0, 0));
}

TEST_F(PropertyLineLinkPaneTest, LinksFollowTheSinglePicture)
{
    CDrawPicture* p1 = AddPicture(folder.File("one.bmp"));
    CDrawPicture* p2 = AddPicture(folder.File("two.bmp"));
    CDrawRect* rect = AddRect(RGB(0, 0, 0));
    struct Case {
        std::vector<CDrawObject*> selection;
        bool enabled;
        std::string path;
    };
    // The path is shown for exactly one picture. Two pictures count as none, so the edit is
    // emptied instead of showing either path.
    const std::vector<Case> cases = {
        {{p1}, true, folder.File("one.bmp")},
        {{p1, p2}, false, ""},
        {{rect}, false, ""},
        {{}, false, ""},
    };
    for (const Case& c : cases) {
        view->DeselectObject(nullptr, FALSE);
        for (CDrawObject* object : c.selection) view->SelectObject(object, FALSE);
        controller.OnSelectionChanged();
        for (int id : {K::kLabelPath, K::kEditPath, K::kButtonBrowse})
            EXPECT_EQ(LinkControl(id)->isEnabled(), c.enabled) << c.selection.size() << " " << id;
        EXPECT_EQ(LinkControl<QLineEdit>(K::kEditPath)->text().toStdString(), c.path);
    }
}

TEST_F(PropertyLineLinkPaneTest, BrowseLoadsAnotherFileInOneStep)
{
    CVantreliaDib red, blue;
    // The widths differ, 20 against 10, so the image size later tells which file was really
    // loaded.
    Make24Bit(red, 20, 10, [](int, int) { return RGB(200, 0, 0); });
    Make24Bit(blue, 10, 10, [](int, int) { return RGB(0, 0, 200); });
    ASSERT_TRUE(WriteBmpFile(red, folder.File("red.bmp")));
    ASSERT_TRUE(WriteBmpFile(blue, folder.File("blue.bmp")));
    CDrawPicture* picture = AddPicture(folder.File("red.bmp"));
    Select({picture});
    auto* browse = LinkControl<QPushButton>(K::kButtonBrowse);

    // The same file again, and a cancelled dialog, record nothing.
    size_t before = UndoSteps();
    // The empty string makes the helper cancel the dialog. Neither answer may leave an undo step
    // or alter the stored path.
    for (const std::string& answer : {folder.File("red.bmp"), std::string()}) {
        AnswerFileDialog(answer);
        browse->click();
        EXPECT_EQ(UndoSteps(), before) << answer;
        EXPECT_EQ(picture->GetPath(), folder.File("red.bmp"));
    }

    AnswerFileDialog(folder.File("blue.bmp"));
    browse->click();
    EXPECT_EQ(UndoSteps(), before + 1);
    EXPECT_EQ(picture->GetPath(), folder.File("blue.bmp"));
    ASSERT_NE(picture->GetImage(), nullptr);
    // A width of 10 proves that the image was reloaded and not just the path replaced.
    EXPECT_EQ(picture->GetImage()->GetWidth(), 10);
    EXPECT_EQ(LinkControl<QLineEdit>(K::kEditPath)->text().toStdString(), folder.File("blue.bmp"));

    // Typing applies nothing; Escape puts the shown path back.
    auto* edit = LinkControl<QLineEdit>(K::kEditPath);
    edit->setText(QStringLiteral("/elsewhere.bmp"));
    // Unlike the edits for measurements, this one ignores the end of editing: the picture's path
    // changes through the file dialog.
    emit edit->editingFinished();
    EXPECT_EQ(picture->GetPath(), folder.File("blue.bmp"));
    links->OnCancel();
    EXPECT_EQ(edit->text().toStdString(), folder.File("blue.bmp"));
}

TEST(PropertyLinkDialogTest, FiltersListPicturesAndAllFiles)
{
    const QStringList filters = CPropertyLinkDialog::GetFileFilters();
    ASSERT_EQ(filters.size(), 2);
    // The comparison is exact, including spaces, order and both letter cases of each extension, so
    // supporting another format means changing this string too.
    EXPECT_EQ(filters[0], QStringLiteral("Picture file (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG)"));
    EXPECT_EQ(filters[1], QStringLiteral("All Files (*)"));
}
