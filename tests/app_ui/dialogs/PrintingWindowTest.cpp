// Tiling, cutting setup, printing setup, print and the previews from the real window, printers in a file or a private CUPS.
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>

#include "app/printing/CutSetupDlg.h"
#include "app/printing/PrintSetupDlg.h"
#include "app/printing/TilingDlg.h"
#include "app/shell/CommandIds.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "app/ui/properties/PropertyPosDialog.h"
#include "app/ui/dialogs/ModelDialog.h"
#include "app/ui/dialogs/PrintPreviewWnd.h"
#include "app/ui/dialogs/PrinterDialogs.h"
#include "app/view/VantreliaView.h"
#include "output/AppPrinter.h"
#include "output/PrinterDriver.h"
#include "output/PrinterFunctions.h"
#include "output/ui/OutputDialogWidget.h"
#include "platform/DevMode.h"
#include "platform/DeviceCapabilities.h"
#include "platform/PrintSystem.h"
#include "platform/qt/PagePrinterDC.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/FixturePrinters.h"

namespace {

// Runs menu commands of the real program window and works the dialogs they open, then checks what
// reached the document, the cutting device and the current printer. Each test puts a callback into
// the session before it triggers a command; the callback takes the place of the modal loop, so it
// shows the window, lets events run, works widgets found by numeric id and returns the window's
// result. Both fixtures make the cutter the current printer before they create a document, and
// deselect it on teardown. One uses printers described in a file, the other queues of a private
// CUPS.
template <class W>
W* Control(QWidget& dialog, int id)
{
    // Widgets carry their dialog id in decimal as object name. The result is null when no child
    // has that name or when it is not a W, so a wrong widget class looks the same as a missing
    // control.
    return dialog.findChild<W*>(QString::number(id));
}

// Types into an edit and leaves it, as a user does.
void Type(QWidget& dialog, int id, const QString& text)
{
    QLineEdit* edit = Control<QLineEdit>(dialog, id);
    // A fatal assertion leaves this helper but not its caller: the test goes on with the field
    // untouched and the failure recorded.
    ASSERT_NE(edit, nullptr) << id;
    edit->setFocus();
    edit->selectAll();
    edit->clear();
    // clear() and insert() do not emit textEdited, which Qt keeps for user input, so it is emitted
    // by hand after each character. Handlers therefore see "10" arrive as "1" and then "10". An
    // empty text clears the field without any textEdited.
    for (const QChar c : text) {
        edit->insert(QString(c));
        emit edit->textEdited(edit->text());
    }
    // Focus stays in the field, so the signal for leaving it has to be sent explicitly for
    // handlers that check or reformat a finished value.
    emit edit->editingFinished();
}

void Click(QWidget& dialog, int id)
{
    // Looking for the common base class lets one helper serve push buttons, check boxes and radio
    // buttons. On a check box a click toggles, so callers that need a certain state test
    // isChecked() first; on a disabled button click() does nothing.
    QAbstractButton* button = Control<QAbstractButton>(dialog, id);
    ASSERT_NE(button, nullptr) << id;
    button->click();
}

// A cutter and an office printer that exist as file-described queues, with the cutter current and
// an empty document open. Tests may add further queues before they open a dialog.
struct PrintingWindowTest : ProgramFixture {
    PrintingWindowTest()
    {
        // Media sizes of queues are in hundredths of a millimetre, so 30000x50000 is a sheet of
        // 300 x 500 mm. The device's GetPaperSize() counts in micrometres instead, where 300 mm is
        // 300000.
        printers.AddFileCutter("Shop cutter", "Corvane NB-18", "30000x50000");
        FixturePrinters::Queue paper;
        paper.name = "Office";
        paper.driver = "Generic PDF Printer";
        paper.port = "FILE:";
        paper.media = "21000x29700";
        paper.resolution = 600;
        printers.Add(paper);
        // The queues have to be added before this, since the device names and mode are made from
        // the queue's name. EXPECT is used because a fatal assertion cannot return from a
        // constructor.
        EXPECT_TRUE(MakeDevModeAndNames("Shop cutter", &app.m_cuttingDevice.m_hDevNames, &app.m_cuttingDevice.m_hDevMode));
        EXPECT_TRUE(MakeDevModeAndNames("Office", &app.m_printDevice.m_hDevNames, &app.m_printDevice.m_hDevMode));
        // The current printer is given the cutting device's own handles;
        // ChangeSizeOpensTheCuttersSettings relies on both still naming the same DEVMODE after a
        // change.
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
        EXPECT_TRUE(host->NewDocument());
    }
    // A derived destructor's body runs before its members and bases go, so the selection is
    // dropped while the queues and the program that holds the handles still exist.
    ~PrintingWindowTest() override { GetAppPrinter().SelectPrinter(nullptr, nullptr); }

