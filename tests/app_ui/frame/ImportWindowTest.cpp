// Importing through the real window: File > Import with Qt's file dialog,
// a file dropped on the window, `vantrelia -i FILE`, and a scan from SANE's
// test backend through File > Scanner > Acquire.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/document/PictureExport.h"
#include "app/document/VantreliaDoc.h"
#include "app/properties/PropertyController.h"
#include "app/shell/CommandIds.h"
#include "app/tools/DrawTool.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/VantreliaStatusBar.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawColors.h"
#include "drawing/DrawGlobals.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawPicture.h"
#include "import/SaneSourceManager.h"
#include "import/TwainSession.h"
#include "import/ui/SaneDialogs.h"
#include "platform/MathUtil.h"
#include "platform/qt/QtFileDialog.h"
#include "tests/PictureTestSupport.h"
#include "tests/app/ImportTestSupport.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/support/FixturePrinters.h"
#include "tests/support/SaneFixture.h"

namespace {

// An Illustrator/EPS file with the header and setup the reader wants.
std::string Eps(const std::string& body)
{
    // No %%EOF is added here. A body that should end properly brings its own, and one that should
    // look cut off leaves it out.
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: test\n%%EndComments\n%%BeginSetup\n%%EndSetup\n" + body;
}

// The colour changes with the position, so the picture is not one flat area. A failed write is
// recorded by the EXPECT, but the path is returned all the same.
std::string WritePicture(const CTempFolder& folder, const std::string& name, int w, int h)
{
    CVantreliaDib dib;
    Make24Bit(dib, w, h, [](int x, int y) { return RGB(x * 3, y * 5, 90); });
    const std::string path = folder.Path(name);
    EXPECT_TRUE(WriteBmpFile(dib, path));
    return path;
}

// Fixture for imports into a window that is already running. It puts the state that lives in
// globals back before and after each test, and scripts the questions asked about pictures.
struct ImportWindowTest : ProgramFixture {
    ImportWindowTest()
    {
        // The chosen filter is a global and outlives an import. Without the reset, a test would
        // start with the filter its predecessor used.
        g_nImportFilterIndex = 0;
        g_nExportFilterIndex = 0;
    }
    ~ImportWindowTest() override
    {
        g_nImportFilterIndex = 0;
        // The tests hand over pointers to their own local scanner objects. These are gone once the
        // test body ends, so the global must let go of them before another test runs.
        SetTwainEnvironment(nullptr, nullptr);
    }
    // Gives null both when the page does not hold exactly one object and when that object is not a
    // picture, so a single null check in a test covers the count and the type.
    CDrawPicture* OnlyPicture()
    {
        if (ObjectCount() != 1) return nullptr;
        return dynamic_cast<CDrawPicture*>(Doc()->m_pCurPage->m_objects.GetHeadObject());
    }
    CScriptedSaveImage questions;
    // Declared after the questions it refers to: members are built in order and destroyed in
    // reverse, so the scope ends first.
    CScopedSaveImageDlgRunner questionsScope{questions};
};

// Before anything of a test is made: no drawing tool of an earlier test
// left, and no splash screen to wait for.
struct NoToolsYet {
    // This runs as the first base class of ImportStartUp, ahead of the test base and of all
    // members. A reset in the fixture's own constructor body would come only after the members
    // were made.
    NoToolsYet()
    {
        ResetDrawTools();
        g_nSplashDelay = 0;
    }
};

// The program's start with -i, as its main function runs it, with the
// settings, printers and questions of the test's own.
struct ImportStartUp : NoToolsYet, ::testing::Test {
    // The start-up tests create whole programs, which leave tools, drawing settings and colours
    // behind in globals. They are cleared here while the members still exist, and the splash delay
    // that NoToolsYet set to 0 is put back.
    ~ImportStartUp() override
    {
        ResetDrawTools();
        ResetDrawGlobals();
        ResetDrawColors();
        g_nSplashDelay = 3000;
    }

