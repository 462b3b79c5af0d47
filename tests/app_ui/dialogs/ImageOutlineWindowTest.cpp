// Image Outline from the program's menu: the dialog over the selected picture and the curve it leaves on the page.
#include <cmath>
#include <functional>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/shell/CommandIds.h"
#include "app/ui/dialogs/MakeOutlineRunner.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPicture.h"
#include "import/VantreliaDib.h"
#include "import/ui/MakeOutlineDialog.h"
#include "tests/PictureTestSupport.h"
#include "tests/app_ui/ProgramFixture.h"

namespace {

// Works the dialog once it is up; false when it never came.
void WhenShown(const std::function<void(CMakeOutlineDialog&)>& act, bool* shown)
{
    // A zero-delay timer fires when an event loop next runs, so this has to be queued before the
    // command opens the dialog; the dialog's modal loop then delivers it. `act` is copied into the
    // callback, but `shown` is a bare pointer and must still be valid when the callback runs.
    QTimer::singleShot(0, [act, shown] {
        auto* window = dynamic_cast<CMakeOutlineDialog*>(QApplication::activeModalWidget());
        // With no outline dialog on top, `shown` stays false and the caller's check on it fails.
        if (window == nullptr) return;
        *shown = true;
        act(*window);
        // A dialog that `act` left open would keep the modal call from returning, so it is
        // cancelled here.
        if (window->isVisible()) window->reject();
    });
}

// The cast is unchecked: `id` has to name a push button of the dialog.
QPushButton* Button(CMakeOutlineDialog& w, int id) { return static_cast<QPushButton*>(w.Control(id)); }

struct ImageOutlineWindowTest : ProgramFixture {
    ImageOutlineWindowTest()
    {
        // 60 x 50 pixels with two 20-pixel black squares, 60 x 50 mm from (10, 10) mm.
        CVantreliaDib squares;
        // The squares share neither a row nor a column (x 5-24 with y 5-24, x 35-54 with y 25-44),
        // so they trace as two separate contours.
        Make24Bit(squares, 60, 50, [](int x, int y) {
            const bool dark = (x >= 5 && x < 25 && y >= 5 && y < 25) || (x >= 35 && x < 55 && y >= 25 && y < 45);
            return dark ? RGB(0, 0, 0) : RGB(255, 255, 255);
        });
        picture = new CDrawPicture(CRect(10000, 10000, 70000, 60000), nullptr);
        EXPECT_TRUE(picture->SetImage(squares, RGB(255, 255, 255), 30));
        picture->m_pDocument = Doc();
        CDrawObjectList list;
        list.AddTail(picture);
        Doc()->AttachObjects(&list);
        // Ends the set-up's modification before a test reads the length of the undo list.
        Doc()->EndModify(nullptr);
        session.GetView()->SelectObject(picture);
    }

    // The menu item, its state brought up to date as opening the menu does.
    QAction* Action()
    {
        const std::vector<QAction*> actions = Frame()->FindActions(ID_IMAGE_OUTLINE);
        EXPECT_FALSE(actions.empty());
        if (actions.empty()) return nullptr;
        // Without this update isEnabled() would tell the state from before the last change of
        // selection, so tests call Action() again after each change.
        ApplyUpdate(actions.front(), [this](CCmdUI* ui) { Frame()->UpdateCommand(ui); });
        return actions.front();
    }
    // Tracer units (1000 to a pixel) in document units: a pixel is the
    // picture bounds' width over 60, from their corner.
    CRect TracedOnPage(int l, int t, int r, int b) const
    {
        const CRect bounds = picture->GetBoundRect();
        // 60000 is 60 pixels of 1000 tracer units. With bounds 60000 wide the scale is 1, and 5000
        // from a left edge of 10000 gives 15000. The scale taken from the width serves both
        // directions.
        const auto at = [&](int v, int origin) { return origin + static_cast<int>(std::lround(v * (bounds.Width() / 60000.0))); };
        return CRect(at(l, bounds.left), at(t, bounds.top), at(r, bounds.left), at(b, bounds.top));
    }

    // Traces with the choices `act` makes and presses OK.
    void TraceAndAccept(const std::function<void(CMakeOutlineDialog&)>& act = {})
    {
        // A failing ASSERT leaves this helper but not the test that called it.
        QAction* action = Action();
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        WhenShown(
            [act](CMakeOutlineDialog& w) {
                EXPECT_EQ(w.windowTitle().toStdString(), "Image Outline");
                EXPECT_FALSE(Button(w, IDOK)->isEnabled());
                // OK is disabled until something is traced, and click() does nothing on a disabled
                // button, so the extraction has to come first.
                Button(w, CMakeOutlineDialog::IDC_EXTRACT)->click();
                // The default `act` is an empty function, and calling one throws.
                if (act) act(w);
                Button(w, IDOK)->click();
            },
            &shown);
        action->trigger();
        // If no dialog opened, the timer fires here, finds none and leaves `shown` false, rather
        // than firing after the fixture is gone.
        QApplication::processEvents();
        EXPECT_TRUE(shown);
    }

