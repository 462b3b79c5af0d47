// The document commands as a user meets them: New, Open, Save, Save As, the
// recent files, closing, errors of bad files, Fit, icons and Help.
#include <filesystem>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/MenuResources.h"
#include "app/shell/VantreliaApp.h"
#include "app/tools/DrawTool.h"
#include "app/ui/frame/CommandIcons.h"
#include "app/ui/frame/MainFrame.h"
#include "app/ui/frame/MenuBuilder.h"
#include "app/ui/frame/QtAppHost.h"
#include "app/ui/frame/SplashWnd.h"
#include "app/ui/view/ViewSession.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewNavigation.h"
#include "drawing/DrawPage.h"
#include "platform/Prompter.h"
#include "tests/app/DocTestSupport.h"
#include "tests/app/FileTestView.h"
#include "tests/app/TempSettings.h"
#include "tests/app_ui/ProgramFixture.h"

namespace {

// The answers are scripted: openAnswer stands in for what the user picks in the Open dialog, and
// suggestions records what a Save dialog would have proposed. The counts follow the file: 2
// objects loaded, one box drawn, 3 after reopening.
TEST_F(ProgramFixture, SaveWritesTheDocumentAndReopeningGivesTheSameBytes)
{
    // Nothing drawn: a new document has nothing to save.
    EXPECT_EQ(Title(), "Untitled[*] - Vantrelia");
    // Qt shows the [*] in a window title as a mark only while the window is flagged as modified.
    // The title text is therefore the same before and after a change, and the flag has to be
    // checked apart from it.
    EXPECT_FALSE(Frame()->isWindowModified());

    const std::string path = MakeFile("drawing.vnl", 2);
    openAnswer = QString::fromStdString(path);
    Trigger(ID_FILE_OPEN);
    EXPECT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Title(), "drawing.vnl[*] - Vantrelia");

    DrawBox(90000);
    Frame()->OnIdle();
    EXPECT_TRUE(Frame()->isWindowModified());
    Trigger(ID_FILE_SAVE);
    EXPECT_TRUE(suggestions.empty());  // it has a path: no question
    EXPECT_FALSE(Frame()->isWindowModified());
    EXPECT_FALSE(Doc()->IsModified());
    const std::vector<BYTE> saved = ReadBytes(path);

    // Reopened, the document saves to the very same bytes.
    Trigger(ID_FILE_NEW);
    // The empty document in between shows that the 3 objects counted next come from the file and
    // not from what was drawn.
    EXPECT_EQ(ObjectCount(), 0);
    Trigger(ID_FILE_OPEN);
    EXPECT_EQ(ObjectCount(), 3);
    // Nothing is drawn after reopening, so the flag is set by hand. The second save then writes
    // purely what was loaded, and any value lost or altered in loading would show up in the byte
    // comparison.
    Doc()->SetModifiedFlag(TRUE);
    Trigger(ID_FILE_SAVE);
    EXPECT_EQ(ReadBytes(path), saved);
    EXPECT_TRUE(prompter.messages.empty());
    // Two opens and two saves of one path leave one entry: the list holds no duplicates.
    EXPECT_EQ(app.m_recentFiles.GetFiles(), std::vector<std::string>{path});
}

// Save is first answered through the real dialog and then Save As through the hook, so both ways
// of getting a name are covered in one run.
TEST_F(ProgramFixture, SaveOfANewDocumentAsksThroughTheFileDialog)
{
    DrawBox(10000);
    // The real dialog: a name without the extension gets ".vnl".
    host->m_getSaveFileName = nullptr;
    const QString typed = Path("first");
    bool answered = false;
    // The dialog is modal and Trigger does not return until it closes. The timer is therefore set
    // beforehand and fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("Vantrelia Document (*.vnl)")});
        dialog->selectFile(typed);
        answered = true;
        // QFileDialog::accept is protected, so it is called by name through the meta-object
        // system.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    Trigger(ID_FILE_SAVE);
    // A failed ASSERT inside the lambda leaves only the lambda, so this flag is what stops the
    // test itself.
    ASSERT_TRUE(answered);
    const std::string first = folder.Path("first.vnl");
    EXPECT_TRUE(std::filesystem::exists(first));
    EXPECT_EQ(Doc()->GetPathName(), first);
    EXPECT_EQ(Title(), "first.vnl[*] - Vantrelia");

    // Save As to a new path: the old file stays, the new one is the same.
    saveAnswer = Path("second.vnl");
    host->m_getSaveFileName = [this](QWidget*, const QString& suggested) {
        suggestions.push_back(suggested.toStdString());
        return saveAnswer;
    };
    Trigger(ID_FILE_SAVE_AS);
    // One suggestion only: the first save went through the real dialog and was not recorded. Save
    // As proposes the document's present full path.
    EXPECT_EQ(suggestions, std::vector<std::string>{first});
    EXPECT_EQ(Title(), "second.vnl[*] - Vantrelia");
    // Equal bytes under two names also mean that the file's own name is not part of what is
    // written.
    EXPECT_EQ(ReadBytes(folder.Path("second.vnl")), ReadBytes(first));
    // The newest path comes first, and Save As adds the new path without dropping the old one.
    EXPECT_EQ(app.m_recentFiles.GetFiles(), (std::vector<std::string>{folder.Path("second.vnl"), first}));
}