    // A start with -i that fails: the messages it gave. It ends without a
    // window.
    std::vector<std::string> FailedStart(const std::string& path)
    {
        std::vector<std::string> messages;
        {
            // The order of these three matters: the session uses the app's settings and the host
            // uses both. They are destroyed in reverse at the end of the block.
            CVantreliaApp app;
            CViewSession session(app.m_settings);
            CQtAppHost host(app, session);
            session.AttachToHost(host);
            EXPECT_FALSE(app.InitInstance({"-nologo", "-i", path}));
            QApplication::processEvents();
            // Either no main window was made or it is not visible; both count as a clean end.
            EXPECT_FALSE(host.GetMainFrame() != nullptr && host.GetMainFrame()->isVisible())
                << "no empty window is left behind";
            // The texts are copied out and the prompter emptied, so a test can call this several
            // times and get only the messages of the latest start.
            for (const auto& m : prompter.messages) messages.push_back(m.text);
            prompter.messages.clear();
            app.ExitInstance();
        }
        // Done after the app, session and host are gone, so that the next start in the same test
        // again finds no tools.
        ResetDrawTools();
        return messages;
    }

    TempSettings settings;
    FixturePrinters printers;
    ScriptedPrompter prompter;
    // Follows the prompter it installs and so is removed before the prompter is destroyed.
    ScopedPrompter scope{prompter};
    CTempFolder folder;
};

}  // namespace

TEST_F(ImportWindowTest, FileImportThroughQtsFileDialog)
{
    // 100 by 50 pixels; the size expected in the document further down follows from this.
    const std::string picture = WritePicture(folder, "photo.bmp", 100, 50);
    CQtFileDialogRunner dialogs(Frame());
    CScopedFileDialogRunner dialogScope(dialogs);
    QStringList filters;
    QString title;
    // Replaces only the running of the dialog. The QFileDialog itself is built by the real code,
    // so its title and filters can be read here before a choice is made.
    dialogs.m_exec = [&](QFileDialog& qt) {
        filters = qt.nameFilters();
        title = qt.windowTitle();
        // Qt counts the filters from 0 and the program from 1, so entry 3 here is filter 4
        // afterwards.
        qt.selectNameFilter(qt.nameFilters().at(3));
        qt.selectFile(QString::fromStdString(picture));
        return static_cast<int>(QDialog::Accepted);
    };
    Trigger(ID_FILE_IMPORT);
    EXPECT_EQ(title, QStringLiteral("Import"));
    EXPECT_EQ(filters, (QStringList{QStringLiteral("Picture file (*.bmp *.jpg *.jpeg *.png)"),
                                    QStringLiteral("Dr.TEVLO PLUS file (*.tvq)"),
                                    QStringLiteral("Adobe Illustrator file (*.ai *.eps)"), QStringLiteral("All Files (*)")}));
    // "All files" tries every reader and places the picture at the pointer.
    EXPECT_EQ(g_nImportFilterIndex, 4);
    // The size checked next comes from 96 pixels to the inch and 25400 units to the inch: 100 *
    // 25400 / 96 gives 26458, and 50 pixels give 13229.
    ASSERT_NE(OnlyPicture(), nullptr);
    // The picture object's bounds end 2 units past the rectangle it was made from.
    EXPECT_EQ(OnlyPicture()->m_rcBound.Size(), CSize(26458 + 2, 13229 + 2));
    // The select tool is current once the posted command has run.
    QApplication::processEvents();
    EXPECT_EQ(GetCurrentToolKind(), kToolSelect);
    // One undo step (the toolbar's Undo follows at the next idle pass).
    Doc()->OnEditUndo();
    // A single undo empties the page, so the whole import was one step.
    EXPECT_EQ(ObjectCount(), 0);
}

