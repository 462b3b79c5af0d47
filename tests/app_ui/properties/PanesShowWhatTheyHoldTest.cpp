// The property panes in the real window show what they hold: a new text's size, a star's proportions, whole
// tab captions, and what every change of the selection or of the selected objects leaves.
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/properties/PropertyController.h"
#include "app/ui/controls/ColorButton.h"
#include "app/ui/dialogs/OffsetDialog.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/properties/PropertyFontDialog.h"
#include "app/ui/properties/PropertyLineFillDialog.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "app/ui/properties/PropertyPosDialog.h"
#include "app/ui/properties/PropertySizeDialog.h"
#include "drawing/DrawGroup.h"
#include "drawing/DrawRect.h"
#include "drawing/OffsetDlg.h"
#include "tests/WaitUntil.h"
#include "tests/app_ui/GestureFixture.h"
#include "tests/app_ui/ModalWindow.h"

namespace {

using S = CPropertySizeDialog;

// Reads the panes' widgets and compares them with the objects in the document. The edits show
// millimetres and the document counts in micrometres, so lengths are converted before they are
// compared.
class PanesShowWhatTheyHoldTest : public GestureFixture {
public:
    CPropertyPaneDialog* SizeDialog() { return Frame()->GetPropertyPanes().front()->GetDialog(); }
    // The length an edit of the size pane shows, in micrometres.
    int Shown(int id)
    {
        // The first pane in the frame's list is the size pane, and its edits are named by their
        // ids.
        auto* edit = SizeDialog()->findChild<QLineEdit*>(QString::number(id));
        EXPECT_NE(edit, nullptr) << id;
        // Rounded, not cut off: a product such as 12.35 * 1000 can come out just below 12350 in
        // binary. The -1 stands for a missing edit, which has already been reported as a failure.
        return edit != nullptr ? static_cast<int>(std::lround(edit->text().toDouble() * 1000)) : -1;
    }
    static CSize SizeOf(const CDrawObject* object)
    {
        CSize size;
        // The size alone is asked for; the null pointers stand for the properties not wanted.
        object->GetProperties(&size, nullptr, nullptr, nullptr, nullptr);
        return size;
    }
    // The tab bars of the docked panes.
    std::vector<QTabBar*> PaneTabBars()
    {
        std::vector<QTabBar*> bars;
        // The bars are searched for by type in the whole frame, and a hidden bar or one without
        // tabs has no caption to measure.
        for (QTabBar* bar : Frame()->findChildren<QTabBar*>())
            if (bar->isVisible() && bar->count() > 0) bars.push_back(bar);
        return bars;
    }
    // Each tab of the docked panes is at least as wide as a tab of its own
    // that shows the whole caption.
    void ExpectWholeCaptions(const char* when)
    {
        const std::vector<QTabBar*> bars = PaneTabBars();
        ASSERT_FALSE(bars.empty()) << when;
        int tabs = 0;
        for (QTabBar* bar : bars) {
            for (int i = 0; i < bar->count(); ++i, ++tabs) {
                // A throwaway bar with the same font and no eliding tells by its size hint how
                // much room the caption needs.
                QTabBar whole;
                whole.setFont(bar->font());
                whole.setElideMode(Qt::ElideNone);
                whole.addTab(bar->tabText(i));
                EXPECT_GE(bar->tabRect(i).width(), whole.sizeHint().width())
                    << when << ": " << bar->tabText(i).toStdString();
                // Width is not enough: a wide tab that runs past the end of its bar would still
                // have its caption cut off.
                EXPECT_LE(bar->tabRect(i).right(), bar->width()) << when << ": " << bar->tabText(i).toStdString();
            }
        }
        // One tab for each value of Pane. Without this count, a pane that had lost its tab would
        // go unnoticed by the loop.
        EXPECT_EQ(tabs, 5) << when;
    }