    ScriptedPrompter prompter;
    // Declared after `prompter`, which it refers to: members are built in this order and destroyed
    // in reverse.
    ScopedPrompter prompterScope{prompter};
    CMakeOutlineRunner runner;
    CDrawPicture* picture = nullptr;
    bool shown = false;
};

TEST_F(ImageOutlineWindowTest, OfferedForOnePictureOnly)
{
    EXPECT_TRUE(Action()->isEnabled());
    session.GetView()->DeselectObject(nullptr);
    EXPECT_FALSE(Action()->isEnabled());
    CDrawCurve* box = NewBox(80000, 10000, 20000, 15000);
    box->m_pDocument = Doc();
    CDrawObjectList list;
    list.AddTail(box);
    Doc()->AttachObjects(&list);
    session.GetView()->SelectObject(box);
    EXPECT_FALSE(Action()->isEnabled()) << "a curve has no picture to trace";
    // SelectObject adds to the selection, so the curve stays selected beside the picture.
    session.GetView()->SelectObject(picture);
    EXPECT_EQ(session.GetView()->GetSelectedObjects().size(), 2u);
    EXPECT_FALSE(Action()->isEnabled()) << "two objects";
}

TEST_F(ImageOutlineWindowTest, TheTracedSquaresBecomeOneSelectedCurveOverThePicture)
{
    const std::size_t steps = Doc()->m_undoList.size();
    TraceAndAccept();
    CDrawObjectList& page = Doc()->m_pCurPage->m_objects;
    ASSERT_EQ(page.GetCount(), 2);
    auto* curve = dynamic_cast<CDrawCurve*>(page.GetHeadObject());
    ASSERT_NE(curve, nullptr) << "the curve comes first on the page";
    EXPECT_EQ(curve->m_pDocument, Doc());
    // Each 20-pixel square gives a 19.5-pixel contour.
    EXPECT_EQ(picture->GetBoundRect().TopLeft(), CPoint(10000, 10000));
    // The contours run from 5 to 24.5 and from 35 to 54.5 across, and from 5 to 24.5 and from 25
    // to 44.5 down; the one curve's bounds enclose both.
    EXPECT_EQ(curve->m_rcPolyBounds, TracedOnPage(5000, 5000, 54500, 44500));
    const std::vector<CDrawObject*> selected = session.GetView()->GetSelectedObjects();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front(), curve);
    EXPECT_EQ(Doc()->m_undoList.size(), steps + 1);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ImageOutlineWindowTest, WeldedContoursThatDoNotOverlapGiveTheCurveOfAll)
{
    TraceAndAccept([](CMakeOutlineDialog& w) { static_cast<QCheckBox*>(w.Control(CMakeOutlineDialog::IDC_WELD))->click(); });
    CDrawObjectList& page = Doc()->m_pCurPage->m_objects;
    ASSERT_EQ(page.GetCount(), 2) << "no piece of the welding is left on the page";
    auto* curve = dynamic_cast<CDrawCurve*>(page.GetHeadObject());
    ASSERT_NE(curve, nullptr);
    // Contours that do not overlap lose nothing in the welding, so the bounds equal those of the
    // unwelded curve.
    EXPECT_EQ(curve->m_rcPolyBounds, TracedOnPage(5000, 5000, 54500, 44500));
    EXPECT_TRUE(page.Contains(picture));
}

TEST_F(ImageOutlineWindowTest, CancelLeavesTheDocumentAsItWas)
{
    const std::size_t steps = Doc()->m_undoList.size();
    QAction* action = Action();
    ASSERT_NE(action, nullptr);
    WhenShown(
        [](CMakeOutlineDialog& w) {
            // Extracting before cancelling makes sure that contours already traced in the dialog
            // do not reach the page.
            Button(w, CMakeOutlineDialog::IDC_EXTRACT)->click();
            Button(w, IDCANCEL)->click();
        },
        &shown);
    action->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(shown);
    EXPECT_EQ(Doc()->m_pCurPage->m_objects.GetCount(), 1);
    EXPECT_EQ(Doc()->m_undoList.size(), steps);
}

}  // namespace