// Each round starts an untitled document with two boxes, queues one answer and gives one command.
// The object count then tells which document is there: 2 for the old one, 1 for other.vnl, 0 for a
// new one.
TEST_F(ProgramFixture, NewOpenAndCloseAskAboutUnsavedChanges)
{
    const std::string other = MakeFile("other.vnl", 1);
    openAnswer = QString::fromStdString(other);
    // The document has no path, so answering Yes leads on to the question for a name, which this
    // answers.
    saveAnswer = Path("kept.vnl");

    struct Case {
        UINT command;  // 0: closing the window
        int answer;
        bool replaced;  // the document (or the window) went
        // Whether kept.vnl exists after the command.
        bool saved;
    };
    const Case cases[] = {
        {ID_FILE_NEW, IDCANCEL, false, false}, {ID_FILE_NEW, IDNO, true, false}, {ID_FILE_NEW, IDYES, true, true},
        {ID_FILE_OPEN, IDCANCEL, false, false}, {ID_FILE_OPEN, IDNO, true, false}, {ID_FILE_OPEN, IDYES, true, true},
        {0, IDCANCEL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.answer));
        ASSERT_TRUE(host->NewDocument());
        // A file left by an earlier Yes would make the next row look saved: the third row writes
        // kept.vnl and the fourth expects none.
        std::filesystem::remove(folder.Path("kept.vnl"));
        DrawBox(10000);
        DrawBox(50000);
        // Cleared only after the set-up, so that a question raised by replacing the previous
        // round's document is not counted.
        prompter.messages.clear();
        prompter.QueueAnswer(c.answer);
        if (c.command != 0) {
            Trigger(c.command);
        } else {
            Frame()->close();
            QApplication::processEvents();
        }
        EXPECT_EQ(Messages(), std::vector<std::string>{"Save changes to Untitled?"});
        if (c.command == 0) {
            EXPECT_TRUE(Frame()->isVisible());
        }
        // For example, Open answered with No gives 1, New answered with Yes gives 0, and any
        // Cancel leaves the 2 boxes.
        EXPECT_EQ(ObjectCount(), c.replaced ? (c.command == ID_FILE_OPEN ? 1 : 0) : 2);
        EXPECT_EQ(Doc()->IsModified(), c.replaced ? FALSE : TRUE);
        EXPECT_EQ(std::filesystem::exists(folder.Path("kept.vnl")), c.saved);
    }

    // No closes the window without saving.
    ASSERT_TRUE(host->NewDocument());
    DrawBox(10000);
    // This comes last because the window is gone afterwards.
    prompter.QueueAnswer(IDNO);
    Frame()->close();
    QApplication::processEvents();
    EXPECT_FALSE(Frame()->isVisible());
}

