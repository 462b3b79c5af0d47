// The output dialog's logic on fixture cutters: conditions, colours, zoom and the checks before cutting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <dlfcn.h>

#include "drawing/DivCut.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawColors.h"
#include "output/AlineOperetion.h"
#include "output/AppPrinter.h"
#include "output/OutputDialog.h"
#include "output/PrintCutInfo.h"
#include "output/PrinterDriver.h"
#include "output/PrintinfoOperation.h"
#include "output/RemoteApi.h"
#include "output/RemoteApiRegistry.h"
#include "platform/DevMode.h"
#include "platform/LibraryFolder.h"
#include "platform/Prompter.h"
#include "platform/RecordingDC.h"
#include "platform/StringTable.h"
#include "tests/drawing/PageTestSupport.h"
#include "tests/output/StubOutputDocument.h"
#include "tests/output/scripted/ScriptedRemoteControl.h"
#include "tests/support/FixturePrinters.h"

namespace {

// Stands in for the owner of the dialog: the setters store what the dialog reports into public
// fields, which the tests then read back or preset. GetCurrentTile hands out a pointer into this
// object, so the host must outlive the dialog.
class StubHost : public IOutputDialogHost {
public:
    const IOutputDocument& GetOutputDocument() const override { return doc; }
    const CDivCut& GetDivCut() const override { return divCut; }
    int GetOutputSelection() const override { return selection; }
    void SetOutputSelection(int s) override { selection = s; }
    void SetAllColors(bool all) override { allColors = all; }
    void SetColorOrder(bool order) override { colorOrder = order; }
    void SetOutputColors(const std::vector<CColorListItemInfo>& c) override { colors = c; }
    unsigned int GetDeviceFlags() const override { return flags; }
    const int* GetCurrentTile() const override { return &tile; }
    bool CanRunCutSetup() const override { return false; }
    void RunCutSetup(const tagCutConditions&) override {}

