/*
 * Drives a document through Save, Save As and the save-changes question, with scripted fakes in
 * place of the desktop dialog and the message box. The fixture connects host and view and starts a
 * new document; a test then sets the path or button to be answered, calls the document and checks
 * the result against title, modified flag and disk. Two tests make the write itself fail, one by
 * an exception and one by folder rights.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/document/VantreliaDoc.h"
#include "app/shell/VantreliaApp.h"
#include "drawing/DrawClasses.h"
#include "drawing/DrawPage.h"
#include "platform/Archive.h"
#include "platform/Exception.h"
#include "platform/Prompter.h"
#include "tests/app/DocTestSupport.h"
#include "tests/app/FileTestView.h"
#include "tests/app/TempSettings.h"

namespace {

// A desktop that answers the Save As question from a script.
class SaveAsHost : public IAppHost {
public:
    BOOL InitPlatformSupport() override { return TRUE; }
    std::string CreateCommonDataFolder(const std::string&) override { return {}; }
    std::string GetProgramPath() override { return {}; }
    BOOL NewDocument() override { return TRUE; }
    BOOL OpenDocument(const std::string&) override { return TRUE; }
    BOOL ImportIntoActiveDocument(const std::string&) override { return FALSE; }
    void ShowMainWindow(int) override {}
    void AfterMainWindowShown(BOOL) override {}
    void AcceptDroppedFiles() override {}
    BOOL ReadVersionInfo(std::string&, std::string&) override { return FALSE; }
    // Keeps the suggested name for the test to inspect and returns the scripted path; an empty
    // answer stands for a cancelled dialog. The answer stays in force until the test sets another.
    std::string PromptSaveFileName(const std::string& suggested) override
    {
        suggestions.push_back(suggested);
        return answer;
    }

    std::vector<std::string> suggestions;
    std::string answer;
};

class DocumentSaveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterDrawingClasses();
        // The app gets the address of a member that is destroyed before it, so TearDown takes the
        // host away again.
        app.SetHost(&host);
        doc.AddView(&view);
        doc.m_sizeMedia = CSize(100000, 100000);
        ASSERT_TRUE(doc.OnNewDocument());
    }
    void TearDown() override
    {
        doc.RemoveView(&view);
        app.SetHost(nullptr);
    }

    // A change the user made: one more box on the page.
    void Change()
    {
        // The box gets its document before it joins the page; EndModify then records the step and
        // leaves the document modified, the state the save tests start from.
        CDrawCurve* box = NewBox(1000, 1000, 5000, 5000);
        box->m_pDocument = &doc;
        doc.m_pCurPage->AddObject(box, FALSE);
        doc.EndModify(box);
    }

    // Members die in reverse order: the document goes first, while view, prompter and host still
    // exist, and the scope goes before the prompter it refers to.
    TempSettings settings;
    CVantreliaApp app;
    SaveAsHost host;
    CTempFolder folder;
    ScriptedPrompter prompter;
    ScopedPrompter scope{prompter};
    CFakeDocView view;
    CVantreliaDoc doc;
};

TEST_F(DocumentSaveTest, NewDocumentIsUntitledAndUnmodified)
{
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_FALSE(doc.IsModified());
    // Nothing to lose: no question.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(DocumentSaveTest, SaveOfAnUntitledDocumentAsksForAPathAndAddsTheExtension)
{
    Change();
    host.answer = folder.Path("drawing");
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_EQ(host.suggestions, std::vector<std::string>{"Untitled.vnl"});
    const std::string path = folder.Path("drawing.vnl");
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.GetTitle(), "drawing.vnl");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(app.m_recentFiles.GetFiles(), std::vector<std::string>{path});
    const std::vector<BYTE> first = ReadBytes(path);
    EXPECT_FALSE(first.empty());

    // Save again goes to the same file without asking.
    Change();
    ASSERT_TRUE(doc.DoFileSave());
    EXPECT_EQ(host.suggestions.size(), 1u);
    EXPECT_NE(ReadBytes(path), first);

    // Save As starts from the present path; an extension in any case is kept.
    host.answer = folder.Path("copy.VNL");
    // An empty path makes DoSave ask even though the document already has one. Nothing changed
    // since the last save, so both files must hold the same bytes.
    ASSERT_TRUE(doc.DoSave(std::string()));
    EXPECT_EQ(host.suggestions.back(), path);
    EXPECT_EQ(doc.GetPathName(), folder.Path("copy.VNL"));
    EXPECT_EQ(ReadBytes(folder.Path("copy.VNL")), ReadBytes(path));
    EXPECT_EQ(app.m_recentFiles.GetFiles(), (std::vector<std::string>{folder.Path("copy.VNL"), path}));
}

TEST_F(DocumentSaveTest, CancelledSaveAsChangesNothing)
{
    Change();
    host.answer.clear();
    EXPECT_FALSE(doc.DoSave(std::string()));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "Untitled");
    EXPECT_TRUE(app.m_recentFiles.GetFiles().empty());
}

TEST_F(DocumentSaveTest, SaveModifiedAnswers)
{
    struct Case {
        int answer;
        const char* savePath;  // what Save As is told; empty: cancelled
        BOOL result;
        bool saved;
    };
    // No with a path ready shows that nothing is written: the call returns TRUE, yet the document
    // stays modified. Yes followed by a cancelled Save As counts as a cancel and returns FALSE.
    for (const Case& c : {Case{IDYES, "yes.vnl", TRUE, true}, Case{IDYES, "", FALSE, false},
                          Case{IDNO, "no.vnl", TRUE, false}, Case{IDCANCEL, "cancel.vnl", FALSE, false}}) {
        SCOPED_TRACE(c.answer);
        // The Yes case renames the document to yes.vnl; starting anew brings back the title
        // Untitled that the expected question contains.
        ASSERT_TRUE(doc.OnNewDocument());
        Change();
        prompter.messages.clear();
        prompter.QueueAnswer(c.answer);
        host.answer = *c.savePath != '\0' ? folder.Path(c.savePath) : std::string();
        EXPECT_EQ(doc.SaveModified(), c.result);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "Save changes to Untitled?");
        EXPECT_EQ(prompter.messages[0].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNOCANCEL));
        EXPECT_EQ(doc.IsModified(), c.saved ? FALSE : TRUE);
        if (*c.savePath != '\0') {
            EXPECT_EQ(::access(folder.Path(c.savePath).c_str(), F_OK) == 0, c.saved);
        }
    }
}

// A document whose page array cannot be written: the save ends in the
// silent exception, and the user still learns that it failed.
class SilentFailureDoc : public CVantreliaDoc {
public:
    void Serialize(CArchive& ar) override
    {
        if (!ar.IsStoring())
            return CVantreliaDoc::Serialize(ar);
        // The header goes out before the throw, so the save fails with output already begun; the
        // test then expects no file at the path.
        SerializeHeader(ar);
        ThrowUserException();
    }
};

TEST_F(DocumentSaveTest, SaveEndingSilentlyIsReportedAsFailed)
{
    const std::string path = folder.Path("silent.vnl");
    SilentFailureDoc failing;
    failing.SetModifiedFlag(TRUE);
    EXPECT_FALSE(failing.OnSaveDocument(path));
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Failed to save " + path + ".");
    EXPECT_TRUE(failing.IsModified());
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

TEST_F(DocumentSaveTest, SaveIntoAFolderWithoutRightsNamesTheFile)
{
    const std::string dir = folder.Path("locked");
    // Mode 0555 lets the folder be entered but not written. Its parent is opened to 0755 so that
    // the reduced user gets as far as this folder and is refused here.
    ASSERT_EQ(::mkdir(dir.c_str(), 0555), 0);
    ::chmod(folder.Dir().c_str(), 0755);
    const std::string path = dir + "/x.vnl";
    // The superuser writes anywhere: the save runs as nobody.
    const bool dropRights = ::geteuid() == 0;
    if (dropRights) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    const BOOL saved = doc.DoSave(path);
    // The rights come back before the checks, as a failed ASSERT leaves the function at once. The
    // real user id was not changed, so the process can return to 0.
    if (dropRights) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "Access to " + path + " was denied.");
    ::chmod(dir.c_str(), 0700);
}

}  // namespace
