/*
 * Checks the real progress window together with its owner: what it displays, how it blocks the
 * owner, and how a cancel request reaches a running trace. The fixture shows a main window and
 * wraps a new progress window in a CProgressDlg, keeping a plain pointer to the window so that
 * tests can look at its widgets. Create opens the window and disables the owner; Destroy, or the
 * end of the dialog object, undoes both. For the tracing test a relay sits between tracer and
 * dialog, passes the calls on and presses Cancel at a chosen poll.
 */
#include "import/ui/ProgressWindow.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "import/OutlineDIB.h"
#include "tests/QtTestEnvironment.h"
#include "tests/import/OutlinePictures.h"

namespace {

// The initializer runs before main, in time for the environment to be set up ahead of the first
// test. The framework takes ownership of the object, so nothing here deletes it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment("import_ui_tests"));

// The program's main window, shown, as the owner of the progress window.
struct OwnerFixture : ::testing::Test {
    OwnerFixture()
    {
        owner.resize(400, 300);
        owner.show();
        // The progress window is constructed without being told its owner and has to find it, so
        // the main window is shown and made active first.
        owner.activateWindow();
        QApplication::processEvents();
    }
    // Members are destroyed after this body, so pending events are still handled while the owner
    // and the dialog exist.
    ~OwnerFixture() override { QApplication::processEvents(); }

    CProgressDlg* Make()
    {
        auto window = std::make_unique<CProgressWindow>();
        // Taken before the move, which leaves window empty. The pointer is good only while dlg
        // holds this dialog; another Make replaces both.
        qtWindow = window.get();
        dlg = std::make_unique<CProgressDlg>(std::move(window));
        return dlg.get();
    }
    // Valid only between Create and Destroy, since GetDialog() returns null once the window is
    // gone.
    QLabel* Percent() const { return qtWindow->GetDialog()->findChild<QLabel*>(QStringLiteral("percent")); }

    // Declared before dlg and therefore destroyed after it: the dialog's destructor enables the
    // owner again and needs it alive.
    QMainWindow owner;
    CProgressWindow* qtWindow = nullptr;
    std::unique_ptr<CProgressDlg> dlg;
};

// Hands the tracer's calls to the real dialog and presses its Cancel button
// just before the chosen poll.
class PressCancelAt : public IProgress {
public:
    PressCancelAt(CProgressDlg& dlg, CProgressWindow& window, int poll) : m_dlg(dlg), m_window(window), m_poll(poll) {}
    BOOL Create() override { return m_dlg.Create(); }
    void SetRange(int lower, int upper) override { m_dlg.SetRange(lower, upper); }
    void SetStep(int step) override { m_dlg.SetStep(step); }
    int StepIt() override { return m_dlg.StepIt(); }
    BOOL CheckCancel() override
    {
        // Polls count from 1 and are raised before the comparison, so a chosen poll of 0 matches
        // none and the trace runs undisturbed.
        if (++polls == m_poll) {
            ownerEnabledWhileTracing = m_window.GetOwner() != nullptr && m_window.GetOwner()->isEnabled();
            // The click comes before the call is passed on, so this same poll already reports the
            // cancel.
            m_window.GetCancelButton()->click();
        }
        return m_dlg.CheckCancel();
    }
    void Destroy() override { m_dlg.Destroy(); }

    int polls = 0;
    // Starts as true, so a trace that does not reach the chosen poll fails the check for a
    // disabled owner.
    bool ownerEnabledWhileTracing = true;

private:
    CProgressDlg& m_dlg;
    CProgressWindow& m_window;
    int m_poll;
};

}  // namespace

