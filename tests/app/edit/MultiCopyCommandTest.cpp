/*
 * Runs the multi-copy command through the command router with a scripted answer in place of a
 * dialog window. The scripted runner registers itself while the fixture is built, so executing the
 * command hands it the real dialog object. It notes what the command filled in, writes the typed
 * values back and returns the answer. The tests then compare the preferences, the page objects and
 * the step count with their state before the command.
 */
#include <gtest/gtest.h>

#include "app/edit/MultiCopyCommand.h"
#include "app/edit/MultiCopyDlg.h"
#include "app/settings/AppSettings.h"
#include "app/shell/CommandIds.h"
#include "platform/DeviceCapabilities.h"
#include "tests/app/ShapeCommandFixture.h"

namespace {

// The dialog as a user answers it: what it was opened with, then the
// values typed and OK or Cancel.
struct ScriptedMultiCopy : CMultiCopyDlgRunner {
    // Registering returns the former runner, which the destructor puts back, so the pointer to
    // this object does not stay registered after the test.
    ScriptedMultiCopy() : previous(SetMultiCopyDlgRunner(this)) {}
    ~ScriptedMultiCopy() override { SetMultiCopyDlgRunner(previous); }
    int Run(CMultiCopyDlg& dialog) override
    {
        ++runs;
        seenLower = dialog.IsOriginLower();
        seenInch = dialog.IsInch();
        seen[0] = dialog.m_nHorzCount;
        seen[1] = dialog.m_nVertCount;
        seen[2] = dialog.m_nHorzSpace;
        seen[3] = dialog.m_nVertSpace;
        // The typed values go in whatever the answer is. After IDCANCEL the dialog still holds 2,
        // 1, 10000 and 0, and the command has to ignore them.
        dialog.m_nHorzCount = typed[0];
        dialog.m_nVertCount = typed[1];
        dialog.m_nHorzSpace = typed[2];
        dialog.m_nVertSpace = typed[3];
        return answer;
    }
    CMultiCopyDlgRunner* previous;
    int answer = IDOK;
    int typed[4] = {2, 1, 10000, 0};
    int seen[4] = {};
    BOOL seenLower = FALSE;
    BOOL seenInch = FALSE;
    int runs = 0;
};

class MultiCopyCommandTest : public ShapeCommandFixture {
protected:
    MultiCopyCommandTest() { AddMultiCopyCommand(target, *view, settings); }

    CAppSettings settings;
    ScriptedMultiCopy dialog;
};

TEST_F(MultiCopyCommandTest, TheDialogOpensWithThePreferencesAndOKStoresThemAndCopiesInOneStep)
{
    EXPECT_FALSE(Enabled(ID_MULTI_COPY)) << "nothing selected";
    router.Execute(ID_MULTI_COPY);
    EXPECT_EQ(dialog.runs, 0) << "an empty selection asks nothing even without the update check";

    CDrawCurve* box = Box(0, 10000, 20000, 20000);
    Select({box});
    Settle();
    ASSERT_TRUE(Enabled(ID_MULTI_COPY));
    settings.m_sizeMultiCopy = CSize(3, 4);
    settings.m_sizeMultiCopySpace = CSize(7000, -2000);
    // Unit 2 makes the dialog open in inches, and the device flag below makes it open with the
    // origin at the lower side.
    settings.m_nUnit = 2;
    view->m_nDeviceFlags = DEVCAP_ORIGIN_LOWER;
    dialog.typed[0] = 3;
    dialog.typed[1] = 2;
    dialog.typed[2] = 5000;
    dialog.typed[3] = 1000;
    const std::size_t steps = Steps();
    EXPECT_TRUE(router.Execute(ID_MULTI_COPY));
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_EQ(dialog.seen[0], 3);
    EXPECT_EQ(dialog.seen[1], 4);
    EXPECT_EQ(dialog.seen[2], 7000);
    EXPECT_EQ(dialog.seen[3], -2000);
    EXPECT_TRUE(dialog.seenLower);
    EXPECT_TRUE(dialog.seenInch);
    EXPECT_EQ(settings.m_sizeMultiCopy, CSize(3, 2));
    EXPECT_EQ(settings.m_sizeMultiCopySpace, CSize(5000, 1000));
    // Three columns by two rows give six objects, the original box included.
    EXPECT_EQ(PageObjects().size(), 6u);
    EXPECT_EQ(Steps(), steps + 1);
    // The second row goes up with the origin at the lower side: 10 mm box + 1 mm gap.
    bool above = false;
    // The second column starts one box width and one gap to the right: 20000 + 5000 = 25000.
    for (CDrawObject* o : PageObjects())
        if (o->m_rcPolyBounds.left == 25000 && o->m_rcPolyBounds.top == 10000 - 11000) above = true;
    EXPECT_TRUE(above);
}

TEST_F(MultiCopyCommandTest, CancelChangesNeitherThePageNorThePreferences)
{
    CDrawCurve* box = Box(0, 10000, 20000, 20000);
    Select({box});
    Settle();
    dialog.answer = IDCANCEL;
    const std::size_t steps = Steps();
    router.Execute(ID_MULTI_COPY);
    EXPECT_EQ(dialog.runs, 1);
    EXPECT_FALSE(dialog.seenLower);
    EXPECT_EQ(dialog.seen[0], 1) << "the preferences' default";
    EXPECT_EQ(dialog.seen[2], 5000);
    EXPECT_EQ(settings.m_sizeMultiCopy, CSize(1, 1));
    EXPECT_EQ(settings.m_sizeMultiCopySpace, CSize(5000, 5000));
    EXPECT_EQ(PageObjects().size(), 1u);
    EXPECT_EQ(Steps(), steps);
}

}  // namespace
