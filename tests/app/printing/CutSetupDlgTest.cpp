// The Cutting Setup dialog and the view's Cutting Setup command on queues described in a file.
#include <climits>

#include <gtest/gtest.h>

#include "app/printing/CutSetupDlg.h"
#include "output/RemoteApi.h"
#include "output/RemoteApiRegistry.h"
#include "platform/StringTable.h"
#include "tests/app/printing/PrintingFixture.h"

namespace {

using vantrelia::RemoteControl::AbstractRemoteApi;

// A cutter that answers the condition getters from a script.
class ScriptedCutter : public AbstractRemoteApi {
public:
    // No library name is given, as the tests supply the cutter object themselves.
    std::string GetDllName(const std::string&, std::string*) override { return {}; }
    int GetCurrentPenForce() override { return penForce; }
    int GetCurrentMoveSpeed() override { return moveSpeed; }
    int GetCurrentCutterOffset() override { return offset; }
    int GetCurrentPerforationDeepLength() override { return deepLength; }
    int GetCurrentPerforationHalfForce() override { return halfForce; }
    int GetCurrentPerforationHalfLength() override { return halfLength; }

    // These are in the machine's own units, which differ from the dialog's. A speed of 259 becomes
    // 25, and a half length of 8 becomes 200.
    int penForce = 120;
    int moveSpeed = 259;
    int offset = 300;
    int deepLength = 400;
    int halfForce = 12;
    int halfLength = 8;
};

// Sets up a cutter queue beside a paper queue and opens the dialog on the application's cutting
// device. The dialog works on that device itself rather than on a private copy, so the tests can
// look at app.m_cuttingDevice to see what a choice in the dialog did.
class CutSetupDlgTest : public PrintingFixture {
protected:
    // A cutter queue of the driver on a sheet of the media (hundredths of a millimetre).
    void UseCutter(const std::string& driver, const std::string& media = "30000x50000")
    {
        printers.AddFileCutter("Cutter", driver, media);
        printers.Add(PaperQueue());
        Select(app.m_cuttingDevice, "Cutter");
        Select(app.m_printDevice, "Paper");
        // The application's current printer is set apart from the cutting device, so both have to
        // be pointed at the cutter here.
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
    }

    // Returns an initialised dialog with conditions that the NB-18 model accepts, so a test can
    // spoil one value and know where a message comes from. Lengths are in thousandths of a
    // millimetre: the offset of 250 shows as 0.25.
    std::unique_ptr<CCutSetupDlg> Open(bool useMachine = false)
    {
        auto dialog = std::make_unique<CCutSetupDlg>(app.m_cuttingDevice);
        dialog->m_nForce = 100;
        dialog->m_nSpeed = 20;
        dialog->m_nOffset = 250;
        dialog->m_nPerforationLength = 20000;
        dialog->m_nHalfCutLength = 500;
        dialog->m_nHalfCutForce = 10;
        dialog->m_nPerforationForce = 50;
        dialog->m_bUseMachineCut = useMachine ? 1 : 0;
        dialog->m_bUseMachinePerforation = useMachine ? 1 : 0;
        // The lambda reads connected and cutter when the dialog asks for a connection, so a test
        // may change either of them up to the click. A null result means that the machine cannot
        // be reached.
        dialog->m_connect = [this](const std::string&, const std::string&) -> AbstractRemoteApi* {
            return connected ? &cutter : nullptr;
        };
        // Has to come after the members are set, since it fills the controls from them.
        dialog->OnInitDialog();
        return dialog;
    }

