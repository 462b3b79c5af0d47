// The JPEG quality and save-picture forms driven through their widgets.
#include "import/ui/SaveImageDialogs.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/Prompter.h"

TEST(SaveImageDialogs, QualityFormStaysInRangeAndHandsTheValueBack)
{
    CSaveJpegDlg data;
    data.m_nQuality = 40;
    CQtSaveJpegDlg form(data);
    EXPECT_EQ(form.QualityBox()->value(), 40);
    form.QualityBox()->setValue(0);
    // The spin box pulls a value set by code to the nearest limit, so 0 becomes 1 and, below, 101
    // becomes 100.
    EXPECT_EQ(form.QualityBox()->value(), 1);
    form.QualityBox()->setValue(101);
    EXPECT_EQ(form.QualityBox()->value(), 100);
    form.QualityBox()->setValue(85);
    form.OkButton()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The form writes to the data it was given, so the caller reads the quality from there.
    EXPECT_EQ(data.m_nQuality, 85);
}

TEST(SaveImageDialogs, QualityOutsideTheRangeKeepsTheFormOpenWithTheMessage)
{
    for (const char* typed : {"0", "101", ""}) {
        SCOPED_TRACE(typed);
        // Made anew for each text, so the count of one message belongs to this turn alone.
        ScriptedPrompter prompter;
        ScopedPrompter scope(prompter);
        CSaveJpegDlg data;
        data.m_nQuality = 40;
        CQtSaveJpegDlg form(data);
        form.show();
        // Typing into the inner line edit gets round the limits that setValue applies; otherwise
        // no bad value could reach the OK button.
        auto* edit = form.QualityBox()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromLatin1(typed));
        form.OkButton()->click();
        EXPECT_TRUE(form.isVisible());
        // 0 is also the value of QDialog::Rejected, so only together with the visibility check
        // does it show that the form is still open.
        EXPECT_EQ(form.result(), 0);
        ASSERT_EQ(prompter.messages.size(), 1u);
        EXPECT_EQ(prompter.messages[0].text, "Enter an integer between 1 and 100.");
        // A refused entry must leave the caller's data as it was.
        EXPECT_EQ(data.m_nQuality, 40);
        // Put right, the same form is accepted.
        edit->setText(QStringLiteral("100"));
        form.OkButton()->click();
        EXPECT_EQ(form.result(), QDialog::Accepted);
        EXPECT_EQ(data.m_nQuality, 100);
    }
}

TEST(SaveImageDialogs, DontSaveWithOkRejects)
{
    struct Case {
        bool dontSave;
        int result;
    };
    for (const Case c : {Case{false, QDialog::Accepted}, Case{true, QDialog::Rejected}}) {
        CSavePictureDlg data;
        CQtSavePictureDlg form(data);
        // Saving is the preset choice, so OK without another click accepts.
        EXPECT_TRUE(form.SaveButton()->isChecked());
        if (c.dontSave) form.DontSaveButton()->click();
        form.OkButton()->click();
        // OK closes the form in both cases; the result alone tells the caller whether to save.
        EXPECT_EQ(form.result(), c.result);
    }
}