    enum Pane { kSize, kPosition, kFormat, kLinks, kLineStyle };  // order of creation
    CPropertyPaneDialog* Dialog(Pane pane) { return Frame()->GetPropertyPanes().at(pane)->GetDialog(); }
    QLineEdit* Edit(Pane pane, int id) { return Dialog(pane)->findChild<QLineEdit*>(QString::number(id)); }
    // The length an edit shows, in micrometres.
    int Length(Pane pane, int id)
    {
        QLineEdit* edit = Edit(pane, id);
        EXPECT_NE(edit, nullptr) << id;
        // A position can be negative, so a missing edit is told by INT_MIN here and not by -1.
        return edit != nullptr ? static_cast<int>(std::lround(edit->text().toDouble() * 1000)) : INT_MIN;
    }
    // Types into a pane's edit as a user does: the old text selected, the
    // new one typed, Enter.
    void TypeInto(Pane pane, int id, const char* typed)
    {
        QLineEdit* edit = Edit(pane, id);
        // A failed ASSERT leaves this helper and not the calling test, which goes on with its own
        // checks.
        ASSERT_NE(edit, nullptr) << id;
        ASSERT_TRUE(edit->isEnabled()) << id;
        // A pane behind another tab is hidden, and a hidden edit cannot take the focus, so its
        // pane comes to the front first.
        Frame()->GetPropertyPanes().at(pane)->raise();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        // Enter makes the line edit emit editingFinished; typing alone does not.
        QTest::keyClick(edit, Qt::Key_Return);
        Settle();
    }
    // What the five panes show: each edit's text, each button's check or
    // colour, each list's choice, each slider's position, and which of them
    // take input.
    std::vector<std::string> PanesShow()
    {
        std::vector<std::string> shown;
        // The pane's index goes into each entry, so that equal ids in two panes stay
        // distinguishable.
        int index = 0;
        for (CPropertyPane* pane : Frame()->GetPropertyPanes()) {
            for (QWidget* w : pane->GetDialog()->findChildren<QWidget*>()) {
                std::string value;
                // The colour button is tried before the general button case, so that it is
                // reported by its colour and not by its check state.
                if (auto* colour = dynamic_cast<CColorButton*>(w))
                    value = std::to_string(colour->m_crColor);
                else if (auto* edit = qobject_cast<QLineEdit*>(w))
                    value = edit->text().toStdString();
                else if (auto* button = qobject_cast<QAbstractButton*>(w))
                    value = button->isChecked() ? "checked" : "clear";
                else if (auto* list = qobject_cast<QComboBox*>(w))
                    value = std::to_string(list->currentIndex());
                else if (auto* slider = qobject_cast<QAbstractSlider*>(w))
                    value = std::to_string(slider->value());
                else
                    continue;
                // An edit named 7 in the pane at index 3 that shows 12 and takes no input gives
                // "3/7: 12 (disabled)". Widgets of other kinds, such as labels, were skipped
                // above.
                shown.push_back(std::to_string(index) + "/" + w->objectName().toStdString() + ": " + value +
                                (w->isEnabled() ? "" : " (disabled)"));
            }
            ++index;
        }
        return shown;
    }
    // Once the window has been idle the panes show what a fresh look at the
    // selection shows.
    void ExpectPanesKeptUp(const char* after)
    {
        // The order matters: idle time gets its chance first and the result is recorded, then
        // OnSelectionChanged forces the refresh to compare with. A pane that lagged behind differs
        // between the two lists. The check shows that the panes are up to date, not that their
        // values are right.
        Frame()->OnIdle();
        const std::vector<std::string> shown = PanesShow();
        Frame()->GetPropertyController()->OnSelectionChanged();
        EXPECT_EQ(shown, PanesShow()) << "after " << after;
    }
    // The panes show nothing to edit.
    void ExpectNothingToEdit(const char* after)
    {
        for (int id : {S::kEditWidth, S::kEditHeight, S::kEditRotation})
            EXPECT_FALSE(Edit(kSize, id)->isEnabled()) << after << ": " << id;
        for (int id : {CPropertyPosDialog::kEditX, CPropertyPosDialog::kEditY})
            EXPECT_FALSE(Edit(kPosition, id)->isEnabled()) << after << ": " << id;
        // Text that is not a number also converts to 0, so an empty edit passes here as well as
        // one that shows zero.
        EXPECT_EQ(Length(kSize, S::kEditWidth), 0) << after;
        EXPECT_EQ(Length(kPosition, CPropertyPosDialog::kEditX), 0) << after;
    }
    // Runs a command from its menu item, which must be enabled.
    void Run(UINT id)
    {
        const std::vector<QAction*> actions = Frame()->FindActions(id);
        ASSERT_FALSE(actions.empty()) << id;
        // The enabled state is brought up to date first, as a menu does when it opens. The action
        // could otherwise still carry the state of an earlier selection, and trigger() does
        // nothing on a disabled action.
        ApplyUpdate(actions.front(), [this](CCmdUI* ui) { Frame()->UpdateCommand(ui); });
        ASSERT_TRUE(actions.front()->isEnabled()) << id;
        actions.front()->trigger();
        Settle();
    }
    // Two overlapping boxes, picked with the select tool: a click on the
    // first one's top edge, a Shift-click on the second one's right edge.
    std::vector<CDrawObject*> TwoBoxes()
    {
        // The first box covers 10000 to 30000 both ways, the second 20000 to 40000 across and
        // 15000 to 35000 down. Each click point lies on the edge of one box and outside the other,
        // so it can pick just the box that is meant.
        CDrawCurve* a = AddBox(10000, 10000, 20000, 20000);
        CDrawCurve* b = AddBox(20000, 15000, 20000, 20000);
        MoveAndClick(At(CPoint(15000, 10000)));
        MoveAndClick(At(CPoint(40000, 25000)), Qt::ShiftModifier);
        // Shift is released again, so that later clicks do not extend the selection.
        TellModifiers(Qt::NoModifier);
        Settle();
        // The order counts too: callers take Selected()[0] as the first box.
        EXPECT_EQ(Selected(), (std::vector<CDrawObject*>{a, b}));
        return {a, b};
    }
    // A text of two lines, selected.
    CDrawText* SelectedText()
    {
        View()->DeselectObject(nullptr, TRUE);
        // The \r separates the two lines, which gives the line spacing changes something to move.
        CDrawText* text = AddText("Two\rlines", 10000, 10000);
        View()->SelectObject(text, TRUE);
        return text;
    }
};

// A change made through a command or a pane, from a selection it sets up.
struct Change {
    // The name labels the failures of its row. make either builds its own selection or works on
    // what the row before it left.
    const char* name;
    std::function<void(PanesShowWhatTheyHoldTest&)> make;
};

}  // namespace