    StubOutputDocument doc;
    CDivCut divCut;
    int selection = 0;
    bool allColors = true;
    bool colorOrder = false;
    std::vector<CColorListItemInfo> colors;
    unsigned int flags = 0;
    int tile = 1;
};

// Gives each test a set of fake queues, a host with sample conditions and a prompter that records
// messages. The usual order is to select a queue, add shapes, adjust the host and then call Open.
// Printer selection, remote API registry and library folder are process-wide, so the destructor
// has to put them back for the next test.
class OutputDialogTest : public ::testing::Test {
protected:
    OutputDialogTest() : prompterGuard(prompter)
    {
        RegisterDrawingClasses();
        printers.AddCutter("NB", "Corvane NB-18");
        FixturePrinters::Queue forced;
        forced.name = "Forced";
        forced.driver = "Corvane NB-18";
        // This option is what separates the queue from NB, which has the same driver: the
        // conditions test expects a perforation force of 90 here and "--" on NB.
        forced.options["perforation-force"] = "true";
        printers.Add(forced);
        printers.AddCutter("TK", "Corvane TK-16");
        FixturePrinters::Queue file;
        file.name = "ToFile";
        file.driver = "Corvane NB-18";
        file.port = "FILE:";
        printers.Add(file);
        // Copies the queue above and changes only name and port, so that both spellings, a bare
        // "FILE:" and a mixed-case one with a path, are tried as output to a file.
        FixturePrinters::Queue fileUri = file;
        fileUri.name = "ToFileUri";
        fileUri.port = "File:/tmp/cut.plt";
        printers.Add(fileUri);
        host.doc.conditions = SampleCutConditions();
        vantrelia::RemoteControl::RemoteApiRegistry::ResetForTest();
        // Waits that go through the registry return at once, so a cutter that does not answer
        // costs the tests no time.
        vantrelia::RemoteControl::RemoteApiRegistry::SetSleep([](unsigned int) {});
        // A folder that does not exist means no remote control library can be loaded from it. The
        // NB queue therefore counts as not answering unless a test sets another folder.
        SetProgramLibraryFolder("/nonexistent-vantrelia-libraries");
    }
    ~OutputDialogTest() override
    {
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        vantrelia::RemoteControl::GetNB18Imp()->Detach();
        vantrelia::RemoteControl::RemoteApiRegistry::ResetForTest();
        SetProgramLibraryFolder("");
        // The page list holds plain pointers and the fixture owns the shapes. GetNextObject moves
        // pos on before the returned object is deleted, which is why the loop has no step of its
        // own.
        for (POSITION pos = host.doc.page.GetHeadPosition(); pos != nullptr;) delete host.doc.page.GetNextObject(pos);
    }
    // The driver and port texts are the same for each queue, so the differences the tests see come
    // from the queue name and the device mode fetched for it.
    void Select(const std::string& queue)
    {
        GetAppPrinter().SelectPrinter(MakeDevNames("driver", queue, "port"), GetDriverDevMode(queue));
    }
    // Appends a box of 10000 by 10000 units whose left edge is at x. The returned pointer stays
    // owned by the page and is deleted in the destructor, so callers must not delete it.
    CDrawObject* Add(COLORREF color, bool perforated, int x = 0)
    {
        CDrawCurve* box = NewBox(x, 0, x + 10000, 10000);
        box->m_crColor = color;
        box->m_bPerforated = perforated ? 1 : 0;
        host.doc.page.AddTail(box);
        return box;
    }
    // Builds the dialog in the order it needs: objects, preview size and settings first, then
    // OnInitDialog, which fills the controls from them. Conditions and the output selection have
    // to be set on the host before this call. The dialog keeps working with the fixture's members,
    // so it must be gone before the fixture is.
    std::unique_ptr<COutputDialog> Open(bool inch = false)
    {
        auto dlg = std::make_unique<COutputDialog>(inch);
        dlg->Init(&layout, &paper, &host.doc.page, &host, CRect(), 1, 0, 0);
        // A 400 x 300 window with 16 pixel scroll bars leaves 384 x 284 for the page, the numbers
        // behind the fit scale in the zoom test.
        dlg->SetPreviewGeometry(CSize(400, 300), 16, 16);
        dlg->SetSettings(host.doc.conditions);
        dlg->OnInitDialog();
        return dlg;
    }

