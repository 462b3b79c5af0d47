/*
 * Checks the font replacement dialog in two ways. The first tests build the form directly on a
 * data object, click its buttons and read the answer back from that object. The last two install a
 * runner and let a new document or a design file import raise the question itself. As that call
 * blocks until the dialog closes, a timer queued beforehand must give the answer.
 */
#include <functional>
#include <memory>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/document/ReplaceFontDlg.h"
#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/ui/controls/PolyFontComboCtrl.h"
#include "app/ui/dialogs/ReplaceFontDialog.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawObjectList.h"
#include "drawing/DrawText.h"
#include "import/ImportTVQ.h"
#include "platform/FontCatalog.h"
#include "platform/Prompter.h"
#include "tests/TestFonts.h"
#include "tests/TvqBuilder.h"

namespace {

class ReplaceFontDialogTest : public CFontTestBase {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the data gets a missing face, "Gone Face", and
        // the proposed one, "Arial", which the tests expect back when no other face is taken.
        CFontTestBase::SetUp();
        data.SetFontNames("Gone Face", "Arial");
    }

    CReplaceFontDlg data;
};

}  // namespace

TEST_F(ReplaceFontDialogTest, OpensWithTheMessageAndTheProposedFace)
{
    CQtReplaceFontDlg form(data);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Font Replacement"));
    EXPECT_EQ(form.MessageLabel()->text(), QStringLiteral("Font \"Gone Face\" not installed."));
    EXPECT_TRUE(form.ReplaceButton()->isChecked());
    EXPECT_TRUE(form.FontList()->isEnabled());
    EXPECT_EQ(form.FontList()->currentText(), QStringLiteral("Arial"));
    EXPECT_TRUE(form.FontList()->List().HasTypeImages());
    EXPECT_TRUE(form.OkButton()->isDefault());
    EXPECT_EQ(form.ApplyAllButton()->text(), QStringLiteral("&Apply All"));
    EXPECT_EQ(form.StopButton()->text(), QStringLiteral("&Stop Import"));
}

TEST_F(ReplaceFontDialogTest, ConvertToShapesDisablesTheListAndTakesNoFace)
{
    CQtReplaceFontDlg form(data);
    form.show();
    // A face other than the proposal is picked first. The later check for "Arial" then proves that
    // converting to shapes leaves the replacement face alone, even with another one selected in
    // the list.
    form.FontList()->setCurrentIndex(form.FontList()->findText(QStringLiteral("DejaVu Serif")));
    form.ShapesButton()->click();
    EXPECT_FALSE(form.FontList()->isEnabled());
    form.ReplaceButton()->click();
    EXPECT_TRUE(form.FontList()->isEnabled());
    form.ShapesButton()->click();
    form.OkButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_nMethod, CReplaceFontDlg::kConvertToShapes);
    EXPECT_EQ(data.m_strReplaceFont, "Arial");
    EXPECT_EQ(data.m_bApplyAll, 0);
}

TEST_F(ReplaceFontDialogTest, ApplyAllTakesTheChosenFace)
{
    CQtReplaceFontDlg form(data);
    form.show();
    form.FontList()->setCurrentIndex(form.FontList()->findText(QStringLiteral("DejaVu Serif")));
    form.ApplyAllButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_nMethod, CReplaceFontDlg::kReplace);
    EXPECT_EQ(data.m_strReplaceFont, "DejaVu Serif");
    EXPECT_EQ(data.m_bApplyAll, 1);
}

TEST_F(ReplaceFontDialogTest, StopImportCancelsAndAnEmptyListKeepsTheProposal)
{
    {
        // The inner block destroys this form before a second one is built on the same data.
        CQtReplaceFontDlg form(data);
        form.show();
        form.StopButton()->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    CQtReplaceFontDlg form(data);
    form.show();
    // With the list emptied and reloaded there is no face to take, yet OK still accepts and the
    // proposed "Arial" must survive instead of being overwritten by an empty name.
    form.FontList()->List().ResetContent();
    form.FontList()->Reload();
    form.OkButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_strReplaceFont, "Arial");
}