TEST_F(PanesShowWhatTheyHoldTest, TheSizePaneShowsATextsSizeWhileItIsTyped)
{
    UseTool(ID_TOOL_TEXT);
    Click(At(CPoint(20000, 30000)));
    // The keys go to the view's widget, which needs the focus for typing.
    Widget()->setFocus();
    std::string typed;
    for (const char* ch : {"A", "B", "C"}) {
        QTest::keyClicks(Widget(), ch);
        typed += ch;
        ASSERT_EQ(Selected().size(), 1u);
        // The text is taken from the selection again after each key, so the test does not rely on
        // the same object living through the typing.
        const CDrawObject* text = Selected().front();
        const CSize size = SizeOf(text);
        // Sizes above zero are required first, as a pane that shows 0 would otherwise agree with
        // an empty text.
        ASSERT_GT(size.cx, 0) << typed;
        ASSERT_GT(size.cy, 0) << typed;
        // One micrometre of tolerance covers the rounding of the displayed number.
        EXPECT_NEAR(Shown(S::kEditWidth), size.cx, 1) << typed;
        EXPECT_NEAR(Shown(S::kEditHeight), size.cy, 1) << typed;
    }
    // Backspace shrinks it again.
    QTest::keyClick(Widget(), Qt::Key_Backspace);
    EXPECT_NEAR(Shown(S::kEditWidth), SizeOf(Selected().front()).cx, 1);
}