    ScriptedCutter cutter;
    bool connected = true;
};

TEST_F(CutSetupDlgTest, ShowsTheQueueAndItsMedia)
{
    // Starts from an ordinary paper queue and changes what the dialog is to show, as the comment,
    // port and status need values of their own.
    FixturePrinters::Queue q = PaperQueue("Cutter");
    q.driver = "Corvane NB-18";
    q.media = "30000x50000";
    q.resolution = 1016;
    q.comment = "the shop's cutter";
    q.port = "usb://Corvane/NB-18?serial=7";
    q.status = 1;
    printers.Add(q);
    printers.Add(PaperQueue());
    Select(app.m_cuttingDevice, "Cutter");
    auto dialog = Open();
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_DEVICE), "Cutter");
    // The list offers both queues, the paper printer as well as the cutter.
    EXPECT_EQ(dialog->GetControls().at(CCutSetupDlg::IDC_DEVICE).items.size(), 2u);
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_TYPE), "Corvane NB-18");
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_STATUS), "Processing");
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_PORT), "usb://Corvane/NB-18?serial=7");
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_COMMENT), "the shop's cutter");
    const CSize paper = app.m_cuttingDevice.GetPaperSize();
    EXPECT_EQ(dialog->m_nMediaWidth, paper.cx);
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_MEDIA_WIDTH), FormatLength(paper.cx, FALSE));
    EXPECT_TRUE(dialog->m_bRemote);
    // With remote settings the width is read-only but not greyed, and it is changed through the
    // Change button. The driver's property button is closed in turn; a model without remote
    // settings has these the other way round.
    EXPECT_TRUE(dialog->IsControlReadOnly(CCutSetupDlg::IDC_MEDIA_WIDTH));
    EXPECT_TRUE(dialog->IsControlEnabled(CCutSetupDlg::IDC_MEDIA_WIDTH));
    EXPECT_TRUE(dialog->IsControlEnabled(CCutSetupDlg::IDC_CHANGE));
    EXPECT_FALSE(dialog->IsControlEnabled(CCutSetupDlg::IDC_PROPERTY));
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_FORCE), "100");
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_OFFSET), "0.25");
}

TEST_F(CutSetupDlgTest, AModelWithoutRemoteSettingsChecksNoCondition)
{
    UseCutter("Corvane PM-30");
    auto dialog = Open();
    EXPECT_FALSE(dialog->m_bRemote);
    for (int id : {CCutSetupDlg::IDC_USE_MACHINE_CUT, CCutSetupDlg::IDC_USE_MACHINE_PERFORATION, CCutSetupDlg::IDC_FORCE,
                   CCutSetupDlg::IDC_SPEED, CCutSetupDlg::IDC_OFFSET, CCutSetupDlg::IDC_GET_CUT,
                   CCutSetupDlg::IDC_PERFORATION_LENGTH, CCutSetupDlg::IDC_HALF_CUT_FORCE,
                   CCutSetupDlg::IDC_PERFORATION_FORCE, CCutSetupDlg::IDC_GET_PERFORATION, CCutSetupDlg::IDC_MEDIA_WIDTH,
                   CCutSetupDlg::IDC_WIDTH_LABEL, CCutSetupDlg::IDC_CHANGE})
        EXPECT_FALSE(dialog->IsControlEnabled(id)) << id;
    EXPECT_TRUE(dialog->IsControlEnabled(CCutSetupDlg::IDC_PROPERTY));
    EXPECT_TRUE(dialog->IsControlEnabled(CCutSetupDlg::IDC_ROTATION));
    // The force is far beyond the limits used for a remote model. OK must still close the dialog
    // without a message and leave the member at 100, because this model's conditions are neither
    // checked nor read.
    dialog->SetControlText(CCutSetupDlg::IDC_FORCE, "9999");
    dialog->OnClicked(IDOK);
    EXPECT_TRUE(dialog->IsEnded());
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialog->m_nForce, 100);
}

