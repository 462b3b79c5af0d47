/*
 * Runs CProgressDlg over a fake window that keeps bar, text and owner state in plain fields, which
 * the tests set and read directly. Calls go from the dialog into the fake and come back through
 * OnInitDialog during creation and OnCancel while messages are pumped. Make returns the dialog
 * with a raw pointer to the fake, so a test can script it before Create and inspect it afterwards.
 * That pointer is good only while the dialog lives, so the destruction test has the owner state
 * mirrored into a local variable.
 */
#include "import/ProgressDlg.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A window that keeps its controls' state and counts what was done to it.
class ScriptedWindow : public IProgressDlgWindow {
public:
    bool FindOwner() override { return hasOwner; }
    bool IsOwnerEnabled() const override { return ownerEnabled; }
    void EnableOwner(bool enable) override
    {
        ownerEnabled = enable;
        if (ownerSeen != nullptr) *ownerSeen = enable;
    }
    bool CreateWindow(CProgressDlg& d) override
    {
        if (!canCreate) return false;
        dlg = &d;
        // The back pointer, this flag and the starting text are set before OnInitDialog, so calls
        // it makes into the window find a created one.
        exists = true;
        texts[IDC_PROGRESS_PERCENT] = " 0 %";
        d.OnInitDialog();
        return true;
    }
    bool IsWindow() const override { return exists; }
    void DestroyWindow() override { exists = false; }
    void SetBarRange(int l, int u) override
    {
        lower = l;
        upper = u;
    }
    void SetBarStep(int s) override { step = s; }
    void SetBarPos(int p) override { position = p; }
    // Returns the position before the step. A step past the upper end drops the overshoot and
    // restarts at the lower end: with 0 to 13 and step 1, 13 becomes 14 and then 0.
    int StepBar() override
    {
        const int previous = position;
        position += step;
        if (position > upper) position = lower;
        return previous;
    }
    std::string GetItemText(int id) const override
    {
        const auto it = texts.find(id);
        return it == texts.end() ? std::string() : it->second;
    }
    void SetItemText(int id, const std::string& text) override
    {
        texts[id] = text;
        // Counts writes through the interface only; CreateWindow puts its text straight into the
        // map.
        ++writes;
    }
    void PumpMessages() override
    {
        ++pumps;
        // Cancels reach the dialog from inside the pump, as queued clicks would. This needs the
        // pointer set by CreateWindow, so they may be queued only for a created dialog.
        for (int i = 0; i < cancelsInQueue; ++i) dlg->OnCancel();
        cancelsInQueue = 0;
    }

    bool* ownerSeen = nullptr;
    bool hasOwner = true;
    bool ownerEnabled = true;
    bool canCreate = true;
    bool exists = false;
    CProgressDlg* dlg = nullptr;
    int lower = 0, upper = 0, step = 0, position = 0;
    std::map<int, std::string> texts;
    int writes = 0;
    int pumps = 0;
    int cancelsInQueue = 0;
};

struct Made {
    std::unique_ptr<CProgressDlg> dlg;
    ScriptedWindow* window;
};

Made Make()
{
    auto window = std::make_unique<ScriptedWindow>();
    ScriptedWindow* raw = window.get();
    return {std::make_unique<CProgressDlg>(std::move(window)), raw};
}

}  // namespace

TEST(ProgressDlg, StartsWithItsMembersAndDisablesTheOwner)
{
    auto [dlg, window] = Make();
    EXPECT_EQ(dlg->GetLower(), 0);
    EXPECT_EQ(dlg->GetUpper(), 100);
    EXPECT_EQ(dlg->GetStep(), 10);
    ASSERT_TRUE(dlg->Create());
    EXPECT_FALSE(window->ownerEnabled);
    EXPECT_EQ(window->upper, 100);
    EXPECT_EQ(window->step, 10);
    dlg->SetRange(5, 50);
    EXPECT_EQ(window->lower, 0);
    // The bar is expected at 0 to 13 although 5 and 50 were passed: its range does not follow the
    // arguments.
    EXPECT_EQ(window->upper, 13);
    dlg->Destroy();
    EXPECT_TRUE(window->ownerEnabled);
    EXPECT_FALSE(window->exists);
}