    FixturePrinters printers;
    StubHost host;
    CAlineOperetion layout;
    CPrintinfoOperation paper;
    ScriptedPrompter prompter;
    ScopedPrompter prompterGuard;
};

// The two codings are rotated against each other: stored 2 becomes code 0, and code 0 becomes
// stored 2 again. -1 maps to itself. Unknown values fall back differently: an unknown stored value
// gives code -1, an unknown code gives stored 0.
TEST(OutputDialogQualityTest, StoredQualityAndDialogCode)
{
    const std::pair<int, int> in[] = {{-1, -1}, {0, 1}, {1, 2}, {2, 0}, {5, -1}, {-7, -1}};
    for (const auto& [stored, code] : in) EXPECT_EQ(COutputDialog::QualityToCode(stored), code) << stored;
    const std::pair<int, int> out[] = {{-1, -1}, {0, 2}, {1, 0}, {2, 1}, {3, 0}, {-2, 0}};
    for (const auto& [code, stored] : out) EXPECT_EQ(COutputDialog::CodeToQuality(code), stored) << code;
    // A stored 5 shows "Machine settings" and goes out as -1.
    COutputDialog dlg(false);
    tagCutConditions c;
    c.quality = 5;
    dlg.SetSettings(c);
    EXPECT_EQ(COutputDialog::QualityItems()[static_cast<std::size_t>(dlg.Controls().qualityIndex)], "Machine settings");
    EXPECT_EQ(dlg.GetSettings().quality, -1);
}

// A value shows as "--" when the model lacks it or when the machine's own setting is used.
// useMachineCut blanks force and offset; useMachinePerforation blanks perforation length, half cut
// force and perforation force. In inches the lengths are divided by 25.4 and shown with four
// decimals, 0.25 mm as 0.0098 and 20 mm as 0.7874, while forces keep their numbers.
TEST_F(OutputDialogTest, ConditionsShownByCapabilityAndUseMachineFlags)
{
    Add(RGB(255, 0, 0), false);
    struct Case {
        const char* queue;
        bool machineCut, machinePerforation, inch;
        bool combos;
        const char *force, *offset, *perforationLength, *halfCutForce, *perforationForce, *unit;
    } cases[] = {
        {"TK", false, false, false, false, "--", "--", "--", "--", "--", "mm"},
        {"Forced", false, false, false, true, "120", "0.25", "20", "7", "90", "mm"},
        {"Forced", true, false, false, true, "--", "--", "20", "7", "90", "mm"},
        {"Forced", false, true, false, true, "120", "0.25", "--", "--", "--", "mm"},
        {"NB", false, false, false, true, "120", "0.25", "20", "7", "--", "mm"},
        {"Forced", false, false, true, true, "120", "0.0098", "0.7874", "7", "90", "inch"},
    };
    for (const Case& c : cases) {
        Select(c.queue);
        // Both flags are written on each round, before Open, so nothing carries over from the case
        // before.
        host.doc.conditions.useMachineCut = c.machineCut;
        host.doc.conditions.useMachinePerforation = c.machinePerforation;
        auto dlg = Open(c.inch);
        const auto& k = dlg->Controls();
        SCOPED_TRACE(c.queue);
        EXPECT_EQ(k.name, c.queue);
        EXPECT_EQ(k.status, "Ready");
        EXPECT_EQ(k.overlapEnabled, c.combos);
        EXPECT_EQ(k.qualityEnabled, c.combos);
        EXPECT_EQ(k.force, c.force);
        EXPECT_EQ(k.offset, c.offset);
        EXPECT_EQ(k.perforationLength, c.perforationLength);
        EXPECT_EQ(k.halfCutForce, c.halfCutForce);
        EXPECT_EQ(k.perforationForce, c.perforationForce);
        EXPECT_EQ(k.unit, c.unit);
        // Overlap 3 and quality 2 (HI-SPEED) are selected.
        EXPECT_EQ(k.overlapIndex, 4);
        // Both lists sit one place up from their codes: overlap 3 is item 4, and stored quality 2
        // is code 0 and so item 1. This is checked for TK too, whose boxes are disabled but still
        // show the selection.
        EXPECT_EQ(k.qualityIndex, 1);
        EXPECT_FALSE(k.changeEnabled);
    }
}

// Equal colours are merged, so the two blue boxes give one entry. The black perforated box is
// listed under the common perforation colour, not its own. Selection 0 takes both kinds, 1 leaves
// out perforated lines and 2 takes nothing else.
TEST_F(OutputDialogTest, ColourCollectionFollowsTheOutputSelection)
{
    Select("NB");
    Add(RGB(0, 0, 255), false);
    Add(RGB(255, 0, 0), false);
    Add(RGB(0, 0, 255), false);
    Add(RGB(0, 0, 0), true);
    auto dlg = Open();
    const CColorListItemInfo red(RGB(255, 0, 0), false), blue(RGB(0, 0, 255), false),
        perforated(g_crPerforationColor, true);
    // Ascending COLORREF (red 0x0000FF before blue 0xFF0000), perforated last.
    EXPECT_EQ(dlg->GetColorCollection(), (std::vector<CColorListItemInfo>{red, blue, perforated}));
    EXPECT_EQ(dlg->GetAvailableList().GetItemCount(), 3);
    // The entries start out marked when the dialog opens.
    EXPECT_EQ(dlg->GetAvailableList().GetMarkCount(), 3);
    dlg->OnOutputSelection(1);
    EXPECT_EQ(host.selection, 1);
    EXPECT_EQ(dlg->GetColorCollection(), (std::vector<CColorListItemInfo>{red, blue}));
    dlg->OnOutputSelection(2);
    EXPECT_EQ(dlg->GetColorCollection(), (std::vector<CColorListItemInfo>{perforated}));
}

// Follows one dialog through choosing, reordering and removing colours. The steps build on each
// other, and after most of them the host's copy must agree with the selected list. The available
// list starts as red, green, blue, perforated, at indexes 0 to 3.
TEST_F(OutputDialogTest, SelectingColoursAndReCheckingRestoresThem)
{
    Select("NB");
    Add(RGB(0, 0, 255), false);
    Add(RGB(255, 0, 0), false);
    Add(RGB(0, 255, 0), false);
    Add(RGB(0, 0, 0), true);
    auto dlg = Open();
    EXPECT_TRUE(host.colorOrder);
    dlg->OnSelectCutColor(true);
    EXPECT_FALSE(host.allColors);
    EXPECT_TRUE(dlg->Controls().availableEnabled);
    EXPECT_TRUE(dlg->Controls().upDownEnabled);
    // Nothing chosen yet: OK waits for a colour.
    EXPECT_FALSE(dlg->Controls().okEnabled);
    // Mark the perforated entry and blue, then ">": perforated stays last.
    dlg->GetAvailableList().OnClick(3);
    dlg->GetAvailableList().OnClick(2);
    dlg->OnAddMarked();
    std::vector<CColorListItemInfo> chosen = dlg->GetSelectedList().GetItemInfos();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0].m_color, RGB(0, 0, 255));
    EXPECT_TRUE(chosen[1].m_bPerforated);
    EXPECT_EQ(host.colors, chosen);
    EXPECT_TRUE(dlg->Controls().okEnabled);
    // Blue and the perforated entry have left the available list, so index 0 is red and only green
    // stays behind.
    dlg->OnAddItem(0);  // red by a double click
    chosen = dlg->GetSelectedList().GetItemInfos();
    EXPECT_TRUE(chosen.back().m_bPerforated);
    EXPECT_EQ(dlg->GetAvailableList().GetItemCount(), 1);

    // Unticking the choice empties the selected list, but the dialog has to remember it: ticking
    // again must bring back the same entries in the same order.
    const auto before = dlg->GetSelectedList().GetItemInfos();
    dlg->OnSelectCutColor(false);
    EXPECT_TRUE(host.allColors);
    EXPECT_EQ(dlg->GetSelectedList().GetItemCount(), 0);
    dlg->OnSelectCutColor(true);
    EXPECT_EQ(dlg->GetSelectedList().GetItemInfos(), before);

    // Up and down move within the list; the perforated entry stays last.
    dlg->GetSelectedList().SetItemSelected(1, true);
    dlg->OnMoveUp();
    EXPECT_EQ(host.colors[0], before[1]);
    // Item 1 is the last ordinary colour and the entry below it is the perforated one, so moving
    // down must not carry it past the end.
    dlg->GetSelectedList().SetItemSelected(1, true);
    dlg->OnMoveDown();
    EXPECT_EQ(host.colors, dlg->GetSelectedList().GetItemInfos());
    EXPECT_TRUE(host.colors.back().m_bPerforated);

    // The three chosen entries join green again, which makes four. With nothing chosen, OK is
    // disabled once more.
    dlg->OnRemoveAll();
    EXPECT_EQ(dlg->GetAvailableList().GetItemCount(), 4);
    EXPECT_FALSE(dlg->Controls().okEnabled);
    dlg->OnColorOrder(false);
    EXPECT_FALSE(host.colorOrder);
    EXPECT_FALSE(dlg->Controls().upDownEnabled);
}