    FixturePrinters printers;
};

// Enters a column count outside the range, expects OK to be refused with the window still open,
// then corrects it and accepts.
TEST_F(PrintingWindowTest, TilingFromTheMenu)
{
    std::vector<std::string> overall;
    int windows = 0;
    session.m_execDialog = [&](QDialog& window) {
        ++windows;
        window.show();
        QApplication::processEvents();
        Click(window, CTilingDlg::IDC_TILED);
        EXPECT_TRUE(Control<QLineEdit>(window, CTilingDlg::IDC_COLUMNS)->isEnabled());
        Type(window, CTilingDlg::IDC_OVERLAP, "10");
        Type(window, CTilingDlg::IDC_COLUMNS, "9");
        // The overall width follows the typing, so it is already computed for 9 columns although
        // OK will refuse that number.
        overall.push_back(Control<QLineEdit>(window, CTilingDlg::IDC_OVERALL_WIDTH)->text().toStdString());
        Click(window, IDOK);
        // The refused OK must leave the window up, because the rest of the callback goes on in the
        // same window.
        EXPECT_TRUE(window.isVisible());
        Type(window, CTilingDlg::IDC_COLUMNS, "3");
        overall.push_back(Control<QLineEdit>(window, CTilingDlg::IDC_OVERALL_WIDTH)->text().toStdString());
        window.grab().save(Path("tiling.png"));
        Click(window, IDOK);
        return window.result();
    };
    Trigger(33111);
    ASSERT_EQ(windows, 1);
    // Exactly one message also shows that the second OK, with 3 columns, passed without complaint.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Enter an integer between 1 and 8."});
    const CSize paper = app.m_cuttingDevice.GetPaperSize();
    ASSERT_EQ(overall.size(), 2u);
    // Neighbouring tiles share the overlap, so n columns lose it n - 1 times. With a 300 mm sheet
    // and 10 mm overlap, 9 columns give 2700 - 80 = 2620 mm and 3 columns give 900 - 20 = 880 mm.
    EXPECT_EQ(overall[0], FormatLength(9 * paper.cx - 8 * 10000, FALSE));
    EXPECT_EQ(overall[1], FormatLength(3 * paper.cx - 2 * 10000, FALSE));
    // The row count was not typed and stays 1, while the single overlap field sets both
    // directions.
    EXPECT_EQ(Doc()->m_divCut.m_ptTiles, CPoint(3, 1));
    EXPECT_EQ(Doc()->m_divCut.m_ptOverlap, CPoint(10000, 10000));
    EXPECT_TRUE(Doc()->IsModified());
}

TEST_F(PrintingWindowTest, ChangeSizeOpensTheCuttersSettings)
{
    CQtDocumentPropertiesRunner driver;
    std::string segment;
    session.m_execDialog = [&](QDialog& window) {
        window.show();
        QApplication::processEvents();
        // The cutter's settings window is modal on top of the tiling window.
        QTimer::singleShot(0, [&] {
            // This runs inside the nested loop that the click on "Change size" starts. The timer
            // is set before that click because the click does not return until the settings window
            // closes.
            auto* roll = dynamic_cast<CDriverPropertiesWindow*>(QApplication::activeModalWidget());
            EXPECT_NE(roll, nullptr);
            if (roll == nullptr) return;
            // The custom roll is chosen before its width and length are filled in, both in
            // millimetres.
            roll->CustomRoll()->click();
            roll->RollWidth()->setText(QStringLiteral("200"));
            roll->RollLength()->setText(QStringLiteral("400"));
            roll->accept();
        });
        Click(window, CTilingDlg::IDC_CHANGE_SIZE);
        // Read after the click has returned, so it proves that the tiling window took over the new
        // roll while still open.
        segment = Control<QLineEdit>(window, CTilingDlg::IDC_SEGMENT_WIDTH)->text().toStdString();
        Click(window, IDCANCEL);
        return window.result();
    };
    Trigger(33111);
    EXPECT_EQ(segment, "200");
    // The cutter keeps its new roll although the tiling was cancelled, and
    // the sheet follows it.
    EXPECT_EQ(app.m_cuttingDevice.GetPaperSize(), CSize(200000, 400000));
    EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "Shop cutter");
    // This compares handles, not contents: if the settings put a new DEVMODE into the cutting
    // device, the current printer has to be switched to it as well.
    EXPECT_EQ(GetAppPrinter().GetDevMode(), app.m_cuttingDevice.m_hDevMode);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PrintingWindowTest, TheCuttersSettingsOfferTheQueuesRolls)
{
    FixturePrinters::Queue rolls;
    rolls.name = "Roll cutter";
    rolls.driver = "Corvane VT-480";
    rolls.port = "FILE:";
    rolls.media = "60000x200000";
    // Entries are separated by semicolons, each a label, an equals sign and the size. The queue's
    // current medium above is the first of them.
    rolls.mediaList = "Roll 600 mm=60000x200000;Roll 300 mm=30000x200000";
    printers.Add(rolls);
    CQtDocumentPropertiesRunner driver;
    std::vector<std::string> offered;
    std::string width;
    session.m_execDialog = [&](QDialog& window) {
        window.show();
        QApplication::processEvents();
        QComboBox* device = Control<QComboBox>(window, CCutSetupDlg::IDC_DEVICE);
        device->setCurrentIndex(device->findText(QStringLiteral("Roll cutter")));
        // setCurrentIndex() does not emit activated, which Qt sends for a choice by the user, so
        // the dialog would not learn of the new device without this line.
        emit device->activated(device->currentIndex());
        // Queued ahead of the click that opens the settings, since that click blocks until they
        // are closed.
        QTimer::singleShot(0, [&] {
            auto* roll = dynamic_cast<CDriverPropertiesWindow*>(QApplication::activeModalWidget());
            EXPECT_NE(roll, nullptr);
            if (roll == nullptr) return;
            EXPECT_TRUE(roll->QueueMedium()->isChecked());
            for (int i = 0; i < roll->QueueMedia()->count(); ++i)
                offered.push_back(roll->QueueMedia()->itemText(i).toStdString());
            // Index 1 is the 300 mm roll, different from the current medium, so a width of 300
            // afterwards can only come from this choice.
            roll->QueueMedia()->setCurrentIndex(1);
            roll->accept();
        });
        // A model with remote settings opens its settings with "Change...".
        Click(window, CCutSetupDlg::IDC_CHANGE);
        width = Control<QLineEdit>(window, CCutSetupDlg::IDC_MEDIA_WIDTH)->text().toStdString();
        Click(window, IDOK);
        return window.result();
    };
    Trigger(32789);
    // The driver window adds the size in millimetres to each label: 60000x200000 becomes 600 x
    // 2000 mm.
    EXPECT_EQ(offered, (std::vector<std::string>{"Roll 600 mm (600 x 2000 mm)", "Roll 300 mm (300 x 2000 mm)"}));
    EXPECT_EQ(width, "300");
    EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "Roll cutter");
    EXPECT_EQ(app.m_cuttingDevice.GetPaperSize().cx, 300000);
}