TEST_F(CutSetupDlgTest, TheMediaIsCheckedAgainstTheModelsLimits)
{
    struct Case {
        const char* driver;
        const char* media;
        const char* message;  // empty: accepted
    };
    // Media sizes are in hundredths of a millimetre and the messages in millimetres. A width of
    // 70000 is 700 mm, over the 604.2 mm of the NB-18, while 60000 is 600 mm and passes. In the
    // last row the length of 3000000 is 30000 mm, over the 25000 mm allowed.
    const Case cases[] = {
        {"Corvane NB-18", "70000x50000", "Enter a number between 1 and 604.2."},
        {"Corvane NB-18", "60000x50000", ""},
        {"Corvane VT-250", "130000x50000", "Enter a number between 1 and 1224."},
        {"Corvane VT-480", "130000x50000", ""},
        // A series model without a width limit is not refused for its width.
        {"Corvane VT-100", "250000x50000", ""},
        {"Corvane NB-18", "30000x3000000", "Enter a number between 1 and 25000."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.media);
        // The queues of the previous row have to go first, because UseCutter adds both again under
        // the same names.
        printers.Remove("Cutter");
        printers.Remove("Paper");
        UseCutter(c.driver, c.media);
        prompter.messages.clear();
        // Both machine boxes are ticked, so the conditions set in Open do not have to suit each
        // model and the media decides the outcome.
        auto dialog = Open(true);
        dialog->OnClicked(IDOK);
        if (*c.message == '\0') {
            EXPECT_TRUE(dialog->IsEnded());
            EXPECT_TRUE(Messages().empty());
        } else {
            // A refusal leaves the dialog open with a single message.
            EXPECT_FALSE(dialog->IsEnded());
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_EQ(Messages()[0], c.message);
        }
    }
}

TEST_F(CutSetupDlgTest, ConditionsAreCheckedAgainstTheModelsLimits)
{
    UseCutter("Corvane NB-18");
    struct Case {
        int id;
        const char* typed;
        const char* message;
    };
    // Each row breaks one limit of the NB-18, some just past the end: 351 for a force of at most
    // 350, 81 for a half-cut force of at most 80. Text that is not a number gets a message of its
    // own without a range.
    const Case cases[] = {
        {CCutSetupDlg::IDC_FORCE, "351", "Enter an integer between 30 and 350."},
        {CCutSetupDlg::IDC_SPEED, "0", "Enter an integer between 1 and 50."},
        {CCutSetupDlg::IDC_OFFSET, "1.5", "Enter a number between 0 and 1."},
        {CCutSetupDlg::IDC_PERFORATION_LENGTH, "0.05", "Enter a number between 0.1 and 200."},
        {CCutSetupDlg::IDC_HALF_CUT_LENGTH, "201", "Enter a number between 0.1 and 200."},
        {CCutSetupDlg::IDC_HALF_CUT_FORCE, "81", "Enter an integer between 1 and 80."},
        {CCutSetupDlg::IDC_SPEED, "fast", "Enter an integer."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        prompter.messages.clear();
        // A fresh dialog for each row keeps the value spoiled in the row before from being the one
        // reported.
        auto dialog = Open();
        dialog->SetControlText(c.id, c.typed);
        dialog->OnClicked(IDOK);
        EXPECT_FALSE(dialog->IsEnded());
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], c.message);
        // The focus goes to the edit at fault, so the user can correct it at once.
        EXPECT_EQ(dialog->GetFocus(), c.id);
    }
}

TEST_F(CutSetupDlgTest, UseMachineConditionsShowDashes)
{
    UseCutter("Corvane NB-18");
    auto dialog = Open(true);
    for (int id : {CCutSetupDlg::IDC_FORCE, CCutSetupDlg::IDC_SPEED, CCutSetupDlg::IDC_OFFSET,
                   CCutSetupDlg::IDC_PERFORATION_LENGTH, CCutSetupDlg::IDC_HALF_CUT_LENGTH,
                   CCutSetupDlg::IDC_HALF_CUT_FORCE, CCutSetupDlg::IDC_PERFORATION_FORCE}) {
        // The dashes are shown in place of the numbers, but the members keep their values, as the
        // return of 100 below shows.
        EXPECT_EQ(dialog->GetControlText(id), "--") << id;
        EXPECT_FALSE(dialog->IsControlEnabled(id)) << id;
    }
    // Unticking the cutting box opens that group only.
    dialog->SetCheck(CCutSetupDlg::IDC_USE_MACHINE_CUT, 0);
    // SetCheck just changes the state of the box. The click has to be sent as well, because its
    // handler is what opens and refills the group.
    dialog->OnClicked(CCutSetupDlg::IDC_USE_MACHINE_CUT);
    EXPECT_TRUE(dialog->IsControlEnabled(CCutSetupDlg::IDC_FORCE));
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_FORCE), "100");
    EXPECT_FALSE(dialog->IsControlEnabled(CCutSetupDlg::IDC_HALF_CUT_FORCE));
}

