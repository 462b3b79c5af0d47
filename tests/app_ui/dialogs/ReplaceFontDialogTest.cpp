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
#include "platform/FontCatalog.h"
#include "platform/Prompter.h"
#include "tests/TestFonts.h"

namespace {

class ReplaceFontDialogTest : public CFontTestBase {
protected:
    void SetUp() override
    {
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
        CQtReplaceFontDlg form(data);
        form.show();
        form.StopButton()->click();
        EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    CQtReplaceFontDlg form(data);
    form.show();
    form.FontList()->List().ResetContent();
    form.FontList()->Reload();
    form.OkButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(data.m_strReplaceFont, "Arial");
}

TEST_F(ReplaceFontDialogTest, MissingDefaultFaceIsAnsweredInTheRealDialog)
{
    CQtReplaceFontRunner runner;
    CScopedReplaceFontRunner scope(runner);
    ScriptedPrompter prompter;
    ScopedPrompter prompterScope(prompter);
    CAppSettings prefs;
    prefs.m_strFontName = "Vantrelia Missing";
    bool answered = false;
    std::string message;
    // The dialog runs modally while the document is made: answer it from the event loop.
    std::function<void()> answer = [&] {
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
    QTimer::singleShot(0, answer);
    CVantreliaDoc doc(&prefs);
    EXPECT_TRUE(answered);
    EXPECT_EQ(message, "Font \"Vantrelia Missing\" not installed.");
    EXPECT_EQ(prefs.m_strFontName, "Liberation Serif");
    ASSERT_EQ(doc.m_fontList.size(), 1u);
    EXPECT_TRUE(prompter.messages.empty());
}