TEST(ProgressDlg, PercentagesOfThirteenSteps)
{
    auto [dlg, window] = Make();
    ASSERT_TRUE(dlg->Create());
    dlg->SetRange(0, 13);
    dlg->SetStep(1);
    std::vector<std::string> shown;
    for (int i = 0; i < 15; ++i) {
        // The return value is the position before the step: 0 to 13 for the first fourteen calls,
        // then 0 again after the wrap.
        EXPECT_EQ(dlg->StepIt(), i <= 13 ? i : i - 14);
        shown.push_back(window->texts[IDC_PROGRESS_PERCENT]);
    }
    // Each text belongs to the position after the step, rounded down: 1/13 gives 7%, 2/13 gives
    // 15%. The fourteenth call counts as 14/13, or 107%, shown as 7%; the fifteenth starts from 0
    // and shows 7% again.
    const std::vector<std::string> expected = {"  7%", " 15%", " 23%", " 30%", " 38%", " 46%", " 53%", " 61%",
                                               " 69%", " 76%", " 84%", " 92%", "100%", "  7%", "  7%"};
    EXPECT_EQ(shown, expected);
}

TEST(ProgressDlg, PercentTextRules)
{
    EXPECT_EQ(CProgressDlg::PercentText(13, 0, 13), "100%");
    EXPECT_EQ(CProgressDlg::PercentText(0, 0, 13), "  0%");
    // Past the upper end: modulo 100.
    EXPECT_EQ(CProgressDlg::PercentText(26, 0, 13), "  0%");
    // 1600 / 13 is 123, which leaves 23. Exactly 100 is the exception and stays "100%".
    EXPECT_EQ(CProgressDlg::PercentText(16, 0, 13), " 23%");
    EXPECT_EQ(CProgressDlg::PercentText(150, 0, 100), " 50%");
}

TEST(ProgressDlg, TextWrittenOnlyWhenItChanges)
{
    auto [dlg, window] = Make();
    ASSERT_TRUE(dlg->Create());
    dlg->SetRange(0, 13);
    // A step of 0 keeps the position, so every StepIt arrives at the same text.
    dlg->SetStep(0);
    dlg->StepIt();
    dlg->StepIt();
    dlg->StepIt();
    // " 0 %" of the resource differs from "  0%" once; then nothing changes.
    EXPECT_EQ(window->writes, 1);
}

TEST(ProgressDlg, TwoCancelsBetweenPollsAreOne)
{
    auto [dlg, window] = Make();
    ASSERT_TRUE(dlg->Create());
    dlg->OnCancel();
    dlg->OnCancel();
    EXPECT_TRUE(dlg->CheckCancel());
    EXPECT_FALSE(dlg->CheckCancel());
    // A cancel waiting in the queue is seen by the poll that pumps it.
    window->cancelsInQueue = 2;
    EXPECT_TRUE(dlg->CheckCancel());
    EXPECT_FALSE(dlg->CheckCancel());
    // Stepping pumps too; the request waits for the next poll.
    window->cancelsInQueue = 1;
    dlg->StepIt();
    // Looking at the request does not clear it; only the CheckCancel that follows takes it.
    EXPECT_TRUE(dlg->IsCancelRequested());
    EXPECT_TRUE(dlg->CheckCancel());
}

TEST(ProgressDlg, OwnerAlreadyDisabledStaysDisabled)
{
    auto [dlg, window] = Make();
    window->ownerEnabled = false;
    ASSERT_TRUE(dlg->Create());
    // The dialog re-enables only an owner it disabled itself, so Destroy must leave this one
    // alone.
    EXPECT_FALSE(dlg->HasDisabledOwner());
    dlg->Destroy();
    EXPECT_FALSE(window->ownerEnabled);
}

TEST(ProgressDlg, FailedCreationEnablesTheOwnerAgain)
{
    auto [dlg, window] = Make();
    window->canCreate = false;
    EXPECT_FALSE(dlg->Create());
    EXPECT_TRUE(window->ownerEnabled);
    EXPECT_FALSE(dlg->HasDisabledOwner());
}

TEST(ProgressDlg, DestructionEnablesTheOwner)
{
    bool ownerEnabled = true;
    {
        auto window = std::make_unique<ScriptedWindow>();
        window->ownerSeen = &ownerEnabled;
        CProgressDlg dlg(std::move(window));
        ASSERT_TRUE(dlg.Create());
        EXPECT_FALSE(ownerEnabled);
    }
    EXPECT_TRUE(ownerEnabled);
}

TEST(ProgressDlg, NoOwnerNothingToDisable)
{
    auto [dlg, window] = Make();
    window->hasOwner = false;
    ASSERT_TRUE(dlg->Create());
    EXPECT_FALSE(dlg->HasDisabledOwner());
    // The fake's flag starts as true, so it shows here that EnableOwner(false) was not the last
    // call.
    EXPECT_TRUE(window->ownerEnabled);
}