TEST_F(CutSetupDlgTest, ThePerforationForceFollowsTheDriver)
{
    for (bool takesForce : {false, true}) {
        SCOPED_TRACE(takesForce);
        printers.Remove("Cutter");
        printers.Remove("Paper");
        // The queue is built by hand instead of with UseCutter, as its driver option has to be set
        // before the queue is added.
        FixturePrinters::Queue q = PaperQueue("Cutter");
        q.driver = "Corvane NB-18";
        q.resolution = 1016;
        if (takesForce) q.options["perforation-force"] = "true";
        printers.Add(q);
        printers.Add(PaperQueue());
        Select(app.m_cuttingDevice, "Cutter");
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
        auto dialog = Open();
        // The driver's option alone decides whether the force can be set. Without it the edit is
        // closed and shows dashes, although the member was given 50 in Open.
        EXPECT_EQ(dialog->m_bPerforationForce != 0, takesForce);
        EXPECT_EQ(dialog->IsControlEnabled(CCutSetupDlg::IDC_PERFORATION_FORCE), takesForce);
        EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_PERFORATION_FORCE), takesForce ? "50" : "--");
        // With the machine's perforation conditions the force shows "--" whatever the driver says.
        dialog->SetCheck(CCutSetupDlg::IDC_USE_MACHINE_PERFORATION, 1);
        dialog->OnClicked(CCutSetupDlg::IDC_USE_MACHINE_PERFORATION);
        EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_PERFORATION_FORCE), "--");
    }
}

TEST_F(CutSetupDlgTest, GetFromMachineConvertsTheMachinesUnits)
{
    UseCutter("Corvane NB-18");
    auto dialog = Open();
    dialog->OnClicked(CCutSetupDlg::IDC_GET_CUT);
    EXPECT_EQ(dialog->m_nForce, 120);
    // The machine's speed is divided by ten and the remainder dropped: 259 gives 25, not 26.
    EXPECT_EQ(dialog->m_nSpeed, 25);
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_SPEED), "25");
    EXPECT_EQ(dialog->m_nOffset, 300);
    dialog->OnClicked(CCutSetupDlg::IDC_GET_PERFORATION);
    // Machine lengths count steps of 0.025 mm, so each is multiplied by 25: 8 gives 200 (0.2 mm),
    // and the deep length of 400 gives 10000 (10 mm).
    EXPECT_EQ(dialog->m_nHalfCutLength, 200);
    EXPECT_EQ(dialog->m_nPerforationLength, 10000);
    EXPECT_EQ(dialog->m_nHalfCutForce, 12);
    // The perforation force is taken from the machine's pen force, the same getter that fills the
    // cutting force.
    EXPECT_EQ(dialog->m_nPerforationForce, 120);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(CutSetupDlgTest, GetFromMachineKeepsTheValuesWhenTheMachineGivesNone)
{
    UseCutter("Corvane NB-18");
    struct Case {
        const char* name;
        bool connect;
        int speed;
        int halfLength;
        int button;
    };
    // A getter that returns -1 has no value to give. The last row is the smallest length that no
    // longer fits an int once multiplied by 25: 85899346 * 25 = 2147483650, which is 3 more than
    // INT_MAX.
    const Case cases[] = {
        {"no connection", false, 259, 8, CCutSetupDlg::IDC_GET_CUT},
        {"no connection, perforation", false, 259, 8, CCutSetupDlg::IDC_GET_PERFORATION},
        {"speed unknown", true, -1, 8, CCutSetupDlg::IDC_GET_CUT},
        {"length unknown", true, 259, -1, CCutSetupDlg::IDC_GET_PERFORATION},
        {"length too large", true, 259, INT_MAX / 25 + 1, CCutSetupDlg::IDC_GET_PERFORATION},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        connected = c.connect;
        // Both values are set again for each row, so the failure of one row does not carry over to
        // the next.
        cutter.moveSpeed = c.speed;
        cutter.halfLength = c.halfLength;
        auto dialog = Open();
        dialog->OnClicked(c.button);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], "Unable to connect to machine.");
        // Nothing is taken over in part. In the row with the unknown speed the machine does answer
        // a force of 120, yet the force stays at 100; likewise the valid deep length is dropped
        // when the half length fails.
        EXPECT_EQ(dialog->m_nSpeed, 20);
        EXPECT_EQ(dialog->m_nForce, 100);
        EXPECT_EQ(dialog->m_nHalfCutLength, 500);
        EXPECT_EQ(dialog->m_nPerforationLength, 20000);
    }
}