// Checks what the window shows of the current cutter, then the range check on the force: 400 is
// refused and 120, inside 30 to 350, is stored.
TEST_F(PrintingWindowTest, CuttingSetupShowsTheCutterAndStoresTheConditions)
{
    // Cleared first so that the modified flag tested at the end must come from this dialog.
    Doc()->SetModifiedFlag(FALSE);
    session.m_execDialog = [&](QDialog& window) {
        window.show();
        QApplication::processEvents();
        EXPECT_EQ(Control<QComboBox>(window, CCutSetupDlg::IDC_DEVICE)->currentText(), "Shop cutter");
        EXPECT_EQ(Control<QLabel>(window, CCutSetupDlg::IDC_TYPE)->text(), "Corvane NB-18");
        EXPECT_EQ(Control<QLabel>(window, CCutSetupDlg::IDC_STATUS)->text(), "Ready");
        EXPECT_FALSE(Control<QLabel>(window, CCutSetupDlg::IDC_PICTURE)->pixmap().isNull());
        // The conditions open once the machine's own are no longer used.
        QLineEdit* force = Control<QLineEdit>(window, CCutSetupDlg::IDC_FORCE);
        // Clicked only when checked, because a click on a cleared box would switch the machine's
        // conditions back on and close the force field.
        if (Control<QCheckBox>(window, CCutSetupDlg::IDC_USE_MACHINE_CUT)->isChecked())
            Click(window, CCutSetupDlg::IDC_USE_MACHINE_CUT);
        EXPECT_TRUE(force->isEnabled());
        Type(window, CCutSetupDlg::IDC_FORCE, "400");
        Click(window, IDOK);
        EXPECT_TRUE(window.isVisible());
        Type(window, CCutSetupDlg::IDC_FORCE, "120");
        window.grab().save(Path("cut-setup.png"));
        Click(window, IDOK);
        return window.result();
    };
    Trigger(32789);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Enter an integer between 30 and 350."});
    EXPECT_EQ(Doc()->m_cutSettings.nForce, 120);
    EXPECT_FALSE(Doc()->m_cutSettings.bUseMachineCut);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "Shop cutter");
}

