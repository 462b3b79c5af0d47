// The program: `vantrelia [FILE]` opens a document, `vantrelia -i FILE` (or
// /i FILE) imports a file into a new document.
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include "app/shell/VantreliaApp.h"
#include "app/ui/dialogs/AlignSpaceDialog.h"
#include "app/ui/dialogs/ConnectDialog.h"
#include "app/ui/dialogs/CutLineTypeDialog.h"
#include "app/ui/dialogs/LineColorChooser.h"
#include "app/ui/dialogs/MakeOutlineRunner.h"
#include "app/ui/dialogs/MultiCopyDialog.h"
#include "app/ui/dialogs/NewSymbolGroupDialog.h"
#include "app/ui/dialogs/OffsetDialog.h"
#include "app/ui/dialogs/ReplaceFontDialog.h"
#include "import/PictureLoadProgress.h"
#include "import/TwainSession.h"
#include "import/ui/ProgressWindow.h"
#include "import/ui/SaneDialogs.h"
#include "import/ui/SaveImageDialogs.h"
#include "app/ui/dialogs/SubtractShapeDlg.h"
#include "app/ui/dialogs/PrinterDialogs.h"
#include "app/ui/dialogs/WeedingDlg.h"
#include "app/ui/frame/QtAppHost.h"
#include "app/ui/frame/WindowSystem.h"
#include "app/ui/view/ViewSession.h"
#include "platform/qt/PagePrinterDC.h"
#include "platform/qt/QtFileDialog.h"
#include "platform/qt/QtPrompter.h"

namespace {

// SIGTERM and SIGINT close the main window as the user would, so the
// settings are still written; the handler only wakes the event loop.
int g_signalPipe[2] = {-1, -1};

void OnTerminate(int)
{
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

void CloseOnSignals(QApplication& qapp)
{
    if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &qapp);
    QObject::connect(notifier, &QSocketNotifier::activated, &qapp, [] {
        char buffer[16];
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        QApplication::closeAllWindows();
        // A window that refused to close (a document to save) keeps the program.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                return;
        QApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt's own arguments come first; Qt takes its options out of the list
    // and leaves the program's.
    std::vector<std::string> qtArgs = WindowSystemArguments(std::getenv("DISPLAY"), std::getenv("QT_QPA_PLATFORM"),
                                                            std::vector<std::string>(argv + 1, argv + argc));
    std::vector<char*> qtArgv{argv[0]};
    for (std::string& arg : qtArgs)
        qtArgv.push_back(arg.data());
    qtArgv.insert(qtArgv.end(), argv + 1, argv + argc);
    int qtArgc = static_cast<int>(qtArgv.size());
    qtArgv.push_back(nullptr);
    QApplication qapp(qtArgc, qtArgv.data());
    QApplication::setOrganizationName(QString::fromLatin1(CVantreliaApp::kRegistryKey));
    QApplication::setApplicationName(QString::fromLatin1(CVantreliaApp::kAppName));

    std::vector<std::string> args;
    for (int i = 1; i < qtArgc; ++i)
        args.emplace_back(qtArgv[i]);

    QtPrompter prompter;
    ScopedPrompter prompterScope(prompter);
    // Ordinary printers print painted pages; cutters get plotter jobs.
    InstallPagePrinting();
    // The question about a missing face comes as dialog 216.
    CQtReplaceFontRunner replaceFont;
    CScopedReplaceFontRunner replaceFontScope(replaceFont);
    // Exporting a picture as JPEG and pasting one without a file ask with
    // dialogs 217 and 218.
    CQtSaveImageDlgRunner saveImage(nullptr);
    CScopedSaveImageDlgRunner saveImageScope(saveImage);
    // Import and picture export ask for files with Qt's file dialog.
    CQtFileDialogRunner fileDialogs;
    CScopedFileDialogRunner fileDialogScope(fileDialogs);
    // Scanners come through SANE; its windows and the acquisition's event
    // loop are Qt's.
    CQtSaneSourceUi scannerWindows;
    CSaneSourceManager scanners(&scannerWindows);
    CQtMessagePump scannerEvents;
    SetTwainEnvironment(&scanners, &scannerEvents);
    // The shape commands show their dialogs through these.
    CSubtractShapeRunner subtractShapeRunner;
    CWeedingRunner weedingRunner;
    // Image Outline traces a picture in its dialog and welds the contours.
    CMakeOutlineRunner makeOutlineRunner;
    // A picture that takes more than a moment to import shows its progress.
    CScopedPictureProgress pictureProgress(&NewProgressWindow);
    // The cutter driver's own settings ("Change Size...", "Property...").
    CQtDocumentPropertiesRunner driverProperties;
    CCutLineTypeRunner cutLineTypeRunner;
    CAlignSpaceRunner alignSpaceRunner;
    CConnectDialogRunner connectDialogRunner;
    CLineColorChooserRunner lineColorChooser;
    // The symbol library names its groups with dialog 208.
    CNewSymbolGroupRunner newSymbolGroupRunner;
    CMultiCopyRunner multiCopyRunner;

    CVantreliaApp app;
    // The offset dialog shows lengths in the unit the preferences give.
    COffsetRunner offsetRunner(app.m_settings);
    CViewSession session(app.m_settings);
    CQtAppHost host(app, session);
    session.AttachToHost(host);
    qapp.installEventFilter(&host);
    CloseOnSignals(qapp);
    if (!app.InitInstance(args)) {
        app.ExitInstance();
        return 1;
    }
    const int result = QApplication::exec();
    app.ExitInstance();
    SetTwainEnvironment(nullptr, nullptr);
    return result;
}