TEST_F(CutSetupDlgTest, OrientationTwoSwapsWidthAndLengthAndThePicture)
{
    UseCutter("Corvane NB-18", "30000x50000");
    auto portrait = Open();
    const int width = portrait->m_nMediaWidth;
    const int length = portrait->m_nMediaLength;
    EXPECT_EQ(portrait->m_nRotation, 0);
    // The cutter's material starts at the lower side: pictures 2 and 3.
    EXPECT_EQ(portrait->GetPicture(CCutSetupDlg::IDC_PICTURE), 2);

    DEVMODEA fields;
    ReadDevMode(app.m_cuttingDevice.m_hDevMode, fields);
    fields.dmOrientation = DMORIENT_LANDSCAPE;
    // The orientation in a device mode counts only when its bit in dmFields is set.
    fields.dmFields |= DM_ORIENTATION;
    WriteDevMode(app.m_cuttingDevice.m_hDevMode, fields);
    // The second dialog reads the changed device mode while it is initialised; the first one was
    // filled before the change and serves for comparison.
    auto landscape = Open();
    EXPECT_EQ(landscape->m_nRotation, 1);
    EXPECT_EQ(landscape->GetCurSel(CCutSetupDlg::IDC_ROTATION), 1);
    // The turned page measures length x width; the dialog shows the roll as it is.
    EXPECT_EQ(landscape->m_nMediaWidth, width);
    EXPECT_EQ(landscape->m_nMediaLength, length);
    EXPECT_EQ(landscape->GetPicture(CCutSetupDlg::IDC_PICTURE), 3);

    // Choosing "None" again is written into the device mode on OK.
    landscape->SetCurSel(CCutSetupDlg::IDC_ROTATION, 0);
    landscape->OnSelChange(CCutSetupDlg::IDC_ROTATION);
    EXPECT_EQ(landscape->GetPicture(CCutSetupDlg::IDC_PICTURE), 2);
    landscape->OnClicked(IDOK);
    // The structure is a copy, so it has to be read again to see what OK wrote.
    ReadDevMode(app.m_cuttingDevice.m_hDevMode, fields);
    EXPECT_EQ(fields.dmOrientation, DMORIENT_PORTRAIT);
}

TEST_F(CutSetupDlgTest, AnUpperSideCutterHasPicturesZeroAndOne)
{
    UseCutter("Corvane TK-1");
    auto dialog = Open();
    // The picture number is made of the side the material starts at, 0 for upper and 2 for lower,
    // plus 1 when the page is turned. This queue is not turned, hence 0.
    EXPECT_EQ(dialog->GetPicture(CCutSetupDlg::IDC_PICTURE), 0);
}

