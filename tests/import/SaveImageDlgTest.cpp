// The picture-export questions: JPEG quality range and the save choice.
#include <gtest/gtest.h>

#include <string>

#include "import/SaveImageDlg.h"

// Each row uses a new dialog, so 75 on a refused text is the quality the dialog started with, not
// one left by an earlier row. "5x" shows that digits followed by anything else are refused, and
// the twenty-digit number does not fit even in 64 bits.
TEST(SaveJpegDlg, QualityIsAnIntegerFromOneToHundred)
{
    struct Case {
        const char* text;
        bool accepted;
        int quality;
    };
    const Case cases[] = {
        {"1", true, 1}, {"100", true, 100}, {"55", true, 55}, {"0", false, 75},
        {"101", false, 75}, {"", false, 75}, {"5x", false, 75}, {"99999999999999999999", false, 75},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CSaveJpegDlg dlg;
        std::string message;
        EXPECT_EQ(dlg.ExchangeQuality(c.text, message), c.accepted ? TRUE : FALSE);
        EXPECT_EQ(dlg.m_nQuality, c.quality);
        EXPECT_EQ(message, c.accepted ? "" : "Enter an integer between 1 and 100.");
    }
}

TEST(SavePictureDlg, DontSaveWithOkIsCancel)
{
    CSavePictureDlg dlg;
    EXPECT_EQ(dlg.EndCodeForOk(), IDOK);
    dlg.m_nChoice = CSavePictureDlg::kDontSave;
    EXPECT_EQ(dlg.EndCodeForOk(), IDCANCEL);
    // DoModal has to report the same code.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}