// Two callbacks take part: the output dialog's one clicks its change button, and the setup window
// this opens is handled by the other.
TEST_F(PrintingWindowTest, ChangeInTheOutputDialogOpensTheCuttingSetup)
{
    DrawBox(20000);
    int setups = 0;
    session.m_execDialog = [&](QDialog& window) {
        ++setups;
        window.show();
        QApplication::processEvents();
        if (Control<QCheckBox>(window, CCutSetupDlg::IDC_USE_MACHINE_CUT)->isChecked())
            Click(window, CCutSetupDlg::IDC_USE_MACHINE_CUT);
        Type(window, CCutSetupDlg::IDC_SPEED, "42");
        Click(window, IDOK);
        return window.result();
    };
    session.m_execOutputDialog = [&](COutputDialogWidget& dialog) {
        dialog.show();
        QApplication::processEvents();
        QPushButton* change = Control<QPushButton>(dialog, 3);
        EXPECT_TRUE(change->isEnabled());
        change->click();
        // Lets anything the click has queued run before the output dialog ends.
        QApplication::processEvents();
        return false;
    };
    Trigger(32787);
    EXPECT_EQ(setups, 1);
    // The new speed stays in the document although the output dialog itself returned false.
    EXPECT_EQ(Doc()->m_cutSettings.nSpeed, 42);
    EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "Shop cutter");
}

// Changing to a cutter with the opposite origin raises a question; answering Yes moves the
// objects, and the position pane has to follow without the box being selected again.
TEST_F(PrintingWindowTest, ObjectsMovedByTheQuestionOfANewCutterShowInThePositionPane)
{
    // The shop cutter starts at the lower side of the material, this one at the upper side.
    printers.AddFileCutter("Upper cutter", "Corvane TK-16", "30000x50000");
    CVantreliaView* view = session.GetView();
    ASSERT_NE(view->m_nDeviceFlags & DEVCAP_ORIGIN_LOWER, 0u);
    DrawBox(20000);
    CDrawObject* box = Doc()->m_pCurPage->m_objects.GetHeadObject();
    view->SelectObject(box, TRUE);
    CPropertyPaneDialog* position = Frame()->GetPropertyPanes().at(1)->GetDialog();
    QLineEdit* y = Control<QLineEdit>(*position, CPropertyPosDialog::kEditY);
    ASSERT_TRUE(y->isEnabled());
    // Kept as text to show later that the pane was really refreshed and does not still hold the
    // old value.
    const QString before = y->text();

    session.m_execDialog = [&](QDialog& window) {
        window.show();
        QApplication::processEvents();
        QComboBox* device = Control<QComboBox>(window, CCutSetupDlg::IDC_DEVICE);
        device->setCurrentIndex(device->findText(QStringLiteral("Upper cutter")));
        emit device->activated(device->currentIndex());
        Click(window, IDOK);
        return window.result();
    };
    // The question comes up while the command is running, so its answer has to be waiting
    // beforehand.
    prompter.QueueAnswer(IDYES);
    Trigger(ID_FILE_CUTTING_SETUP);
    ASSERT_EQ(Messages().size(), 1u);
    ASSERT_EQ(view->m_nDeviceFlags & DEVCAP_ORIGIN_LOWER, 0u);
    ASSERT_TRUE(view->IsInSelection(box));

    // The pane shows where the objects went: to the upper side of the material.
    Frame()->OnIdle();
    const CRect bounds = box->m_rcPolyBounds;
    EXPECT_EQ(bounds.top, 0);
    EXPECT_NE(y->text(), before);
    // The pane shows the centre of the box in millimetres, the bounds are in micrometres. Bounds
    // from 0 to 20000 would show as 10, and 10 * 1000 equals (0 + 20000) / 2.
    EXPECT_EQ(y->text().toDouble() * 1000, (bounds.top + bounds.bottom) / 2.0);
}