TEST_F(CutSetupDlgTest, ChoosingAnotherDeviceMakesItTheCuttingDevice)
{
    UseCutter("Corvane NB-18");
    printers.AddFileCutter("Second", "Corvane PM-30", "40000x50000");
    auto dialog = Open();
    dialog->SelectString(CCutSetupDlg::IDC_DEVICE, "Second");
    // SelectString moves the selection without telling the dialog, so the change is sent
    // separately, as a window would do.
    dialog->OnSelChange(CCutSetupDlg::IDC_DEVICE);
    EXPECT_EQ(dialog->m_strDeviceName, "Second");
    // The choice takes effect at once, before OK: the application's cutting device and the current
    // printer both move to the new queue. Whoever runs the dialog has to put them back on Cancel.
    EXPECT_EQ(app.m_cuttingDevice.GetDeviceName(), "Second");
    EXPECT_EQ(CurrentPrinter(), "Second");
    EXPECT_EQ(dialog->GetControlText(CCutSetupDlg::IDC_TYPE), "Corvane PM-30");
    // What the model can do is worked out again for the new queue, so the controls change with it.
    EXPECT_FALSE(dialog->m_bRemote);
    EXPECT_TRUE(dialog->IsControlEnabled(CCutSetupDlg::IDC_PROPERTY));
}

// A cutter reached through the remote-control registry: it holds a library
// as far as the registry can tell, and counts how it is let go.
class RegisteredCutter : public ScriptedCutter {
public:
    // Any non-null handle will do to look loaded. The object's own address is not a real module,
    // so the destructor clears it before the base class is destroyed.
    RegisteredCutter() { m_hModule = this; }
    ~RegisteredCutter() override { m_hModule = nullptr; }
    // Attaching, opening and checking all succeed, so the registry can complete a connection
    // without a library or a machine.
    bool Attach() override { return true; }
    bool Open(const std::string&) override { return true; }
    bool CheckConnection() override { return true; }
    bool Close() override
    {
        ++closed;
        return true;
    }
    bool Detach() override
    {
        ++detached;
        return true;
    }
    int closed = 0;
    int detached = 0;
};

// The factory given to the registry captures nothing and finds the test's cutter through this
// pointer, so it has to be set before the first connection is made.
RegisteredCutter* g_registered = nullptr;

TEST_F(CutSetupDlgTest, AnotherDeviceLetsTheFormerCuttersConnectionGo)
{
    using vantrelia::RemoteControl::RemoteApiRegistry;
    RegisteredCutter registered;
    g_registered = &registered;
    RemoteApiRegistry::ResetForTest();
    // Replaces the registry's waiting with a function that returns at once, so the test does not
    // spend time on it.
    RemoteApiRegistry::SetSleep([](unsigned int) {});
    // Sorts before the family's own key, so the registry finds it first.
    ASSERT_TRUE(RemoteApiRegistry::Register("Corvane NB", [] { return static_cast<AbstractRemoteApi*>(g_registered); }));
    UseCutter("Corvane NB-18");
    printers.AddFileCutter("Second", "Corvane PM-30", "40000x50000");
    // Built without Open, which would set m_connect and go round the registry. Left alone, the
    // dialog connects through the registry, as the attached state below confirms.
    auto dialog = std::make_unique<CCutSetupDlg>(app.m_cuttingDevice);
    dialog->OnInitDialog();
    dialog->OnClicked(CCutSetupDlg::IDC_GET_CUT);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(dialog->m_nSpeed, 25);
    EXPECT_TRUE(RemoteApiRegistry::IsAttached());

    dialog->SelectString(CCutSetupDlg::IDC_DEVICE, "Second");
    dialog->OnSelChange(CCutSetupDlg::IDC_DEVICE);
    // The connection belongs to the former model, so choosing another device has to close it and
    // detach the library, once each.
    EXPECT_EQ(registered.closed, 1);
    EXPECT_EQ(registered.detached, 1);
    EXPECT_FALSE(RemoteApiRegistry::IsAttached());
    // The registry is reset while the local cutter still exists. The sleep function and the
    // pointer are cleared after it, so that later tests do not meet them.
    RemoteApiRegistry::ResetForTest();
    RemoteApiRegistry::SetSleep(nullptr);
    g_registered = nullptr;
}

