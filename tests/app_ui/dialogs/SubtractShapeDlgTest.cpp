/*
 * Checks the Subtract dialog by working its real window while it is modal. Run queues a timer and
 * enters DoModal; the timer's callback hands the window to the test's lambda, and afterwards the
 * test reads the return code, the recorded messages and the result from the dialog object, which
 * outlives the window. The selections are overlapping, touching or distant boxes, and the two
 * directions are told apart by the bounds of the shape that is left. The final test goes through
 * the menu action instead, which covers the change to the page and its undo step.
 */
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/shell/CommandIds.h"
#include "app/ui/dialogs/PreviewFrame.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/dialogs/SubtractShapeDlg.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/WorkList.h"
#include "tests/app_ui/dialogs/ShapeDialogFixture.h"

namespace {

const std::string kNotOverlapping = "The shapes are not overlapping, so a new shape cannot be formed.";

CDrawCurve* Box(int l, int t, int r, int b, bool perforated = false)
{
    CDrawCurve* curve = RectCurve(l, t, r, b);
    curve->m_bPerforated = perforated ? 1 : 0;
    return curve;
}

// The Subtract dialog run through its real window.
class SubtractShapeDlgTest : public ShapeDialogFixture {
protected:
    // Runs the dialog as the Subtract command does; `act` works the window
    // while it is up.
    // The line kind is the selection's unless `lineKind` gives another.
    int Run(const std::function<void(CSubtractShapeDlg&)>& act, std::optional<int> lineKind = std::nullopt)
    {
        // Kept in a member rather than a local, so that the lambda can look into the dialog while
        // it runs and the test can still take the result after Run has returned.
        dialog = std::make_unique<CPreviewGeoOpe>(Doc(), session.GetView()->GetSelection());
        dialog->m_nLineKind = lineKind ? *lineKind : session.GetView()->GetSelection()->GetPerforatedState();
        shown = false;
        // Queued before DoModal because that call blocks until the window closes; the callback
        // then runs from inside the modal loop.
        QTimer::singleShot(0, [&] {
            // A dialog that ended at its opening never shows.
            auto* window = dynamic_cast<CSubtractShapeDlg*>(QApplication::activeModalWidget());
            // This has to come before any use of `act`, which is captured by reference: when the
            // dialog ends at its opening, the timer fires after Run has returned and `act` is
            // gone.
            if (window == nullptr) return;
            shown = true;
            act(*window);
            // A lambda that leaves the window open, for instance through a failed ASSERT that
            // returns early, would otherwise keep DoModal in its loop for good.
            if (window->isVisible()) window->reject();
        });
        return dialog->DoModal();
    }

    // The cast is unchecked, so the id must belong to a radio button.
    static QRadioButton* Radio(CSubtractShapeDlg& w, int id) { return static_cast<QRadioButton*>(w.Control(id)); }
    static QPushButton* Button(CSubtractShapeDlg& w, int id) { return static_cast<QPushButton*>(w.Control(id)); }

    // Dark pixels in the preview frame.
    static int InkIn(CSubtractShapeDlg& w)
    {
        const QImage image = w.Control(CPreviewGeoOpe::IDC_PREVIEW)->grab().toImage();
        int ink = 0;
        // Three pixels on each side are left out, so that dark pixels at the frame's edge do not
        // count as part of the drawing.
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                if (qGray(image.pixel(x, y)) < 64) ++ink;
        return ink;
    }