// One callback serves both windows, told apart by the running count: 1 is Printing Setup, 2 the
// crop-mark adjustment page.
TEST_F(PrintingWindowTest, PrintingSetupAndItsAdjustmentPage)
{
    CVantreliaView* view = session.GetView();
    Doc()->m_printCutInfo.m_bPrintAndCut = 1;
    // Cleared after print-and-cut is set directly, so the modified flag checked at the end stands
    // for the dialogs' changes.
    Doc()->SetModifiedFlag(FALSE);
    ASSERT_NE(view->m_nDeviceFlags & DEVCAP_ORIGIN_LOWER, 0u);
    int pages = 0;
    session.m_execDialog = [&](QDialog& window) {
        ++pages;
        window.show();
        QApplication::processEvents();
        if (pages == 2) {
            // The crop-mark adjustment page: Base X is held to 50 mm.
            Type(window, CCropMarkDlg::IDC_BASE_X, "60");
            EXPECT_EQ(Control<QLineEdit>(window, CCropMarkDlg::IDC_BASE_X)->text(), "50");
            Click(window, IDOK);
            return window.result();
        }
        Type(window, CPrintSetupDlg::IDC_LEFT, "25");
        // The fine adjustment has to be on for the Adjust button to be usable; the test on
        // isChecked() keeps the click from turning it off.
        if (!Control<QCheckBox>(window, CPrintSetupDlg::IDC_FINE_ADJUSTMENT)->isChecked())
            Click(window, CPrintSetupDlg::IDC_FINE_ADJUSTMENT);
        EXPECT_TRUE(Control<QPushButton>(window, CPrintSetupDlg::IDC_ADJUST)->isEnabled());
        Click(window, CPrintSetupDlg::IDC_ADJUST);
        window.grab().save(Path("printing-setup.png"));
        Click(window, IDOK);
        return window.result();
    };
    Frame()->ExecuteCommand(33096);
    QApplication::processEvents();
    EXPECT_EQ(pages, 2);
    // Fields are in millimetres and the record in micrometres: 25 becomes 25000, and the 60 that
    // was held to 50 becomes 50000.
    EXPECT_EQ(Doc()->m_printCutInfo.m_rcMargins.left, 25000);
    EXPECT_EQ(Doc()->m_printCutInfo.m_bFineAdjustment, 1);
    EXPECT_EQ(Doc()->m_printCutInfo.m_nBaseX, 50000);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_TRUE(Messages().empty());
}