TEST_F(OutputDialogTest, EmptyPageDisablesOk)
{
    Select("NB");
    auto dlg = Open();
    EXPECT_FALSE(dlg->Controls().okEnabled);
    // The box arrives after the first dialog was opened, so a second dialog is opened to look at
    // the page again.
    Add(RGB(0, 0, 0), false);
    auto filled = Open();
    EXPECT_TRUE(filled->Controls().okEnabled);
}

// Sets up the dialog by hand instead of through Open, because the read count has to be taken right
// before OnInitDialog. Selecting the printer may read the queues too, and those reads must not be
// counted.
TEST_F(OutputDialogTest, OpeningTheDialogLooksAtTheQueuesOnce)
{
    Select("NB");
    Add(RGB(0, 0, 0), false);
    auto dlg = std::make_unique<COutputDialog>(false);
    dlg->Init(&layout, &paper, &host.doc.page, &host, CRect(), 1, 0, 0);
    dlg->SetPreviewGeometry(CSize(400, 300), 16, 16);
    const int before = printers.System().GetReadCount();
    dlg->OnInitDialog();
    EXPECT_EQ(printers.System().GetReadCount() - before, 1);
    EXPECT_EQ(dlg->Controls().name, "NB");
}

// Each row opens a new dialog and presses OK once. A row passes only when both the return value,
// true for closing, and the message match. The second box lies at x = 20000, clear of the first,
// and gives the page something perforated to ask about.
TEST_F(OutputDialogTest, OkChecksAndTheirMessages)
{
    Add(RGB(0, 0, 0), false);
    Add(RGB(0, 0, 0), true, 20000);
    struct Case {
        const char* queue;
        int selection;
        int answer;  // 0: no question expected
        bool closes;
        UINT message;  // 0: none
    } cases[] = {
        // The cutter does not answer: 330.
        {"NB", 0, 0, false, 330},
        // Printing to a file skips the connection check.
        {"ToFile", 0, 0, true, 0},
        {"ToFileUri", 0, 0, true, 0},
        // No perforation on this model: asked, and Cancel keeps the dialog.
        {"TK", 0, IDCANCEL, false, 332},
        {"TK", 0, IDOK, true, 332},
        {"TK", 2, IDOK, true, 332},
        // Perforated lines are left out: nothing to ask.
        {"TK", 1, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.queue) + " " + std::to_string(c.selection));
        Select(c.queue);
        // Written straight to the host before Open, so the dialog has to pick up the selection
        // from there and not from a control event.
        host.selection = c.selection;
        auto dlg = Open();
        // Drops messages from the round before, so that the count below covers this OnOK alone.
        // The answer has to be queued before OnOK asks.
        prompter.messages.clear();
        if (c.answer) prompter.QueueAnswer(c.answer);
        EXPECT_EQ(dlg->OnOK(), c.closes);
        if (c.message) {
            ASSERT_EQ(prompter.messages.size(), 1u);
            EXPECT_EQ(prompter.messages[0].text, LoadString(c.message));
            if (c.message == 332) {
                EXPECT_EQ(prompter.messages[0].type, MB_OKCANCEL | MB_ICONQUESTION);
            }
        } else {
            EXPECT_TRUE(prompter.messages.empty());
        }
    }
}