    CSubtractShapeRunner runner;
    std::unique_ptr<CPreviewGeoOpe> dialog;
    // Set by the timer callback once it has found the window, which separates a dialog that was
    // closed from one that did not open.
    bool shown = false;
};

TEST_F(SubtractShapeDlgTest, TwoCutLineRectanglesGiveACutLine)
{
    // The boxes share the area from 20000 to 30000 across and 15000 to 20000 down, the lower right
    // corner of the first.
    Select({Box(10000, 10000, 30000, 20000), Box(20000, 15000, 40000, 25000)});
    const int result = Run([&](CSubtractShapeDlg& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "Subtract Shape");
        EXPECT_TRUE(Radio(w, CPreviewGeoOpe::IDC_BACK_FROM_FRONT)->isChecked());
        EXPECT_TRUE(Radio(w, CPreviewGeoOpe::IDC_BACK_FROM_FRONT)->isEnabled());
        EXPECT_TRUE(Radio(w, CPreviewGeoOpe::IDC_FRONT_FROM_BACK)->isEnabled());
        EXPECT_EQ(Radio(w, CPreviewGeoOpe::IDC_CUT_LINE)->text().toStdString(), "Cut Line ");
        EXPECT_TRUE(Radio(w, CPreviewGeoOpe::IDC_CUT_LINE)->isEnabled());
        EXPECT_TRUE(Radio(w, CPreviewGeoOpe::IDC_CUT_LINE)->isChecked());
        EXPECT_FALSE(Radio(w, CPreviewGeoOpe::IDC_PERFORATED)->isEnabled());
        EXPECT_TRUE(Button(w, IDOK)->isEnabled());
        EXPECT_GT(InkIn(w), 100) << "the preview shows the result";
        w.grab().save(QString::fromStdString(folder.Path("subtract.png")));
        Button(w, IDOK)->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(result, IDOK);
    // Taken after the window has closed: the result belongs to the dialog object, not to the
    // window.
    WorkObject<> made(dialog->TakeResult());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->m_bPerforated, 0);
    // The first rectangle without the corner the second one takes.
    const CRect bounds = made->GetBoundRect();
    // Losing one corner leaves the outer bounds as they were, so the node count below is what
    // shows that the cut was made.
    EXPECT_EQ(bounds, CRect(10000, 10000, 30000, 20000));
    EXPECT_EQ(made->m_outline.GetSize(), 1);
    // An L shape has six corners: the three untouched ones of the box and three around the notch,
    // at (30000, 15000), (20000, 15000) and (20000, 20000). The closing point is not counted
    // again.
    EXPECT_EQ(made->m_outline.GetAt(0)->GetSize(), 6);
    EXPECT_EQ(ObjectCount(), 2) << "the document is not changed";
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SubtractShapeDlgTest, AMixedSelectionWaitsForAKind)
{
    // One perforated box and one cut-line box, so the selection gives no single kind to preselect.
    Select({Box(10000, 10000, 30000, 20000, true), Box(20000, 15000, 40000, 25000)});
    const int result = Run([&](CSubtractShapeDlg& w) {
        EXPECT_FALSE(Radio(w, CPreviewGeoOpe::IDC_CUT_LINE)->isChecked());
        EXPECT_FALSE(Radio(w, CPreviewGeoOpe::IDC_PERFORATED)->isChecked());
        EXPECT_TRUE(Radio(w, CPreviewGeoOpe::IDC_PERFORATED)->isEnabled());
        EXPECT_FALSE(Button(w, IDOK)->isEnabled());
        Button(w, IDOK)->click();
        EXPECT_TRUE(w.isVisible()) << "a disabled OK does nothing";
        Radio(w, CPreviewGeoOpe::IDC_PERFORATED)->click();
        EXPECT_TRUE(Button(w, IDOK)->isEnabled());
        Button(w, IDOK)->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog->m_nLineKind, 1);
    WorkObject<> made(dialog->TakeResult());
    EXPECT_NE(made, nullptr);
}

TEST_F(SubtractShapeDlgTest, WithoutAKindToChooseOKStaysEnabled)
{
    // A selection with no rectangle, curve or text among it has no line
    // kind: no radio is checked, and choosing a direction leaves OK alone
    // although the radios now read as undecided.
    Select({Box(10000, 10000, 30000, 20000), Box(20000, 15000, 50000, 25000)});
    const int result = Run(
        [&](CSubtractShapeDlg& w) {
            EXPECT_FALSE(Radio(w, CPreviewGeoOpe::IDC_CUT_LINE)->isChecked());
            EXPECT_FALSE(Radio(w, CPreviewGeoOpe::IDC_PERFORATED)->isChecked());
            EXPECT_TRUE(Radio(w, CPreviewGeoOpe::IDC_CUT_LINE)->isEnabled());
            EXPECT_TRUE(Radio(w, CPreviewGeoOpe::IDC_PERFORATED)->isEnabled());
            EXPECT_TRUE(Button(w, IDOK)->isEnabled());
            Radio(w, CPreviewGeoOpe::IDC_FRONT_FROM_BACK)->click();
            // Read inside the lambda, straight after the click, to catch the value before OK is
            // pressed.
            EXPECT_EQ(dialog->m_nLineKind, CPreviewGeoOpe::kLineKindUndecided);
            EXPECT_TRUE(Button(w, IDOK)->isEnabled());
            Button(w, IDOK)->click();
        },
        CPreviewGeoOpe::kLineKindNone);
    EXPECT_EQ(result, IDOK);
    WorkObject<> made(dialog->TakeResult());
    ASSERT_NE(made, nullptr);
    // These are the second box's bounds. It is 30000 wide against the first one's 20000, so the
    // wrong direction could not pass.
    EXPECT_EQ(made->GetBoundRect(), CRect(20000, 15000, 50000, 25000));
}

TEST_F(SubtractShapeDlgTest, TouchingShapesCloseTheDialogWithAMessage)
{
    // The boxes meet in the single point (20000, 20000) and share no area.
    Select({Box(10000, 10000, 20000, 20000), Box(20000, 20000, 30000, 30000)});
    EXPECT_EQ(Run([](CSubtractShapeDlg&) {}), IDCANCEL);
    EXPECT_FALSE(shown) << "the window never shows";
    EXPECT_EQ(Messages(), std::vector<std::string>({kNotOverlapping}));
    EXPECT_EQ(dialog->m_pResult, nullptr);
    // The timer that would have worked the window finds none.
    QApplication::processEvents();
}

TEST_F(SubtractShapeDlgTest, AFailingDirectionIsDisabled)
{
    // The first box lies far from the other two, which overlap each other. The default direction
    // still opens with a result, while the other one has none to offer.
    Select({Box(150000, 10000, 160000, 20000), Box(10000, 10000, 30000, 20000), Box(20000, 15000, 40000, 25000)});
    const int result = Run([&](CSubtractShapeDlg& w) {
        // The count serves as a fingerprint of the preview, compared again after the failed
        // switch.
        const int before = InkIn(w);
        Radio(w, CPreviewGeoOpe::IDC_FRONT_FROM_BACK)->click();
        EXPECT_EQ(Messages(), std::vector<std::string>({kNotOverlapping}));
        EXPECT_FALSE(Radio(w, CPreviewGeoOpe::IDC_FRONT_FROM_BACK)->isEnabled());
        EXPECT_TRUE(Radio(w, CPreviewGeoOpe::IDC_BACK_FROM_FRONT)->isChecked());
        EXPECT_EQ(InkIn(w), before) << "the preview shows the other direction again";
        Button(w, IDCANCEL)->click();
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_EQ(dialog->m_pResult, nullptr);
    EXPECT_EQ(dialog->m_pPreview, nullptr) << "gone with the window";
}

TEST_F(SubtractShapeDlgTest, TheOtherDirectionChangesThePreview)
{
    Select({Box(10000, 10000, 30000, 20000), Box(20000, 15000, 50000, 25000)});
    const int result = Run([&](CSubtractShapeDlg& w) {
        // The bounds are copied because the click below makes another preview; a pointer kept from
        // here could not be relied on.
        const CRect first = dialog->m_pPreview->GetBoundRect();
        Radio(w, CPreviewGeoOpe::IDC_FRONT_FROM_BACK)->click();
        // A failed ASSERT leaves just the lambda. Run then rejects the window, and the check for
        // IDOK fails as well.
        ASSERT_NE(dialog->m_pPreview, nullptr);
        EXPECT_EQ(first, CRect(10000, 10000, 30000, 20000));
        EXPECT_EQ(dialog->m_pPreview->GetBoundRect(), CRect(20000, 15000, 50000, 25000));
        Button(w, IDOK)->click();
    });
    EXPECT_EQ(result, IDOK);
    WorkObject<> made(dialog->TakeResult());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetBoundRect(), CRect(20000, 15000, 50000, 25000));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SubtractShapeDlgTest, MinusFromTheObjectMenuReplacesTheShapesInOneStep)
{
    Select({Box(10000, 10000, 30000, 20000), Box(20000, 15000, 40000, 25000)});
    Doc()->EndModify(nullptr);
    // Counted after EndModify, so that a step added by that call is not taken for one of the
    // command's.
    const std::size_t steps = Doc()->m_undoList.size();
    const std::vector<QAction*> actions = Frame()->FindActions(ID_OBJECT_MINUS);
    ASSERT_FALSE(actions.empty()) << "in the menus";
    ApplyUpdate(actions.front(), [this](CCmdUI* ui) { Frame()->UpdateCommand(ui); });
    // Triggering a disabled action does nothing, so the update above has to enable it first.
    ASSERT_TRUE(actions.front()->isEnabled());
    // Run is not used here because the command creates its own dialog; the timer must again be
    // queued before the call that blocks.
    QTimer::singleShot(0, [&] {
        auto* window = dynamic_cast<CSubtractShapeDlg*>(QApplication::activeModalWidget());
        if (window == nullptr) return;
        shown = true;
        Button(*window, IDOK)->click();
    });
    actions.front()->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Doc()->m_pCurPage->m_objects.GetHeadObject()->GetBoundRect(), CRect(10000, 10000, 30000, 20000));
    // Removing two shapes and adding one must count as a single step, so that the one undo below
    // brings both boxes back.
    EXPECT_EQ(Doc()->m_undoList.size(), steps + 1);
    EXPECT_TRUE(Messages().empty());
    Doc()->OnEditUndo();
    EXPECT_EQ(ObjectCount(), 2);
}

}  // namespace