// Adds nothing to the fixture but a suite name for the tests that go through the view's command.
// In these a hook takes the place of the dialog window, and its return value tells the view
// whether OK was chosen.
class CutSetupCommandTest : public CutSetupDlgTest {};

TEST_F(CutSetupCommandTest, CancelPutsTheFormerDeviceBack)
{
    UseCutter("Corvane NB-18");
    printers.AddFileCutter("Second", "Corvane PM-30", "40000x50000");
    // The hook changes the device before it cancels, so the application's cutting device is
    // already the second queue when the view gets control back.
    view->m_printHooks.runCutSetupDialog = [](CCutSetupDlg& dialog) {
        dialog.OnInitDialog();
        dialog.SelectString(CCutSetupDlg::IDC_DEVICE, "Second");
        dialog.OnSelChange(CCutSetupDlg::IDC_DEVICE);
        EXPECT_EQ(CurrentPrinter(), "Second");
        return false;
    };
    view->OnCuttingSetup();
    EXPECT_EQ(app.m_cuttingDevice.GetDeviceName(), "Cutter");
    // Restoring the device is not enough: the current printer moved as well and has to follow it
    // back.
    ExpectCuttingDeviceCurrent();
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(CutSetupCommandTest, OKStoresChangedConditionsInTheDocumentOnly)
{
    UseCutter("Corvane NB-18");
    // Starts from an unmodified document, so a set flag can come only from the command.
    doc.SetModifiedFlag(FALSE);
    CCutSettings preferences;
    app.m_settings.GetCutSettings(preferences);
    // The first run presses OK without touching a control. Equal conditions must not mark the
    // document as modified.
    view->m_printHooks.runCutSetupDialog = [](CCutSetupDlg& dialog) {
        dialog.OnInitDialog();
        dialog.OnClicked(IDOK);
        return dialog.GetResult() == IDOK;
    };
    view->OnCuttingSetup();
    EXPECT_FALSE(doc.IsModified());

    view->m_printHooks.runCutSetupDialog = [](CCutSetupDlg& dialog) {
        dialog.OnInitDialog();
        // The box is unticked first, because with the machine's conditions in use the force edit
        // shows dashes and a typed force would not count.
        dialog.SetCheck(CCutSetupDlg::IDC_USE_MACHINE_CUT, 0);
        dialog.OnClicked(CCutSetupDlg::IDC_USE_MACHINE_CUT);
        dialog.SetControlText(CCutSetupDlg::IDC_FORCE, "140");
        dialog.OnClicked(IDOK);
        return dialog.GetResult() == IDOK;
    };
    view->OnCuttingSetup();
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_cutSettings.nForce, 140);
    EXPECT_FALSE(doc.m_cutSettings.bUseMachineCut);
    CCutSettings after;
    app.m_settings.GetCutSettings(after);
    // The new force goes into the document, while the application's preferences stay as they were
    // read at the start.
    EXPECT_TRUE(after == preferences);
    ExpectCuttingDeviceCurrent();
}

TEST_F(CutSetupCommandTest, WithoutAnyQueueTheNoCutterMessageIsShown)
{
    bool shown = false;
    view->m_printHooks.runCutSetupDialog = [&](CCutSetupDlg&) {
        shown = true;
        return false;
    };
    // No queue was added, so the view has no cutter to offer and reports that before it reaches
    // the hook.
    view->OnCuttingSetup();
    EXPECT_FALSE(shown);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], LoadString(IDS_NO_CUTTER));
}

}  // namespace