// Goes through the window's real drag events for the picture, then hands a document to the drop
// handler directly. The first must be imported and the second opened.
TEST_F(ImportWindowTest, ADroppedPictureIsImportedAndADocumentOpened)
{
    const std::string picture = WritePicture(folder, "dropped.bmp", 100, 50);
    const std::string document = MakeFile("doc.vnl", 2);
    CVantreliaView* view = session.GetView();
    CViewWidget* widget = session.GetWidget();
    ASSERT_NE(widget, nullptr);
    const QPoint at = widget->viewport()->mapToGlobal(QPoint(120, 80));
    // The corner is taken from the pointer's place on the screen. The hook reports the same point
    // as the events below, (120, 80) in the viewport, converted to screen coordinates.
    widget->m_screenCursorPos = [at] { return CPoint(at.x(), at.y()); };

    // As start-up does.
    host->AcceptDroppedFiles();
    // Both events point to this object, so it has to outlive them. sendEvent delivers at once, so
    // a local is enough.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(picture))});
    QDragEnterEvent enter(QPoint(120, 80), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(120, 80), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame(), &drop);
    ASSERT_NE(OnlyPicture(), nullptr);
    // The expected corner is found by converting the viewport point to logical and then to
    // document coordinates, in that order.
    CPoint corner = view->ToLogical(CPoint(120, 80));
    view->ClientToDoc(corner);
    EXPECT_EQ(OnlyPicture()->m_rcBound.TopLeft(), corner);
    EXPECT_TRUE(prompter.messages.empty());

    // A document is no import: it is opened (after the question about the changes).
    prompter.QueueAnswer(IDNO);
    Frame()->OnDropFiles({document});
    // 2 and not 3: the document took the picture's place and was not added to it.
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Doc()->GetPathName(), document);
}

// The start is run with real app, session and host objects, and the picture must end up under the
// pointer, in a visible window and without a message.
TEST_F(ImportStartUp, DashIImportsIntoANewDocument)
{
    CScriptedSaveImage questions;
    CScopedSaveImageDlgRunner questionsScope{questions};
    const std::string picture = folder.Path("picture.png");
    QImage png(100, 50, QImage::Format_RGB32);
    png.fill(QColor(20, 120, 220));
    ASSERT_TRUE(png.save(QString::fromStdString(picture), "PNG"));
    {
        CVantreliaApp app;
        CViewSession session(app.m_settings);
        CQtAppHost host(app, session);
        session.AttachToHost(host);
        // Where the pointer is decides the corner: fixed here, and the
        // document point under it noted when the import asks for it.
        CPoint corner(-1, -1);
        CViewWidget* widget = session.GetWidget();
        // The corner is worked out at the moment the import asks for the pointer, because the view
        // may be scrolled or zoomed differently before or after. The start value (-1, -1) shows
        // later whether this was called at all.
        widget->m_screenCursorPos = [&] {
            const QPoint screen = widget->viewport()->mapToGlobal(QPoint(50, 40));
            corner = session.GetView()->ToLogical(CPoint(50, 40));
            session.GetView()->ClientToDoc(corner);
            return CPoint(screen.x(), screen.y());
        };
        ASSERT_TRUE(app.InitInstance({"-nologo", "-i", picture}));
        QApplication::processEvents();
        CVantreliaDoc* doc = session.GetDocument();
        ASSERT_EQ(doc->m_pCurPage->m_objects.GetCount(), 1);
        auto* object = dynamic_cast<CDrawPicture*>(doc->m_pCurPage->m_objects.GetHeadObject());
        ASSERT_NE(object, nullptr);
        // The object remembers the file it came from.
        EXPECT_EQ(object->GetPath(), picture);
        EXPECT_EQ(object->m_rcBound.Size(), CSize(26458 + 2, 13229 + 2));
        EXPECT_NE(corner, CPoint(-1, -1));
        EXPECT_EQ(object->m_rcBound.TopLeft(), corner);
        EXPECT_TRUE(host.GetMainFrame()->isVisible());
        EXPECT_TRUE(prompter.messages.empty());
        // The program is closed down while the session and the host still exist; they go at the
        // end of the block.
        app.ExitInstance();
    }
}