// Opens the print preview and closes it, then opens the cutting preview and presses Print. The
// first must work on the office printer, the second on the cutter, and both must end with the
// cutter current.
TEST_F(PrintingWindowTest, BothPreviewsOpenAndGiveTheCutterBack)
{
    CVantreliaView* view = session.GetView();
    Doc()->m_printCutInfo.m_bPrintAndCut = 1;
    DrawBox(20000);
    std::vector<int> drawn;
    std::vector<std::string> current;
    int outputDialogs = 0;
    // Counts without showing the dialog; returning false ends it at once.
    session.m_execOutputDialog = [&](COutputDialogWidget&) {
        ++outputDialogs;
        return false;
    };
    session.m_execDialog = [&](QDialog& window) {
        auto* preview = dynamic_cast<CPrintPreviewWnd*>(&window);
        EXPECT_NE(preview, nullptr);
        // The cast gives this return the same type as window.result(), which the deduced return
        // type of the lambda requires.
        if (preview == nullptr) return static_cast<int>(QDialog::Rejected);
        current.push_back(DevNamesDevice(GetAppPrinter().GetDevNames()));
        window.show();
        // The preview is asked to render again and events are run so that its pages are drawn
        // before they are counted.
        preview->Preview()->updatePreview();
        QApplication::processEvents();
        drawn.push_back(preview->PagesDrawn());
        // The count of entries tells the previews apart: one entry means the print preview, two
        // the cutting preview.
        if (drawn.size() == 1) {
            window.grab().save(Path("print-preview.png"));
            preview->CloseButton()->click();
        } else {
            preview->PrintButton()->click();
        }
        return window.result();
    };
    Trigger(57609);
    // The hand-back of the printer is finished in the event loop after the preview has closed, so
    // the state is tested after this.
    QApplication::processEvents();
    EXPECT_EQ(view->m_bPreview, 0);
    EXPECT_EQ(view->m_nPrintDeviceMode, 0);
    EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "Shop cutter");

    // The cutting preview's Print button runs Cutting.
    Trigger(32788);
    QApplication::processEvents();
    EXPECT_EQ(current, (std::vector<std::string>{"Office", "Shop cutter"}));
    EXPECT_EQ(drawn, (std::vector<int>{1, 1}));
    EXPECT_EQ(outputDialogs, 1);
    EXPECT_EQ(view->m_bPreview, 0);
    EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "Shop cutter");
    EXPECT_EQ(app.m_nPrintSetupTarget, 0);
}

// The Print button of the Standard toolbar.
QAction* PrintButton(CMainFrame* frame)
{
    // Several actions can carry the same command, a menu item and a toolbar button for instance;
    // the parent picks out the toolbar's.
    for (QAction* a : frame->FindActions(ID_FILE_PRINT))
        if (a->parent() == frame->GetStandardBar()) return a;
    return nullptr;
}

// Follows the button through three idle passes: greyed before the preview, enabled just after it
// has closed, and greyed once the view has left preview mode.
TEST_F(PrintingWindowTest, ThePrintButtonFollowsTheEndOfAPreviewWithoutInput)
{
    DrawBox(20000);
    QAction* print = PrintButton(Frame());
    ASSERT_NE(print, nullptr);
    // Print & Cut is off: Print has nothing to print.
    Frame()->OnIdle();
    ASSERT_FALSE(print->isEnabled());
    session.m_execDialog = [&](QDialog& window) {
        auto* preview = dynamic_cast<CPrintPreviewWnd*>(&window);
        EXPECT_NE(preview, nullptr);
        if (preview == nullptr) return static_cast<int>(QDialog::Rejected);
        window.show();
        QApplication::processEvents();
        preview->CloseButton()->click();
        return window.result();
    };
    // File > Cutting Preview, closed again.
    const std::vector<QAction*> items = Frame()->FindActions(ID_FILE_CUTTING_PREVIEW);
    ASSERT_FALSE(items.empty());
    // trigger() returns with the window closed but the end of the preview still pending in the
    // event queue, which is the state the next idle pass needs to see.
    items.front()->trigger();
    // An idle pass before the window gives the cutter back shows the
    // preview's Print, which cuts...
    Frame()->OnIdle();
    EXPECT_TRUE(print->isEnabled());
    // ...and the next one shows it greyed again, with no key or click between.
    QApplication::processEvents();
    ASSERT_EQ(session.GetView()->m_bPreview, 0);
    Frame()->OnIdle();
    EXPECT_FALSE(print->isEnabled());
}

// A button's look can be older than the document's state, so the command has to be judged again
// when it is triggered.
TEST_F(PrintingWindowTest, AButtonShownEnabledDoesNothingOnceItsCommandIsRefused)
{
    DrawBox(20000);
    QAction* print = PrintButton(Frame());
    ASSERT_NE(print, nullptr);
    Trigger(ID_PRINT_AND_CUT);
    ASSERT_NE(Doc()->m_printCutInfo.m_bPrintAndCut, 0);
    Frame()->OnIdle();
    ASSERT_TRUE(print->isEnabled());
    // Print & Cut goes off where no command or input says so: the button
    // still shows the state of the last idle pass.
    Doc()->m_printCutInfo.m_bPrintAndCut = 0;
    Frame()->OnIdle();
    // Confirms that an idle pass with no command or input before it does not refresh the button;
    // otherwise the trigger below would meet a disabled action and prove nothing.
    ASSERT_TRUE(print->isEnabled());
    int windows = 0;
    session.m_execDialog = [&](QDialog& window) {
        ++windows;
        window.reject();
        return window.result();
    };
    print->trigger();
    QApplication::processEvents();
    // Nothing was printed, not even the print dialog shown; the button greys.
    EXPECT_EQ(windows, 0);
    // No data file for a first job means that nothing was sent to any of the file-described
    // printers.
    EXPECT_TRUE(printers.JobFile(1, ".data").empty());
    EXPECT_EQ(session.GetView()->m_nPrintDeviceMode, 0);
    Frame()->OnIdle();
    EXPECT_FALSE(print->isEnabled());
}

