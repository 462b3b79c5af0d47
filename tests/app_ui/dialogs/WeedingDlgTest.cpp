/*
 * Checks the Weeding dialog through its real window, from the state of its fields to the curves it
 * makes. Run clones the selection into a work list, turns the clones into curves and opens the
 * dialog over them; a queued timer passes the window to the test's lambda inside the modal loop.
 * The lambda clicks and types, then compares the enabled controls, the messages and the dialog's
 * preview. After OK the test takes over the resulting list and empties it. Coordinates are in
 * micrometres with y growing downwards, while the fields show millimetres or inches.
 */
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/ui/dialogs/WeedingDlg.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/WorkList.h"
#include "tests/app_ui/dialogs/ShapeDialogFixture.h"

namespace {

CDrawCurve* Box(int l, int t, int r, int b) { return RectCurve(l, t, r, b); }

// The Weeding dialog run over clones of the selection as the Weeding
// command prepares them.
class WeedingDlgTest : public ShapeDialogFixture {
protected:
    // `inch` and `originLower` stand for settings the dialog receives from outside; a test passes
    // them when it is about units or the border's starting corner.
    int Run(const std::function<void(CWeedingDlg&)>& act, BOOL inch = FALSE, BOOL originLower = FALSE)
    {
        clones.list.DeleteAll();
        // Clones are used so that the conversion on the next line leaves the selected objects
        // themselves alone.
        clones.list.AppendClones(session.GetView()->GetSelection());
        clones.list.ConvertShapesToCurves();
        dialog = std::make_unique<CPreviewWeed>(Doc(), &clones.list, originLower);
        // Must be set before DoModal, since the fields are already filled in the chosen unit when
        // the lambda first sees them.
        dialog->m_bInch = inch;
        QTimer::singleShot(0, [&] {
            auto* window = dynamic_cast<CWeedingDlg*>(QApplication::activeModalWidget());
            // The window is expected to open in every test here, so a missing one is a failure.
            // The ASSERT returns from the callback before `act` is called with nothing to work on.
            ASSERT_NE(window, nullptr);
            act(*window);
            if (window->isVisible()) window->reject();
        });
        return dialog->DoModal();
    }