// With three marks the cutter's own crop mark setting matters, and tool mode blocks the job. The
// same dialog is used for both attempts, so OnOK must read the layout from the record each time
// and not keep the value from opening.
TEST_F(OutputDialogTest, ToolModeCropMarksRefuseAThreeMarkPrintAndCut)
{
    SetProgramLibraryFolder(SCRIPTED_LIBRARY_DIR);
    // Loading a file that is already loaded yields the same instance, so this handle reaches the
    // very state the program's own load will see. The directory macro is joined to the file name
    // directly, so it must be a string literal ending in a slash.
    void* library = ::dlopen(SCRIPTED_LIBRARY_DIR "libNB18RemoteControlAPI.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    // The library exports a function that returns the address of its state. The state is reset to
    // defaults first, because it may still hold values from earlier use, and only then is the crop
    // mark type set.
    auto* state = reinterpret_cast<ScriptedRemoteState* (*)()>(::dlsym(library, "ScriptedRemoteControlState"))();
    *state = ScriptedRemoteState();
    state->cropmarkType = 1;
    Add(RGB(0, 0, 0), false);
    Select("NB");
    host.doc.record.m_bPrintAndCut = 1;
    host.doc.record.m_nLayoutPoints = 0;
    auto dlg = Open();
    EXPECT_FALSE(dlg->Controls().moveToOriginEnabled);
    EXPECT_FALSE(dlg->OnOK());
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text,
              "Unable to print. The positioning method for machine crop marks is set to TOOL MODE.");
    // Four marks are placed by the program itself.
    host.doc.record.m_nLayoutPoints = 1;
    prompter.messages.clear();
    EXPECT_TRUE(dlg->OnOK());
    EXPECT_TRUE(prompter.messages.empty());
    // Detaching comes before dlclose, while this handle still keeps the library loaded. After
    // dlclose the state pointer must not be used.
    vantrelia::RemoteControl::GetNB18Imp()->Detach();
    ::dlclose(library);
}