TEST_F(PanesShowWhatTheyHoldTest, TheStarPreviewKeepsTheStarsProportions)
{
    CPropertyPane* pane = Frame()->GetPropertyPanes().front();
    pane->raise();
    Settle();
    struct Case {
        CPoint to;
    };
    // A regular star and one twice as wide as high.
    for (const Case& c : {Case{CPoint(40000, 40000)}, Case{CPoint(70000, 40000)}}) {
        // The drags span 30000 by 30000 and 60000 by 30000, so the second star is the one that
        // shows whether the preview stretches or squeezes.
        UseTool(ID_TOOL_STAR);
        Drag(At(CPoint(10000, 10000)), At(c.to));
        ASSERT_EQ(Selected().size(), 1u);
        auto* star = dynamic_cast<CDrawRect*>(Selected().front());
        ASSERT_NE(star, nullptr);
        ASSERT_EQ(star->m_nKind, kRectStar);
        const CRect bounds = star->GetBoundRect();
        // The proportion comes from the star's own bounds and not from the drag, as a star need
        // not fill the rectangle it is drawn in.
        const double drawn = static_cast<double>(bounds.Width()) / bounds.Height();

        // The dark pixels inside the preview frame.
        CPropertyPaneDialog* dialog = SizeDialog();
        const QWidget* box = dialog->findChild<QWidget*>(QString::number(1108));
        ASSERT_NE(box, nullptr);
        const QImage shot = dialog->grab().toImage();
        // The margins keep the frame's own border out of the search; the top gets more room than
        // the other sides.
        const QRect inside = box->geometry().adjusted(4, 10, -4, -4);
        // The limits start inside out, so the first dark pixel sets all four. If none is found,
        // right stays at -1, below left, and the assertion after the loop stops the test before it
        // divides.
        int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x) {
                // qGray runs from 0 for black to 255 for white; pixels lighter than 96 are taken
                // as background.
                if (qGray(shot.pixel(x, y)) > 96) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        ASSERT_GE(right, left) << "no star in the preview";
        // Both ends belong to the star, hence the + 1: columns 10 to 19 are 10 pixels wide.
        const double shown = static_cast<double>(right - left + 1) / (bottom - top + 1);
        // The two proportions are divided, so the tolerance is 8 percent for the wide star as for
        // the regular one; whole pixels allow no exact match.
        EXPECT_NEAR(shown / drawn, 1.0, 0.08) << "drawn " << drawn << ", shown " << shown;
        // The star takes the preview's height or its width.
        EXPECT_TRUE(bottom - top + 1 >= inside.height() - 30 || right - left + 1 >= inside.width() - 30);
        UseTool(ID_TOOL_SELECT);
        // This point lies beyond both stars, so the click drops the selection before the next star
        // is drawn.
        Click(At(CPoint(90000, 90000)));
    }
}

TEST_F(PanesShowWhatTheyHoldTest, EveryDockedTabShowsItsWholeCaption)
{
    ExpectWholeCaptions("in the test window");
    // The program's first window, and a narrower one.
    Frame()->resize(1024, 720);
    Settle();
    ExpectWholeCaptions("at 1024 x 720");
    Frame()->resize(800, 600);
    Settle();
    ExpectWholeCaptions("at 800 x 600");
}

TEST_F(PanesShowWhatTheyHoldTest, ATextHeightSetInTheFormatPaneShowsInTheSizeAndPositionPanes)
{
    CDrawText* text = AddText("HHH", 10000, 10000);
    // Three equal letters: a tenth of the width still lies within the first one.
    const CRect before = text->GetBoundRect();
    // On the crossbar of the first H.
    MoveAndClick(At(CPoint(before.left + before.Width() / 10, (before.top + before.bottom) / 2)));
    ASSERT_EQ(Selected(), std::vector<CDrawObject*>{text});
    const CSize small = SizeOf(text);
    ASSERT_NEAR(Length(kSize, S::kEditHeight), small.cy, 1);

    TypeInto(kFormat, CPropertyFontDialog::kEditHeight, "30");
    const CSize large = SizeOf(text);
    // The text has to grow by more than 10 mm, so that a pane still showing the old height cannot
    // pass for an updated one.
    ASSERT_GT(large.cy, small.cy + 10000);
    const CRect after = text->m_rcPolyBounds;
    // With no other reference point chosen, the position pane is expected to give the centre of
    // the bounds.
    const CPoint centre((after.left + after.right) / 2, (after.top + after.bottom) / 2);
    // The window's own idle time brings the other panes up to date.
    EXPECT_TRUE(WaitUntil([&] {
        Settle();
        // The wait is for the height alone; the width and the position are then expected to be
        // current as well.
        return std::abs(Length(kSize, S::kEditHeight) - large.cy) <= 1;
    }));
    EXPECT_NEAR(Length(kSize, S::kEditWidth), large.cx, 1);
    EXPECT_NEAR(Length(kPosition, CPropertyPosDialog::kEditX), centre.x, 1);
    EXPECT_NEAR(Length(kPosition, CPropertyPosDialog::kEditY), centre.y, 1);
}