TEST_F(ImportStartUp, DashIWithAPenDownToTheEndOfTheRangeShowsTheLineSelected)
{
    // 24 bytes: the pen goes down to the plotter's 32-bit parameter
    // 2147483648, which lies at the far left end of the document's range.
    const std::string path = folder.Write("edge.plt", "IN;PU0,0;PD2147483648,0;");
    {
        CVantreliaApp app;
        CViewSession session(app.m_settings);
        CQtAppHost host(app, session);
        session.AttachToHost(host);
        ASSERT_TRUE(app.InitInstance({"-nologo", "-i", path}));
        QApplication::processEvents();
        // The panes and the status bar are read below, so one idle pass is run first to bring them
        // up to date.
        host.GetMainFrame()->OnIdle();
        CVantreliaDoc* doc = session.GetDocument();
        ASSERT_EQ(doc->m_pCurPage->m_objects.GetCount(), 1);
        const CDrawObject* line = doc->m_pCurPage->m_objects.GetHeadObject();
        // As a signed 32-bit number 2147483648 is -2147483648, so the line runs from 0 to the
        // lowest value an int can hold.
        EXPECT_EQ(line->m_rcPolyBounds.left, INT_MIN);
        EXPECT_EQ(line->m_rcPolyBounds.right, 0);
        EXPECT_EQ(session.GetView()->GetSelectedObjects().size(), 1u);
        // The panes and the status bar read it: its centre is half-way out.
        CPoint reference;
        EXPECT_TRUE(host.GetMainFrame()->GetPropertyController()->GetReferencePosition(&reference));
        // Half of -2147483648. The width of this line, 2147483648, does not fit in an int, so a
        // centre worked out from an int width would overflow.
        EXPECT_EQ(reference.x, -1073741824);
        EXPECT_NE(host.GetMainFrame()->GetStatusBar()->GetPaneText(122), "");
        EXPECT_TRUE(host.GetMainFrame()->isVisible());
        EXPECT_TRUE(prompter.messages.empty());
        app.ExitInstance();
    }
}

// Each file is recognisable but yields no object. The import has to leave the page, the undo list,
// the selection and the print-and-cut setting as they were.
TEST_F(ImportWindowTest, AFileWithNothingToDrawAddsNothingAndIsReportedByName)
{
    struct Case {
        const char* name;
        std::string content;
        // Counted from 1 in the order of the dialog's list: 3 is the Illustrator filter, 4 is all
        // files.
        int filter;  // as chosen in the Import dialog
    };
    const Case cases[] = {
        // Plotting programs that draw with "PA" between bare pen moves.
        {"pa.plt", "IN;SP1;PU;PA400,400;PD;PA800,400,800,800;PU;SP0;", 4},
        {"bare.plt", "IN;PU;PD;PU;", 4},
        // A newer Illustrator file: its paths are in operators the reader
        // does not know (the drawing proper sits in an embedded part).
        {"embedded.ai", Eps("0 0 mo\n100 0 li\n100 100 li\nf\n%%EOF\n"), 3},
        // Cut off after its first move.
        {"truncated.eps", Eps("%%CorvaneCropMark: 10 20 100 200 30 40 3\n100 200 m\n"), 4},
    };
    // One box is drawn and selected beforehand. On an empty page a lost selection or a removed
    // object could not be noticed.
    DrawBox(10000);
    session.GetView()->SelectObject(Doc()->m_pCurPage->m_objects.GetHeadObject(), FALSE);
    // Counted after the box was drawn, so its own undo step is already included.
    const std::size_t steps = Doc()->m_undoList.size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        const std::string path = folder.Write(c.name, c.content);
        CScriptedFileDialogs dialogs;
        CScopedFileDialogRunner dialogScope(dialogs);
        dialogs.Queue(IDOK, path, c.filter);
        Trigger(ID_FILE_IMPORT);
        // One message even under filter 4, where several readers are tried, and it gives the
        // file's name without its folder.
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(c.name) + " has a bad format."});
        EXPECT_EQ(ObjectCount(), 1) << "nothing added";
        EXPECT_EQ(Doc()->m_undoList.size(), steps) << "no undo step";
        EXPECT_EQ(session.GetView()->GetSelectedObjects().size(), 1u) << "the selection stays";
        // The last file has a crop mark line ahead of the point where it breaks off. What was read
        // from it must not reach the document when the import fails.
        EXPECT_EQ(Doc()->m_printCutInfo.m_bPrintAndCut, 0);
    }
}