// The scale is the fit scale times 2 to the power of (index - 2): index 2 is the fit itself, index
// 6 is 16 times and index 0 a quarter. Zooming past either end leaves the index there, so six
// clicks in from 2 stop at 6 and eight clicks out stop at 0.
TEST_F(OutputDialogTest, FitScaleAndZoomLimits)
{
    Add(RGB(0, 0, 0), false);
    Select("NB");
    auto dlg = Open();
    // 600 x 2000 mm roll: min(384 / 630000, 284 / 2030000) cut to 0.000139.
    EXPECT_DOUBLE_EQ(dlg->GetScale(), 0.000139);
    EXPECT_EQ(dlg->GetZoomIndex(), 2);
    EXPECT_FALSE(dlg->OnPreviewButtonDown(CPoint(100, 100), true));  // outside zoom mode
    dlg->StartZoomMode();
    EXPECT_TRUE(dlg->GetPreview().WantsZoomCursor());
    for (int i = 0; i < 6; ++i) dlg->OnPreviewButtonDown(CPoint(100, 100), true);
    EXPECT_EQ(dlg->GetZoomIndex(), 6);
    EXPECT_DOUBLE_EQ(dlg->GetScale(), 0.000139 * 16);
    for (int i = 0; i < 8; ++i) dlg->OnPreviewButtonDown(CPoint(100, 100), false);
    EXPECT_EQ(dlg->GetZoomIndex(), 0);
    EXPECT_DOUBLE_EQ(dlg->GetScale(), 0.000139 * 0.25);
    // Resetting does two things: it leaves zoom mode, cursor included, and goes back to the fit
    // scale.
    dlg->ResetZoom();
    EXPECT_FALSE(dlg->IsZoomMode());
    EXPECT_FALSE(dlg->GetPreview().WantsZoomCursor());
    EXPECT_EQ(dlg->GetZoomIndex(), 2);
    EXPECT_DOUBLE_EQ(dlg->GetScale(), 0.000139);
}

TEST_F(OutputDialogTest, ZoomKeepsThePointUnderTheCursor)
{
    Add(RGB(0, 0, 0), false);
    Select("NB");
    auto dlg = Open();
    RecordingDC dc;
    // The page frame is worked out while painting, so a paint is needed before GetPageFrame is
    // read, here and again after the zoom.
    dlg->GetPreview().OnPaint(dc);
    dlg->StartZoomMode();
    const CPoint cursor(200, 200);
    // Pixels from the top of the page to the cursor.
    const int before = cursor.y - dlg->GetPreview().GetPageFrame().top;
    dlg->ZoomIn(cursor);
    // The page is taller than the window now: the point under the cursor
    // scrolled to where it was, twice as far from the top of the page.
    EXPECT_GT(dlg->GetPreview().GetScrollY(), 0);
    RecordingDC after;
    dlg->GetPreview().OnPaint(after);
    // One zoom step doubles distances on the page. If the page top were at y = 10, before would be
    // 190, and afterwards the top would have to be at 200 - 380 = -180.
    EXPECT_EQ(dlg->GetPreview().GetPageFrame().top + 2 * before, cursor.y);
}

}  // namespace