// The private CUPS scheduler has to be running before the program's first
// call into libcups.
struct CupsFirst {
    CupsFirst() { CupsFixture::Get(); }
};

// Bases are built in the order listed, so CupsFirst has the scheduler running before
// ProgramFixture starts the program. Swapping them would break that.
struct PrintAndCutCupsTest : CupsFirst, ProgramFixture {
    PrintAndCutCupsTest()
    {
        EXPECT_TRUE(cups.Started()) << cups.Error();
        // The private print system is installed before the device names are made, so that the two
        // queues are looked up there.
        SetPrintSystem(&cups.PrintSystem());
        InstallPagePrinting();
        EXPECT_TRUE(cups.AddQueue("PCCutter", CupsFixture::Ppd("corvane-vt480.ppd"), "Shop cutter")) << cups.Error();
        EXPECT_TRUE(cups.AddQueue("PCOffice", CupsFixture::OfficePpd(), "Office printer")) << cups.Error();
        EXPECT_TRUE(MakeDevModeAndNames("PCCutter", &app.m_cuttingDevice.m_hDevNames, &app.m_cuttingDevice.m_hDevMode));
        EXPECT_TRUE(MakeDevModeAndNames("PCOffice", &app.m_printDevice.m_hDevNames, &app.m_printDevice.m_hDevMode));
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
        EXPECT_TRUE(host->NewDocument());
    }
    ~PrintAndCutCupsTest() override
    {
        // The current printer is deselected before its queue is removed, and the print system is
        // put back last, after everything that used it.
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        SetPagePrinterFactory(nullptr);
        cups.RemoveQueue("PCCutter");
        cups.RemoveQueue("PCOffice");
        SetPrintSystem(nullptr);
    }

    // Refers to the shared scheduler, which outlives a single test; that is why the destructor has
    // to remove the queues itself.
    CupsFixture& cups = CupsFixture::Get();
};

TEST_F(PrintAndCutCupsTest, PrintWithPrintAndCutOnPutsAPdfIntoTheOfficeQueue)
{
    CVantreliaView* view = session.GetView();
    // The cutter must support crop marks for print-and-cut to be offered, so this checks the setup
    // before the command that turns it on.
    ASSERT_NE(view->m_nDeviceFlags & DEVCAP_CROP_MARKS, 0u);
    Trigger(33095);
    ASSERT_NE(Doc()->m_printCutInfo.m_bPrintAndCut, 0);
    std::vector<std::string> offered;
    session.m_execDialog = [&](QDialog& window) {
        auto* print = dynamic_cast<CPrintDialogWindow*>(&window);
        EXPECT_NE(print, nullptr);
        if (print == nullptr) return static_cast<int>(QDialog::Rejected);
        window.show();
        QApplication::processEvents();
        offered.push_back(print->Printer().Combo()->currentText().toStdString());
        window.accept();
        return window.result();
    };
    Frame()->ExecuteCommand(57607);
    QApplication::processEvents();
    // The print dialog has to start on the office printer even though the cutter is the current
    // printer when the command is given.
    EXPECT_EQ(offered, std::vector<std::string>{"PCOffice"});
    EXPECT_TRUE(Messages().empty());
    std::string bytes;
    // The scheduler handles the job in its own process, so the output is waited for; the CUPS log
    // is shown if it does not arrive.
    ASSERT_TRUE(cups.WaitForOutput("PCOffice", bytes)) << cups.Log();
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the data
    // starts with the PDF signature.
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u) << bytes.substr(0, 40);
    // Nothing reached the cutter, which is the printer again.
    EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "PCCutter");
    EXPECT_EQ(app.m_nPrintSetupTarget, 0);
    EXPECT_EQ(view->m_nPrintDeviceMode, 0);
}

}  // namespace