// The same kind of file given at the start: where the open window just stays as it was, here the
// program does not start.
TEST_F(ImportStartUp, DashIWithAFileWithNothingToDrawSaysSoAndEnds)
{
    const std::string path = folder.Write("pa.plt", "IN;SP1;PU;PA400,400;PD;PA800,400;PU;");
    EXPECT_EQ(FailedStart(path), std::vector<std::string>{"pa.plt has a bad format."});
}

TEST_F(ImportStartUp, DashIOnACutPictureSaysOnceWhichFileAndEndsTheStart)
{
    const std::string whole = folder.Path("whole.png");
    QImage png(100, 50, QImage::Format_RGB32);
    png.fill(QColor(20, 120, 220));
    ASSERT_TRUE(png.save(QString::fromStdString(whole), "PNG"));
    const std::vector<BYTE> bytes = ReadBytes(whole);
    // Makes sure that size minus 30 below stays well above zero; the subtraction is unsigned and
    // would otherwise wrap.
    ASSERT_GT(bytes.size(), 60u);
    // Cut inside the header chunk and inside the pixels: both end early.
    for (const std::size_t keep : {std::size_t{20}, bytes.size() - 30}) {
        SCOPED_TRACE(keep);
        const std::string cut = folder.Path("cut.png");
        WriteBytes(cut, std::vector<BYTE>(bytes.begin(), bytes.begin() + static_cast<long>(keep)));
        EXPECT_EQ(FailedStart(cut), std::vector<std::string>{"cut.png has a bad format."});
    }
}

// Plotter coordinates count upwards from the lower left and the document's count downwards from
// the top. Turning them over needs a sheet height, which without a cutter has to come from the
// view.
TEST_F(ImportWindowTest, WithoutACutterAPlotterFileLandsOnTheViewsSheet)
{
    // A 10 mm square at the plotter's origin, which is the sheet's lower left.
    const std::string path = folder.Write("square.plt", "IN;PU0,0;PD400,0,400,400,0,400,0,0;");
    CScriptedFileDialogs dialogs;
    CScopedFileDialogRunner dialogScope(dialogs);
    dialogs.Queue(IDOK, path, 4);
    // A media height of 0 would put the square above the sheet if it were used for the turn.
    ASSERT_EQ(Doc()->m_sizeMedia.cy, 0) << "no cutter is set up";
    Trigger(ID_FILE_IMPORT);
    ASSERT_EQ(ObjectCount(), 1);
    const CSize sheet = session.GetView()->GetSheetSize();
    ASSERT_GT(sheet.cy, 10000);
    const CRect bounds = Doc()->m_pCurPage->m_objects.GetHeadObject()->m_rcPolyBounds;
    // 400 plotter units are 10 mm, or 10000 document units. On a sheet 300000 high the square
    // would reach from 290000 down to 300000.
    EXPECT_EQ(bounds, CRect(0, sheet.cy - 10000, 10000, sheet.cy));
    EXPECT_TRUE(Messages().empty());
}