TEST_F(PanesShowWhatTheyHoldTest, AfterWeldAndUngroupNothingIsSelectedAndThePanesShowNothingToEdit)
{
    for (UINT id : {static_cast<UINT>(ID_OBJECT_WELD), static_cast<UINT>(ID_OBJECT_UNGROUP)}) {
        SCOPED_TRACE(id);
        TwoBoxes();
        // Ungroup needs a group to take apart, while Weld takes the two loose boxes.
        if (id == ID_OBJECT_UNGROUP) Run(ID_OBJECT_GROUP);
        Frame()->OnIdle();
        // The panes must show something before the command, or the zeros and disabled edits after
        // it would prove nothing.
        ASSERT_GT(Length(kSize, S::kEditWidth), 0);
        ASSERT_TRUE(Edit(kPosition, CPropertyPosDialog::kEditX)->isEnabled());
        Run(id);
        ASSERT_TRUE(Selected().empty());
        Frame()->OnIdle();
        ExpectNothingToEdit(id == ID_OBJECT_WELD ? "Weld" : "Ungroup");
        // The page is emptied, so that the next command starts with its own two boxes alone.
        Frame()->ExecuteCommand(ID_EDIT_SELECT_ALL);
        Frame()->ExecuteCommand(ID_EDIT_CLEAR);
    }
}

TEST_F(PanesShowWhatTheyHoldTest, AReferencePointChosenForSeveralObjectsStaysWhenThePositionPaneMovesThem)
{
    TwoBoxes();
    Frame()->OnIdle();
    // The top-left button, then a new X for that corner.
    auto* topLeft =
        Dialog(kPosition)->findChild<QAbstractButton*>(QString::number(CPropertyPosDialog::kFirstRadio + 1));
    ASSERT_NE(topLeft, nullptr);
    QTest::mouseClick(topLeft, Qt::LeftButton);
    // The left edge of the two boxes together. Their centre would give 25000, halfway between
    // 10000 and 40000, so the value shows that the button took effect.
    EXPECT_EQ(Length(kPosition, CPropertyPosDialog::kEditX), 10000);
    TypeInto(kPosition, CPropertyPosDialog::kEditX, "15");
    // The first box is the leftmost, so its left edge is the corner that was moved from 10 to 15
    // mm.
    EXPECT_EQ(Selected()[0]->m_rcPolyBounds.left, 15000);
    Frame()->OnIdle();
    // Idle time refreshes the pane after the move; the refresh must not put the reference point
    // back to another button.
    EXPECT_TRUE(topLeft->isChecked());
    EXPECT_EQ(Length(kPosition, CPropertyPosDialog::kEditX), 15000);
}