TEST_F(ReplaceFontDialogTest, MissingDefaultFaceIsAnsweredInTheRealDialog)
{
    CQtReplaceFontRunner runner;
    // Declared after the runner, so it is destroyed before it.
    CScopedReplaceFontRunner scope(runner);
    ScriptedPrompter prompter;
    ScopedPrompter prompterScope(prompter);
    CAppSettings prefs;
    prefs.m_strFontName = "Vantrelia Missing";
    bool answered = false;
    std::string message;
    // The dialog runs modally while the document is made: answer it from the event loop.
    std::function<void()> answer = [&] {
        // There may be no modal window yet when the timer fires. The cast then gives null and the
        // lambda queues itself again after 10 ms. It captures itself and the locals by reference,
        // so they must outlive the pending call.
        auto* form = dynamic_cast<CQtReplaceFontDlg*>(QApplication::activeModalWidget());
        if (form == nullptr) {
            QTimer::singleShot(10, answer);
            return;
        }
        message = form->MessageLabel()->text().toStdString();
        form->FontList()->setCurrentIndex(form->FontList()->findText(QStringLiteral("Liberation Serif")));
        form->OkButton()->click();
        answered = true;
    };
    // Queued before the document is made, because the constructor returns only after the dialog
    // has been answered.
    QTimer::singleShot(0, answer);
    CVantreliaDoc doc(&prefs);
    EXPECT_TRUE(answered);
    EXPECT_EQ(message, "Font \"Vantrelia Missing\" not installed.");
    // The chosen face is written back to the settings, replacing the missing name.
    EXPECT_EQ(prefs.m_strFontName, "Liberation Serif");
    ASSERT_EQ(doc.m_fontList.size(), 1u);
    EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(ReplaceFontDialogTest, DesignFileTextsAreAnsweredInTheRealDialog)
{
    // Two texts of missing faces: the first is replaced for every further
    // missing face with "Apply All"; a second file is stopped at the question.
    CTempFolder folder;
    TvqBuilder b;
    b.Header().U16(3).NewClass(3, "CDrawText").Head(0, 0, 200, 100);
    b.TextBody(false, "Gone Face", u"Ab", false, CRect(0, 0, 1000, 500));
    b.U16(0x8001).Head(0, 200, 200, 300).TextBody(false, "Other Gone Face", u"Cd", false, CRect(0, 0, 1000, 500));
    b.NewClass(3, "CDrawRect").Head(0, 0, 100, 100).RectBody(0, -1, -1, 4);
    const std::string path = b.Write(folder);

    CQtReplaceFontRunner runner;
    CScopedReplaceFontRunner scope(runner);
    ScriptedPrompter prompter;
    ScopedPrompter prompterScope(prompter);
    int asked = 0;
    // Captured by reference, so setting it later switches the same lambda from "Apply All" to
    // "Stop Import".
    bool stop = false;
    std::function<void()> answer = [&] {
        auto* form = dynamic_cast<CQtReplaceFontDlg*>(QApplication::activeModalWidget());
        if (form == nullptr) {
            QTimer::singleShot(10, answer);
            return;
        }
        // Counted only once the dialog is found, so the retries above do not add to it.
        ++asked;
        if (stop) {
            form->StopButton()->click();
            return;
        }
        form->FontList()->setCurrentIndex(form->FontList()->findText(QStringLiteral("DejaVu Serif")));
        form->ApplyAllButton()->click();
    };

    CVantreliaDoc doc;
    {
        QTimer::singleShot(0, answer);
        CImportTVQ importer(&doc);
        ASSERT_TRUE(importer.Import(path));
        // Two faces are missing but only one question comes up: "Apply All" on "Gone Face" also
        // settles "Other Gone Face".
        EXPECT_EQ(asked, 1);
        std::unique_ptr<CDrawObjectList> list(importer.TakeObjects());
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 3);
        // GetNextObject moves pos on, so the loop has no step of its own. The cast skips the
        // rectangle, which has no font to check.
        for (POSITION pos = list->GetHeadPosition(); pos != nullptr;) {
            if (auto* text = dynamic_cast<CDrawText*>(list->GetNextObject(pos))) {
                std::string face;
                text->m_pFont->GetFontName(face, nullptr);
                EXPECT_EQ(face, "DejaVu Serif");
            }
        }
        list->DeleteAll();
    }

    // A new document and importer must ask again; the earlier "Apply All" does not carry over to
    // them.
    CVantreliaDoc fresh;
    asked = 0;
    stop = true;
    // The first timer fired only once, so the answer has to be queued again for the second import.
    QTimer::singleShot(0, answer);
    CImportTVQ stopped(&fresh);
    EXPECT_FALSE(stopped.Import(path));
    EXPECT_TRUE(stopped.WasStopped());
    EXPECT_EQ(asked, 1);
    // An import stopped at the question hands out no list at all, not even a partial one.
    EXPECT_EQ(stopped.TakeObjects(), nullptr);
    EXPECT_TRUE(prompter.messages.empty());
}