// First no device at all, then a remembered device that cannot be opened. Each failed Acquire must
// give one message and leave the main window usable.
TEST_F(ImportWindowTest, WithoutAnyScannerSelectSourceAndAcquireSaySo)
{
    CSaneTestConfig config({}, CSaneTestConfig::kNoBackend);
    CQtSaneSourceUi windows(Frame());
    CSaneSourceManager scanners(&windows, config.Path("default-device"));
    CQtMessagePump events;
    // Only pointers are handed over, so the scanner objects must live as long as commands are
    // triggered.
    SetTwainEnvironment(&scanners, &events);
    bool listed = false;
    windows.m_execSelect = [&](CSaneSelectDialog& dialog) {
        listed = true;
        EXPECT_EQ(dialog.List()->count(), 0);
        // The dialog is never shown here, so isVisible would be false in any case. isVisibleTo
        // asks whether the note would show if the dialog did.
        EXPECT_TRUE(dialog.EmptyNote()->isVisibleTo(&dialog));
        EXPECT_EQ(dialog.EmptyNote()->text(), QStringLiteral("No scanner was found."));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
        return static_cast<int>(QDialog::Rejected);
    };
    bool sourceShown = false;
    windows.m_onSourceShown = [&](CSaneSourceDialog&) { sourceShown = true; };
    Trigger(ID_SCAN_SELECT);
    EXPECT_TRUE(listed);
    // The dialog has already said that nothing was found, so no message box repeats it.
    EXPECT_TRUE(Messages().empty());

    Trigger(ID_SCAN_ACQUIRE);
    EXPECT_EQ(Messages(), std::vector<std::string>{"No scanner was found."});
    EXPECT_FALSE(sourceShown);
    EXPECT_TRUE(Frame()->isEnabled());
    EXPECT_EQ(ObjectCount(), 0);

    // A scanner chosen earlier whose backend is gone: SANE's reason.
    prompter.messages.clear();
    // The temporary stream is closed at the end of the statement, so the name is in the file
    // before Acquire reads it.
    std::ofstream(config.Path("default-device")) << "gone:usb:001:004\n";
    Trigger(ID_SCAN_ACQUIRE);
    // The last words are SANE's own text for the status its open call returned.
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"The scanner gone:usb:001:004 could not be opened: Invalid argument."});
    EXPECT_FALSE(sourceShown);
    EXPECT_TRUE(Frame()->isEnabled());
    EXPECT_EQ(ObjectCount(), 0);
}

// One grey and one colour scan. In each round the test presses the buttons of the scanner's
// window, then checks the picture's depth, size and place.
TEST_F(ImportWindowTest, AcquireScansFromSanesTestBackend)
{
    struct Case {
        const char* name;
        // Extra lines for the test backend's configuration; empty keeps its default picture.
        std::string conf;
        const char* mode;
        int bits;
    };
    const Case cases[] = {
        {"solid black grey", "", "Gray", 8},
        {"colour pattern", "test-picture \"Color pattern\"\n", "Color", 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSaneTestConfig config(c.conf);
        CQtSaneSourceUi windows(Frame());
        CSaneSourceManager scanners(&windows, config.Path("default-device"));
        CQtMessagePump events;
        SetTwainEnvironment(&scanners, &events);
        // Starts as true, so the check below also fails if the scanner's window never came up.
        bool mainWindowEnabled = true;
        windows.m_onSourceShown = [&](CSaneSourceDialog& dialog) {
            // Delayed until the window's event loop runs, and tied to the dialog so that it is
            // dropped if the dialog goes first. The address is copied because the parameter no
            // longer exists when the timer fires.
            QTimer::singleShot(0, &dialog, [&, d = &dialog] {
                mainWindowEnabled = Frame()->isEnabled();
                d->ModeBox()->setCurrentText(QString::fromLatin1(c.mode));
                d->ScanButton()->click();
            });
        };
        // A scanned picture has no file yet, so the program asks about saving it; this answers
        // that it is not to be saved.
        questions.picture = {CSavePictureDlg::kDontSave};
        Trigger(ID_SCAN_ACQUIRE);
        EXPECT_FALSE(mainWindowEnabled);
        EXPECT_TRUE(Frame()->isEnabled());
        CDrawPicture* picture = OnlyPicture();
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->GetImage(), nullptr);
        EXPECT_EQ(picture->GetImage()->GetBitCount(), c.bits);
        const int w = picture->GetImage()->GetWidth();
        const int h = picture->GetImage()->GetHeight();
        // One pixel either way is allowed, as the scan area need not come to a whole number of
        // pixels.
        EXPECT_NEAR(w, 157, 1);
        EXPECT_NEAR(h, 196, 1);
        // The corner is fixed at 10 mm from the left and top, not taken from the pointer. With 157
        // by 196 pixels, MulDiv rounds to 41540 and 51858, so the bounds end at 51542 and 61860.
        EXPECT_EQ(picture->m_rcBound,
                  CRect(10000, 10000, 10000 + MulDiv(w, 25400, 96) + 2, 10000 + MulDiv(h, 25400, 96) + 2));
        // Only the grey case has a picture of one known colour, so only there is a pixel in the
        // middle compared.
        if (c.bits == 8) {
            auto* image = dynamic_cast<CVantreliaDib*>(picture->GetImage());
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetPixelColor(w / 2, h / 2), RGB(0, 0, 0));
        }
        // One undo step (the toolbar's Undo follows at the next idle pass).
        Doc()->OnEditUndo();
        EXPECT_EQ(ObjectCount(), 0);
        // The scanner objects belong to this round and are destroyed at its end, so the global is
        // cleared inside the loop and not left to the fixture.
        SetTwainEnvironment(nullptr, nullptr);
    }
}