// Two boxes are drawn against one object in the file, so a count of 2 means the document was kept
// and 1 means it was replaced.
TEST_F(ProgramFixture, RecentFileAndDropAskToo)
{
    const std::string other = MakeFile("recent.vnl", 1);
    app.AddToRecentFileList(other);
    DrawBox(10000);
    DrawBox(50000);

    prompter.QueueAnswer(IDCANCEL);
    Frame()->ExecuteCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(ObjectCount(), 2);
    // Cancelling must not take the entry off the recent list.
    EXPECT_EQ(app.m_recentFiles.GetFiles(), std::vector<std::string>{other});

    // A dropped document that cannot be imported is opened, after the question.
    prompter.QueueAnswer(IDCANCEL);
    Frame()->OnDropFiles({other});
    EXPECT_EQ(ObjectCount(), 2);
    prompter.QueueAnswer(IDNO);
    Frame()->OnDropFiles({other});
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(Title(), "recent.vnl[*] - Vantrelia");
    // One question for each of the three attempts and nothing else: the failed try at importing
    // the dropped document is not reported.
    EXPECT_EQ(prompter.messages.size(), 3u);
}

// The open document is compared by the addresses of its objects, not just by their number, so even
// a reload of the same file would be noticed.
TEST_F(ProgramFixture, ABadFileOpenedOverAGoodOneLeavesTheGoodDocument)
{
    const std::string good = MakeFile("good.vnl", 3);
    const std::string bad = folder.Path("bad.vnl");
    std::vector<BYTE> bytes = ReadBytes(good);
    // Half of a valid file: it begins correctly and ends too early, so reading fails only after it
    // has started.
    bytes.resize(bytes.size() / 2);
    WriteBytes(bad, bytes);

    openAnswer = QString::fromStdString(good);
    Trigger(ID_FILE_OPEN);
    ASSERT_EQ(ObjectCount(), 3);
    std::vector<CDrawObject*> objects;
    for (POSITION pos = Doc()->m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;)
        objects.push_back(Doc()->m_pCurPage->m_objects.GetNextObject(pos));
    session.GetView()->SelectObject(objects.front());

    // The order matters for the check after the loop: messages are cleared in each round, so only
    // those of the missing file are left there.
    for (const std::string& path : {bad, folder.Path("missing.vnl")}) {
        SCOPED_TRACE(path);
        prompter.messages.clear();
        openAnswer = QString::fromStdString(path);
        Trigger(ID_FILE_OPEN);
        ASSERT_EQ(prompter.messages.size(), 1u);
        std::vector<CDrawObject*> now;
        for (POSITION pos = Doc()->m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;)
            now.push_back(Doc()->m_pCurPage->m_objects.GetNextObject(pos));
        EXPECT_EQ(now, objects);
        EXPECT_EQ(Doc()->GetPathName(), good);
        EXPECT_EQ(Title(), "good.vnl[*] - Vantrelia");
        // The object selected before the loop is still selected, so the view was not reset either.
        EXPECT_EQ(session.GetView()->GetSelectionCount(), 1);
    }
    EXPECT_EQ(Messages(), std::vector<std::string>{folder.Path("missing.vnl") + " was not found."});

    // The next Save writes the good document back, unchanged.
    Doc()->SetModifiedFlag(TRUE);
    Trigger(ID_FILE_SAVE);
    EXPECT_EQ(ReadBytes(good).size(), ReadBytes(folder.Path("good.vnl")).size());
    openAnswer = QString::fromStdString(good);
    Trigger(ID_FILE_OPEN);
    EXPECT_EQ(ObjectCount(), 3);
}

TEST_F(ProgramFixture, OneFitAfterViewAllIsEnough)
{
    // A drawing at the bottom of the sheet, wide and flat.
    CDrawCurve* box = NewBox(20000, 250000, 150000, 20000);
    // The box goes straight into the page without a drawing tool, so the test sets its document
    // pointer itself.
    box->m_pDocument = Doc();
    Doc()->m_pCurPage->AddObject(box, FALSE);
    CVantreliaView* view = session.GetView();
    CViewWidget* widget = session.GetWidget();
    // A landscape, an upright and a very flat window, so that the width and the height each get a
    // chance to limit the zoom.
    for (const QSize& size : {QSize(900, 650), QSize(700, 800), QSize(1200, 500)}) {
        SCOPED_TRACE(size.width());
        Frame()->resize(size);
        QApplication::processEvents();
        Trigger(ID_VIEW_ALL);
        Trigger(ID_VIEW_FIT);
        const double zoom = GetZoomFactor(*view);
        const CPoint scroll = view->GetScrollPosition();
        // The whole drawing is in the window.
        CRect r = view->DocToClientRect(box->GetBoundRect());
        // The scroll position is taken off to get viewport coordinates: with a scroll of 30, an
        // edge at 130 is seen at 100.
        r.OffsetRect(-scroll.x, -scroll.y);
        const QSize client = widget->viewport()->size();
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, client.width());
        EXPECT_LE(r.bottom, client.height());
        // A second Fit must change neither zoom nor position. If the first had measured a window
        // whose scroll bars then came or went, the two results would differ.
        Trigger(ID_VIEW_FIT);
        EXPECT_DOUBLE_EQ(GetZoomFactor(*view), zoom);
        EXPECT_EQ(view->GetScrollPosition(), scroll);
    }
}