    // The cast is unchecked: T has to be the real widget type behind the id.
    template <class T>
    static T* Get(CWeedingDlg& w, int id)
    {
        return static_cast<T*>(w.Control(id));
    }
    static std::string TextOf(CWeedingDlg& w, int id) { return Get<QLineEdit>(w, id)->text().toStdString(); }
    // Types into an edit and leaves it, as a user tabbing on does.
    static void Type(CWeedingDlg& w, int id, const char* text)
    {
        QLineEdit* edit = Get<QLineEdit>(w, id);
        edit->setText(QString::fromUtf8(text));
        // Setting the text does not by itself finish the edit, so leaving the field is played with
        // a focus event. sendEvent delivers it before returning; messages and a rebuilt preview
        // can be checked right after Type.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    static bool Enabled(CWeedingDlg& w, int id) { return w.Control(id)->isEnabled(); }

    // The y of every horizontal line of the preview curve.
    std::vector<int> LineHeights() const
    {
        // Stays empty when there is no preview. The heights keep the order of the polylines, so a
        // comparison also covers the order in which the lines are laid.
        std::vector<int> ys;
        if (dialog->m_pPreview == nullptr || dialog->m_pPreview->m_pPolylines == nullptr) return ys;
        // Paths with more than two points, such as an outline, are skipped, and so are vertical
        // lines.
        for (const CPolyline* line : *dialog->m_pPreview->m_pPolylines)
            if (line->GetSize() == 2 && line->GetAt(0).y == line->GetAt(1).y) ys.push_back(line->GetAt(0).y);
        return ys;
    }

    CWeedingRunner runner;
    // Declared before `dialog` and therefore destroyed after it, because the dialog is given a
    // pointer to this list.
    CWorkList clones;
    std::unique_ptr<CPreviewWeed> dialog;
};

TEST_F(WeedingDlgTest, ARectangleGetsItsBorder)
{
    Select({Box(10000, 10000, 40000, 25000)});
    const int result = Run([&](CWeedingDlg& w) {
        EXPECT_EQ(w.windowTitle().toStdString(), "Weeding");
        EXPECT_TRUE(Get<QCheckBox>(w, CPreviewWeed::IDC_BORDER)->isChecked());
        EXPECT_EQ(TextOf(w, CPreviewWeed::IDC_BORDER_OFFSET), "5");
        EXPECT_EQ(TextOf(w, CPreviewWeed::IDC_HORIZONTAL_SPACING), "5");
        EXPECT_EQ(TextOf(w, CPreviewWeed::IDC_VERTICAL_SPACING), "10");
        EXPECT_EQ(TextOf(w, CPreviewWeed::IDC_HORIZONTAL_COUNT), "3");
        // Neither kind of line is checked and the rubber band is off, so the fields that depend on
        // them are disabled although they already hold values.
        for (int id : {CPreviewWeed::IDC_HORIZONTAL_SPACING, CPreviewWeed::IDC_VERTICAL_SPACING,
                       CPreviewWeed::IDC_HORIZONTAL_COUNT, CPreviewWeed::IDC_VERTICAL_COUNT,
                       CPreviewWeed::IDC_HORIZONTAL_SEGMENT, CPreviewWeed::IDC_VERTICAL_SPACE,
                       CPreviewWeed::IDC_REVERSE, CPreviewWeed::IDC_LARGE, CPreviewWeed::IDC_SMALL,
                       CPreviewWeed::IDC_NATURAL})
            EXPECT_FALSE(Enabled(w, id)) << id;
        EXPECT_TRUE(Enabled(w, CPreviewWeed::IDC_RUBBER_BAND));
        EXPECT_TRUE(Get<QRadioButton>(w, CPreviewWeed::IDC_LARGE)->isChecked());
        EXPECT_EQ(Get<QLabel>(w, CPreviewWeed::IDC_BORDER_UNIT)->text().toStdString(), "mm");
        w.grab().save(QString::fromStdString(folder.Path("weeding.png")));
        Get<QPushButton>(w, IDOK)->click();
    });
    EXPECT_EQ(result, IDOK);
    std::unique_ptr<CDrawObjectList> made(dialog->TakeResultList());
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetCount(), 1);
    const CDrawObject* border = made->GetHeadObject();
    ASSERT_EQ(border->m_outline.GetSize(), 1);
    EXPECT_TRUE(border->m_outline.GetAt(0)->IsClosedPath());
    // The corner (40000, 25000) moved out by the 5000 offset each way.
    EXPECT_EQ(border->m_pPolylines->GetAt(0)->GetAt(0), CPoint(45000, 30000)) << "from the bottom-right corner";
    EXPECT_EQ(border->GetBoundRect(), CRect(5000, 5000, 45000, 30000));
    // The unique_ptr looks after the list itself; the objects in it are deleted here, before the
    // list goes.
    made->DeleteAll();
    EXPECT_TRUE(Messages().empty());
}

TEST_F(WeedingDlgTest, TheLowerOriginStartsTheBorderAtTheTopRightAndInchesShowInInches)
{
    Select({Box(10000, 10000, 40000, 25000)});
    const int result = Run(
        [&](CWeedingDlg& w) {
            EXPECT_EQ(Get<QLabel>(w, CPreviewWeed::IDC_BORDER_UNIT)->text().toStdString(), "inch");
            EXPECT_EQ(Get<QLabel>(w, CPreviewWeed::IDC_HORIZONTAL_UNIT)->text().toStdString(), "inch");
            // 5000 / 25400 is 0.19685, shown with four decimals.
            EXPECT_EQ(TextOf(w, CPreviewWeed::IDC_BORDER_OFFSET), "0.1969");
            Get<QPushButton>(w, IDOK)->click();
        },
        TRUE, TRUE);
    EXPECT_EQ(result, IDOK);
    std::unique_ptr<CDrawObjectList> made(dialog->TakeResultList());
    ASSERT_EQ(made->GetCount(), 1);
    // The right edge is 40000 + 5000 as before, but the start is now at the top: 10000 - 5000.
    EXPECT_EQ(made->GetHeadObject()->m_pPolylines->GetAt(0)->GetAt(0), CPoint(45000, 5000));
    // OK reads the fields back; "0.1969" inch, untouched, still stands for
    // the 5000 micrometres it showed (read as a number it would be 5001).
    EXPECT_EQ(dialog->m_nBorderOffset, 5000);
    made->DeleteAll();
}

TEST_F(WeedingDlgTest, ADesignWiderThan3MetresCanBeAccepted)
{
    Select({Box(0, 0, 3200000, 20000)});
    const int result = Run([&](CWeedingDlg& w) {
        // The small rectangle opened with 10 in this field. OK reads the fields back, so it has to
        // accept the large value that the dialog filled in itself.
        EXPECT_EQ(TextOf(w, CPreviewWeed::IDC_VERTICAL_SPACING), "1000");
        Get<QPushButton>(w, IDOK)->click();
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(Messages().empty());
    std::unique_ptr<CDrawObjectList> made(dialog->TakeResultList());
    made->DeleteAll();
}

TEST_F(WeedingDlgTest, HorizontalLinesBySegmentCount)
{
    // The box is 31000 high, from 10000 to 41000, which does not divide evenly by three.
    Select({Box(10000, 10000, 30000, 41000)});
    const int result = Run([&](CWeedingDlg& w) {
        // The border is checked at the start; without it the preview holds nothing but the lines
        // under test.
        Get<QCheckBox>(w, CPreviewWeed::IDC_BORDER)->click();
        EXPECT_FALSE(Enabled(w, CPreviewWeed::IDC_BORDER_OFFSET));
        EXPECT_FALSE(Enabled(w, CPreviewWeed::IDC_RUBBER_BAND));
        EXPECT_EQ(dialog->m_pPreview, nullptr) << "nothing checked";
        Get<QCheckBox>(w, CPreviewWeed::IDC_HORIZONTAL)->click();
        EXPECT_TRUE(Enabled(w, CPreviewWeed::IDC_HORIZONTAL_SEGMENT));
        // Lines start out measured by count, so the count field opens and the spacing field stays
        // closed until the other radio is chosen.
        EXPECT_TRUE(Enabled(w, CPreviewWeed::IDC_HORIZONTAL_COUNT));
        EXPECT_FALSE(Enabled(w, CPreviewWeed::IDC_HORIZONTAL_SPACING));
        EXPECT_FALSE(Enabled(w, CPreviewWeed::IDC_VERTICAL_COUNT));
        // 31 mm in three segments: 10334 apart, from the bottom upwards.
        EXPECT_EQ(LineHeights(), std::vector<int>({30666, 20332}));
        // By space instead: 5 mm steps.
        Get<QRadioButton>(w, CPreviewWeed::IDC_HORIZONTAL_SPACE)->click();
        EXPECT_FALSE(Enabled(w, CPreviewWeed::IDC_HORIZONTAL_COUNT));
        EXPECT_TRUE(Enabled(w, CPreviewWeed::IDC_HORIZONTAL_SPACING));
        Type(w, CPreviewWeed::IDC_HORIZONTAL_SPACING, "10");
        // Steps of 10000 up from 41000; the next would be 1000, above the box's top edge at 10000.
        EXPECT_EQ(LineHeights(), std::vector<int>({31000, 21000, 11000}));
        Get<QPushButton>(w, IDOK)->click();
    });
    EXPECT_EQ(result, IDOK);
    std::unique_ptr<CDrawObjectList> made(dialog->TakeResultList());
    // The lines together form one object, not one object for each line.
    ASSERT_EQ(made->GetCount(), 1);
    made->DeleteAll();
}

TEST_F(WeedingDlgTest, ACountOutOfRangeIsRefused)
{
    Select({Box(10000, 10000, 30000, 41000)});
    const int result = Run([&](CWeedingDlg& w) {
        // The count is put to use by checking its kind of line first; the border stays on, so OK
        // has something to make in the end.
        Get<QCheckBox>(w, CPreviewWeed::IDC_VERTICAL)->click();
        Type(w, CPreviewWeed::IDC_VERTICAL_COUNT, "0");
        EXPECT_EQ(Messages(), std::vector<std::string>({"Enter an integer between 1 and 100."}));
        Get<QPushButton>(w, IDOK)->click();
        EXPECT_TRUE(w.isVisible()) << "OK is refused while the count is out of range";
        // One message came from leaving the field and a second from OK, which checks the value
        // again.
        EXPECT_EQ(Messages().size(), 2u);
        // Text that is no number gets a message of its own, without the range.
        Type(w, CPreviewWeed::IDC_VERTICAL_COUNT, "x");
        EXPECT_EQ(Messages().back(), "Enter an integer.");
        Type(w, CPreviewWeed::IDC_VERTICAL_COUNT, "4");
        Get<QPushButton>(w, IDOK)->click();
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dialog->m_nVerticalCount, 4);
    std::unique_ptr<CDrawObjectList> made(dialog->TakeResultList());
    made->DeleteAll();
}

TEST_F(WeedingDlgTest, TheRubberBandFollowsTheBorderAndIsReused)
{
    // A C shape with a deep bay: the band spans the bay with one bridge.
    Select({PolygonCurve({{10000, 10000}, {10000, 20000}, {20000, 20000}, {14000, 17000}, {14000, 13000}, {20000, 10000}})});
    const int result = Run([&](CWeedingDlg& w) {
        Get<QCheckBox>(w, CPreviewWeed::IDC_RUBBER_BAND)->click();
        EXPECT_TRUE(Enabled(w, CPreviewWeed::IDC_LARGE));
        EXPECT_FALSE(Enabled(w, CPreviewWeed::IDC_REVERSE)) << "nothing to reverse for the large band";
        CDrawCurve* bridges = dialog->m_pBandBridges;
        ASSERT_NE(bridges, nullptr);
        EXPECT_EQ(bridges->m_outline.GetSize(), 1);
        ASSERT_NE(dialog->m_pPreview, nullptr);
        EXPECT_EQ(dialog->m_pPreview->m_outline.GetSize(), 2) << "the border and the bridge";
        // Marks that a rebuild would not carry over.
        constexpr int kMark = 4711;
        // The mark shows whether a curve was kept or made anew, which comparing pointers could not
        // prove: a new curve may land at the address of a freed one.
        bridges->m_nReserved3 = kMark;
        dialog->m_pPreview->m_nReserved3 = kMark;

        // "Large" again changes nothing, not even the preview.
        Get<QRadioButton>(w, CPreviewWeed::IDC_LARGE)->click();
        ASSERT_NE(dialog->m_pPreview, nullptr);
        EXPECT_EQ(dialog->m_pPreview->m_nReserved3, kMark);

        // Border and line changes rebuild the preview over the same band.
        const CRect before = dialog->m_pPreview->GetBoundRect();
        Type(w, CPreviewWeed::IDC_BORDER_OFFSET, "2");
        Get<QCheckBox>(w, CPreviewWeed::IDC_VERTICAL)->click();
        ASSERT_NE(dialog->m_pBandBridges, nullptr);
        EXPECT_EQ(dialog->m_pBandBridges->m_nReserved3, kMark);
        ASSERT_NE(dialog->m_pPreview, nullptr);
        // The mark is gone from the preview but still on the bridges, so the preview was rebuilt
        // and the band was not.
        EXPECT_NE(dialog->m_pPreview->m_nReserved3, kMark);
        CRect after = before;
        // The offset went from 5 to 2 mm, so each side moves in by 3000: 5000 to 25000 becomes
        // 8000 to 22000 both ways. The vertical lines must not reach beyond the border for this to
        // hold.
        after.InflateRect(-3000, -3000);
        EXPECT_EQ(dialog->m_pPreview->GetBoundRect(), after);

        // Another kind makes it again and lets it be reversed.
        Get<QRadioButton>(w, CPreviewWeed::IDC_SMALL)->click();
        EXPECT_TRUE(Enabled(w, CPreviewWeed::IDC_REVERSE));
        ASSERT_NE(dialog->m_pBandBridges, nullptr);
        // The pointer is read from the dialog again, since the one in `bridges` belongs to the
        // band before the change.
        EXPECT_NE(dialog->m_pBandBridges->m_nReserved3, kMark);
        EXPECT_FALSE(dialog->m_bRubberBandStale);
        w.grab().save(QString::fromStdString(folder.Path("rubber-band.png")));

        // Unchecking the border takes the rubber band with it.
        Get<QCheckBox>(w, CPreviewWeed::IDC_BORDER)->click();
        EXPECT_FALSE(Get<QCheckBox>(w, CPreviewWeed::IDC_RUBBER_BAND)->isChecked());
        EXPECT_FALSE(Enabled(w, CPreviewWeed::IDC_REVERSE));
        EXPECT_FALSE(Enabled(w, CPreviewWeed::IDC_LARGE));
        EXPECT_FALSE(Enabled(w, CPreviewWeed::IDC_NATURAL));
        // The mode bit has to go together with the check mark, so that the band is not drawn into
        // the lines that remain.
        EXPECT_EQ(dialog->m_nMode & CPreviewWeed::kModeRubberBand, 0);
        ASSERT_NE(dialog->m_pPreview, nullptr) << "the vertical lines";
        for (const CPolyline* line : *dialog->m_pPreview->m_pPolylines) {
            ASSERT_EQ(line->GetSize(), 2);
            EXPECT_EQ(line->GetAt(0).x, line->GetAt(1).x) << "no band path among the lines";
        }
        Get<QPushButton>(w, IDCANCEL)->click();
    });
    EXPECT_EQ(result, IDCANCEL);
    // After Cancel there is no list to take, and the preview and bridges do not outlive the
    // window.
    EXPECT_EQ(dialog->TakeResultList(), nullptr);
    EXPECT_EQ(dialog->m_pPreview, nullptr);
    EXPECT_EQ(dialog->m_pBandBridges, nullptr);
}

}  // namespace