TEST_F(ImportWindowTest, ClosingTheScannersWindowEndsTheAcquisition)
{
    CSaneTestConfig config;
    CQtSaneSourceUi windows(Frame());
    CSaneSourceManager scanners(&windows, config.Path("default-device"));
    CQtMessagePump events;
    SetTwainEnvironment(&scanners, &events);
    // The close is delayed so that it arrives while the window is running, as a click by the user
    // would.
    windows.m_onSourceShown = [](CSaneSourceDialog& dialog) {
        // The title bar's close button.
        QTimer::singleShot(0, &dialog, [d = &dialog] { d->close(); });
    };
    Trigger(ID_SCAN_ACQUIRE);
    EXPECT_TRUE(Frame()->isEnabled());
    EXPECT_EQ(ObjectCount(), 0);
    // Without a scan there is no picture, so the question about saving one must not come up.
    EXPECT_EQ(questions.pictureQuestions, 0);
}

TEST_F(ImportWindowTest, AFileNoImporterTakesIsReportedByName)
{
    // The space after \x02 also ends the escape; a hex digit there would have been read as part of
    // it.
    const std::string path = folder.Write("x.bin", std::string("\x01\x02 nothing known"));
    CScriptedFileDialogs dialogs;
    CScopedFileDialogRunner dialogScope(dialogs);
    dialogs.Queue(IDOK, path, 2);
    Trigger(ID_FILE_IMPORT);
    EXPECT_EQ(Messages(), std::vector<std::string>{"x.bin has a bad format."});
    EXPECT_EQ(ObjectCount(), 0);
}