TEST_F(PanesShowWhatTheyHoldTest, ThePanesKeepUpWithEveryCommandAndPaneEdit)
{
    // These rows set up nothing and use what earlier rows left, so the order of the table matters:
    // Undo and Redo follow Move to Origin, Break Polyline follows Integrate Polylines, Ungroup
    // follows Group, and Paste follows Cut.
    auto command = [](UINT id) { return [id](PanesShowWhatTheyHoldTest& t) { t.Run(id); }; };
    auto onTwoBoxes = [](UINT id) {
        // The id is captured by value, since the returned function is called after this one has
        // ended.
        return [id](PanesShowWhatTheyHoldTest& t) {
            t.TwoBoxes();
            t.Run(id);
        };
    };
    auto onText = [](UINT id) {
        return [id](PanesShowWhatTheyHoldTest& t) {
            t.SelectedText();
            t.Run(id);
        };
    };
    const Change changes[] = {
        {"Align Left", onTwoBoxes(32896)},
        {"Align Bottom", onTwoBoxes(32901)},
        {"Mirror", onText(ID_OBJECT_MIRROR)},
        {"Move to Origin", onTwoBoxes(ID_OBJECT_MOVE_TO_ORIGIN)},
        {"Undo", command(ID_EDIT_UNDO)},
        {"Redo", command(ID_EDIT_REDO)},
        {"Convert to Polyline", onText(32880)},
        {"Integrate Polylines", onTwoBoxes(32881)},
        {"Break Polyline", command(32882)},
        {"Weld", onTwoBoxes(ID_OBJECT_WELD)},
        {"Minus", onTwoBoxes(ID_OBJECT_MINUS)},
        {"Overlap", onTwoBoxes(ID_OBJECT_OVERLAP)},
        {"Group", onTwoBoxes(ID_OBJECT_GROUP)},
        {"Ungroup", command(ID_OBJECT_UNGROUP)},
        {"Offset",
         [](PanesShowWhatTheyHoldTest& t) {
             t.View()->DeselectObject(nullptr, TRUE);
             // This box starts at 50000, clear of the pair from TwoBoxes, which ends at 40000.
             t.View()->SelectObject(t.AddBox(50000, 10000, 20000, 20000), TRUE);
             // As the program's main has it.
             COffsetRunner runner(t.app.m_settings);
             bool shown = false;
             // The answer is arranged before the command runs, because the modal dialog holds up
             // Run until something closes it.
             WhenShown<COffsetDialog>(
                 [](COffsetDialog& w) {
                     // The distance is 2 mm; pressing OK at once lets the command finish.
                     static_cast<QLineEdit*>(w.Control(COffsetDlg::IDC_DISTANCE))->setText(QStringLiteral("2"));
                     static_cast<QAbstractButton*>(w.Control(IDOK))->click();
                 },
                 &shown);
             t.Run(ID_OBJECT_OFFSET);
             // Without this check the row would also pass if no dialog had come up and nothing had
             // changed.
             EXPECT_TRUE(shown);
         }},
        {"Cut", onTwoBoxes(ID_EDIT_CUT)},
        {"Paste", command(ID_EDIT_PASTE)},
        {"Delete", command(ID_EDIT_CLEAR)},
        {"Select All", command(ID_EDIT_SELECT_ALL)},
        {"Perforated Line", command(ID_PERFORATED_LINE)},
        {"Bold", onText(32834)},
        {"Line Spacing 150%", onText(32852)},
        {"Character Spacing 200%", onText(32860)},
        {"the Size pane's width",
         [](PanesShowWhatTheyHoldTest& t) {
             t.TwoBoxes();
             // The two boxes together span 30 mm, from 10 to 40, so 50 is a real change of width.
             t.TypeInto(kSize, S::kEditWidth, "50");
         }},
        {"the Size pane's rotation",
         [](PanesShowWhatTheyHoldTest& t) {
             t.SelectedText();
             t.TypeInto(kSize, S::kEditRotation, "30");
         }},
        {"the Position pane's X",
         [](PanesShowWhatTheyHoldTest& t) {
             t.SelectedText();
             t.TypeInto(kPosition, CPropertyPosDialog::kEditX, "40");
         }},
        {"the Format pane's height",
         [](PanesShowWhatTheyHoldTest& t) {
             t.SelectedText();
             t.TypeInto(kFormat, CPropertyFontDialog::kEditHeight, "25");
         }},
        {"the Format pane's line spacing",
         [](PanesShowWhatTheyHoldTest& t) {
             t.SelectedText();
             t.TypeInto(kFormat, CPropertyFontDialog::kEditLineSpacing, "200");
         }},
        {"the Line Style pane's perforated line",
         [](PanesShowWhatTheyHoldTest& t) {
             t.TwoBoxes();
             auto* perforated = t.Dialog(kLineStyle)->findChild<QAbstractButton*>(
                 QString::number(CPropertyLineFillDialog::kRadioPerforated));
             // The assertion ends this row's function alone; the loop still compares the panes
             // afterwards.
             ASSERT_NE(perforated, nullptr);
             QTest::mouseClick(perforated, Qt::LeftButton);
         }},
    };
    // The clipboard is shared by the whole application, so it is emptied first: Paste can then
    // bring in just what the Cut row put there.
    QApplication::clipboard()->clear();
    // The rows share one document with no reset between them, so objects made by one row can still
    // be there in the next.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.make(*this);
        Settle();
        ExpectPanesKeptUp(change.name);
    }
    // Nothing that was cut here is left for a later test to paste.
    QApplication::clipboard()->clear();
}