TEST_F(OwnerFixture, WindowOfDialog117DisablesItsOwner)
{
    CProgressDlg* progress = Make();
    ASSERT_TRUE(progress->Create());
    QDialog* dialog = qtWindow->GetDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Processing"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("message"))->text(), QStringLiteral("Generating data..."));
    // The text before the first step; later ones are padded to three places, without a blank
    // before the sign.
    EXPECT_EQ(Percent()->text(), QStringLiteral(" 0 %"));
    EXPECT_EQ(qtWindow->GetCancelButton()->text(), QStringLiteral("Cancel"));
    EXPECT_TRUE(qtWindow->GetCancelButton()->isDefault());
    EXPECT_EQ(qtWindow->GetOwner(), &owner);
    EXPECT_FALSE(owner.isEnabled());
    // The window itself stays usable while its owner is disabled.
    EXPECT_TRUE(dialog->isEnabled());
    EXPECT_TRUE(qtWindow->GetCancelButton()->isEnabled());
    progress->SetRange(0, 100);
    EXPECT_EQ(qtWindow->GetBar()->minimum(), 0);
    // The bar ends at 13 although the range set is 0 to 100, so its length is not the range passed
    // in.
    EXPECT_EQ(qtWindow->GetBar()->maximum(), 13);
    progress->Destroy();
    EXPECT_EQ(qtWindow->GetDialog(), nullptr);
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(OwnerFixture, PercentagesInTheWindow)
{
    CProgressDlg* progress = Make();
    ASSERT_TRUE(progress->Create());
    progress->SetRange(0, 13);
    progress->SetStep(1);
    std::vector<QString> shown;
    std::vector<int> bar;
    // Fourteen steps on a range of 13, one more than fits.
    for (int i = 0; i < 14; ++i) {
        progress->StepIt();
        shown.push_back(Percent()->text());
        bar.push_back(qtWindow->GetBar()->value());
    }
    // Fractions are cut off, not rounded: 1 * 100 / 13 is 7.69 and shows 7. Step 13 shows a full
    // 100, and step 14 gives 107, shown as 7.
    EXPECT_EQ(shown[0], QStringLiteral("  7%"));
    EXPECT_EQ(shown[1], QStringLiteral(" 15%"));
    EXPECT_EQ(shown[2], QStringLiteral(" 23%"));
    EXPECT_EQ(shown[11], QStringLiteral(" 92%"));
    EXPECT_EQ(shown[12], QStringLiteral("100%"));
    EXPECT_EQ(bar[12], 13);
    // Past the end: modulo 100, and the bar starts over.
    EXPECT_EQ(shown[13], QStringLiteral("  7%"));
    EXPECT_EQ(bar[13], 0);
}

TEST_F(OwnerFixture, CancelEscapeAndClosingAskOnceEach)
{
    CProgressDlg* progress = Make();
    ASSERT_TRUE(progress->Create());
    QDialog* dialog = qtWindow->GetDialog();
    qtWindow->GetCancelButton()->click();
    // Two clicks before a poll make one request, and the poll that reports it also clears it, so
    // the next returns false.
    qtWindow->GetCancelButton()->click();
    EXPECT_TRUE(progress->CheckCancel());
    EXPECT_FALSE(progress->CheckCancel());
    // Esc waits in the queue until a poll pumps it.
    QApplication::postEvent(dialog, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    // This one call both delivers the queued key and reports its effect.
    EXPECT_TRUE(progress->CheckCancel());
    EXPECT_TRUE(dialog->isVisible());
    // close() acts at once, but the window turns it into a cancel request and stays open until
    // Destroy.
    dialog->close();
    EXPECT_TRUE(progress->CheckCancel());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(progress->CheckCancel());
}

TEST_F(OwnerFixture, OwnerAlreadyDisabledStaysDisabled)
{
    owner.setEnabled(false);
    CProgressDlg* progress = Make();
    ASSERT_TRUE(progress->Create());
    // Destroy puts back the state found by Create and does not simply enable the owner.
    progress->Destroy();
    EXPECT_FALSE(owner.isEnabled());
    owner.setEnabled(true);
}

TEST_F(OwnerFixture, DestroyingTheObjectEnablesTheOwner)
{
    Make();
    ASSERT_TRUE(dlg->Create());
    EXPECT_FALSE(owner.isEnabled());
    // No Destroy call comes first: the destructor alone must release the owner, or the main window
    // would stay blocked.
    dlg.reset();
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(OwnerFixture, CancelDuringTracingAfterAnyStage)
{
    const auto picture = GreyPicture(30, 20, [](int x, int y) { return InSquare(x, y, 3, 3, 9) || InSquare(x, y, 16, 6, 7); });
    // The picture needs at least 16 polls, since a turn whose poll was not reached would trace to
    // the end and fail. Each turn uses a new dialog and tracer, so no cancel carries over.
    for (int poll = 1; poll <= 16; ++poll) {
        CProgressDlg* progress = Make();
        PressCancelAt pressing(*progress, *qtWindow, poll);
        COutlineDIB tracer;
        tracer.SetProgress(&pressing);
        ASSERT_TRUE(tracer.SetImage(picture.data(), picture.size(), 128));
        CBezierPointArray result;
        EXPECT_FALSE(tracer.TraceOutline(&result)) << poll;
        // Equal counts show that the tracer stops at the first cancel and does not poll again.
        EXPECT_EQ(pressing.polls, poll);
        EXPECT_FALSE(pressing.ownerEnabledWhileTracing);
        // The test does not call Destroy itself, so the tracer must have closed the window on its
        // way out.
        EXPECT_EQ(qtWindow->GetDialog(), nullptr);
        EXPECT_TRUE(owner.isEnabled());
    }
    // Left alone, the same trace runs to its end.
    CProgressDlg* progress = Make();
    PressCancelAt never(*progress, *qtWindow, 0);
    COutlineDIB tracer;
    tracer.SetProgress(&never);
    ASSERT_TRUE(tracer.SetImage(picture.data(), picture.size(), 128));
    CBezierPointArray result;
    EXPECT_TRUE(tracer.TraceOutline(&result));
    // One contour for each of the two squares, which do not touch.
    EXPECT_EQ(result.GetSize(), 2);
    EXPECT_TRUE(owner.isEnabled());
}