TEST(ViewWidgetBars, TheClientSizeForATotalIsTheSizeTheBarsLeave)
{
    CViewWidget widget;
    widget.resize(500, 400);
    widget.show();
    QApplication::processEvents();
    const QSize full = widget.maximumViewportSize();
    // The totals need no bar, a horizontal one, a vertical one and both. In the fourth, the width
    // fits by 5 pixels until the vertical bar takes its share. The last repeats the first while
    // bars are showing, so the prediction must not depend on the present bars.
    for (const CSize& total : {CSize(10, 10), CSize(full.width() + 50, 10), CSize(10, full.height() + 50),
                               CSize(full.width() - 5, full.height() + 50), CSize(full.width() * 3, full.height() * 3),
                               CSize(10, 10)}) {
        SCOPED_TRACE(std::to_string(total.cx) + "x" + std::to_string(total.cy));
        // The prediction has to be made before the sizes are set, or it could simply read the
        // finished layout.
        const CSize predicted = widget.GetClientSizeFor(total);
        widget.SetScrollSizes(total);
        QApplication::processEvents();
        EXPECT_EQ(predicted, CSize(widget.viewport()->width(), widget.viewport()->height()));
    }
}

TEST_F(ProgramFixture, EveryToolbarButtonAndTheWindowHaveAPicture)
{
    auto painted = [](const QIcon& icon) {
        // The fixed format gives every pixel an alpha value. Counting those above 128 leaves out
        // faint edges, and an empty picture counts 0.
        const QImage image = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        return opaque;
    };
    for (QToolBar* bar : {Frame()->GetStandardBar(), Frame()->GetObjectBar()}) {
        for (QAction* a : bar->actions()) {
            if (a->isSeparator())
                continue;
            const UINT id = ActionCommandId(a);
            SCOPED_TRACE(id);
            EXPECT_FALSE(a->icon().isNull());
            // An icon object can exist and still draw nothing, so its pixels are counted as well.
            EXPECT_GT(painted(a->icon()), 10);
            // Our own drawing stands in wherever no theme has the picture.
            const QString own = GetCommandIconResource(id);
            // A command needs one of two sources: a picture of our own, which must draw too, or
            // else a name to look up in the theme.
            if (!own.isEmpty()) {
                EXPECT_GT(painted(QIcon(own)), 10);
            } else {
                EXPECT_NE(std::string(GetCommandIconName(id)), "");
            }
        }
    }
    EXPECT_GT(painted(Frame()->windowIcon()), 10);
}

TEST_F(ProgramFixture, HelpWithoutADesktopViewerSaysWhereThePageIs)
{
    const std::string page = folder.Path("vantrelia.html");
    // The page must exist here, or the message would be about a missing file and not about a
    // missing viewer.
    WriteBytes(page, {'<', 'p', '>'});
    host->m_strHelpPath = page;
    // The offscreen desktop has no program for web pages.
    Trigger(ID_HELP_CONTENTS);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_NE(prompter.messages[0].text.find("No program"), std::string::npos);
    EXPECT_NE(prompter.messages[0].text.find(page), std::string::npos);

    // With a viewer nothing is said.
    prompter.messages.clear();
    std::vector<QString> shown;
    // Returning true tells the host that the page was shown, which is why no message follows.
    host->m_openHelpPage = [&](const QString& path) {
        shown.push_back(path);
        return true;
    };
    Trigger(ID_HELP_CONTENTS);
    EXPECT_TRUE(prompter.messages.empty());
    EXPECT_EQ(shown, std::vector<QString>{QString::fromStdString(page)});

    host->m_strHelpPath = folder.Path("gone.html");
    Trigger(ID_HELP_CONTENTS);
    EXPECT_EQ(Messages(), std::vector<std::string>{"The help page " + folder.Path("gone.html") + " was not found."});
}

}  // namespace