// Three paths that exist but must not be read: a pipe, an endless device and a file without read
// permission. Had one been opened for reading, the test could hang instead of failing.
TEST_F(ImportWindowTest, WhatIsNoReadableFileIsRefusedAtOnceWithOneMessage)
{
    // Nothing ever writes into the FIFO: a reader that opened it would wait
    // for ever. The picture is one this user may not read.
    const std::string fifo = folder.Path("pipe.png");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A valid picture, written before the permission is taken away, so nothing but the permission
    // can be the reason for refusing it.
    const std::string locked = WritePicture(folder, "locked.bmp", 10, 10);
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    ::chmod(folder.Dir().c_str(), 0755);
    struct Case {
        std::string path;
        std::string name;
        bool asNobody;  // the superuser reads any file
    };
    for (const Case& c : {Case{fifo, "pipe.png", false}, Case{"/dev/zero", "zero", false},
                          Case{locked, "locked.bmp", true}}) {
        // File > Import with the picture filter, the design files', the
        // Illustrator files' and all files: one message each time.
        for (int filter = 1; filter <= 4; ++filter) {
            SCOPED_TRACE(c.path + " filter " + std::to_string(filter));
            prompter.messages.clear();
            CScriptedFileDialogs dialogs;
            CScopedFileDialogRunner dialogScope(dialogs);
            dialogs.Queue(IDOK, c.path, filter);
            // Rights are dropped only when the test runs as the superuser; for an ordinary user
            // the file's mode is enough.
            const bool dropRights = c.asNobody && ::geteuid() == 0;
            if (dropRights) {
                // Only the effective user changes. The real one stays the superuser, which is what
                // allows the way back below.
                ASSERT_EQ(::seteuid(65534), 0);
            }
            Trigger(ID_FILE_IMPORT);
            if (dropRights) {
                // Rights are restored straight after the command, before anything is checked, so
                // the rest of the test and the clean-up run as before.
                ASSERT_EQ(::seteuid(0), 0);
            }
            // The same text for every filter, with the bare name: "/dev/zero" is reported as
            // "zero".
            EXPECT_EQ(Messages(), std::vector<std::string>{"Access to " + c.name + " was denied."});
            EXPECT_EQ(ObjectCount(), 0);
        }
    }

    // Dropped, the FIFO is no import and then no document either: opening
    // it says so once, with its path, as for any document.
    prompter.messages.clear();
    host->AcceptDroppedFiles();
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(fifo))});
    QDragEnterEvent enter(QPoint(120, 80), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(120, 80), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Frame(), &drop);
    // This time the full path is given, because the message comes from opening a document and not
    // from importing.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Access to " + fifo + " was denied."});
    EXPECT_EQ(ObjectCount(), 0);
    // The document stays untitled: a failed open must not leave its path behind.
    EXPECT_EQ(Doc()->GetPathName(), "");
}

// That the start returns at all is part of the test, since opening a pipe nobody writes to would
// block it.
TEST_F(ImportStartUp, DashINamingAFifoSaysSoAndEnds)
{
    const std::string fifo = folder.Path("pipe.plt");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(FailedStart(fifo), std::vector<std::string>{"Access to pipe.plt was denied."});
}

// The select dialog is answered twice, once accepted and once cancelled, and only the accepted
// choice may become the default device.
TEST_F(ImportWindowTest, SelectSourceListsTheDevicesAndKeepsTheChoice)
{
    CSaneTestConfig config;
    CQtSaneSourceUi windows(Frame());
    CSaneSourceManager scanners(&windows, config.Path("default-device"));
    CQtMessagePump events;
    SetTwainEnvironment(&scanners, &events);
    QStringList rows;
    windows.m_execSelect = [&](CSaneSelectDialog& dialog) {
        for (int i = 0; i < dialog.List()->count(); ++i) rows << dialog.List()->item(i)->text();
        EXPECT_FALSE(dialog.EmptyNote()->isVisibleTo(&dialog));
        // Rows count from 0, so this is the second device, test:1. It differs from the first row,
        // so the choice cannot be mistaken for a default.
        dialog.List()->setCurrentRow(1);
        return static_cast<int>(QDialog::Accepted);
    };
    Trigger(ID_SCAN_SELECT);
    // Must hold before the first row is read below; indexing an empty list would stop the whole
    // test program.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[0].contains(QStringLiteral("test:0")));
    EXPECT_EQ(scanners.GetDefaultDevice(), "test:1");
    EXPECT_EQ(ObjectCount(), 0);

    // Cancelled, the choice stays.
    windows.m_execSelect = [](CSaneSelectDialog& dialog) {
        // The row is moved before cancelling, so a dialog that stored every change of row would be
        // caught.
        dialog.List()->setCurrentRow(0);
        return static_cast<int>(QDialog::Rejected);
    };
    Trigger(ID_SCAN_SELECT);
    EXPECT_EQ(scanners.GetDefaultDevice(), "test:1");
}
