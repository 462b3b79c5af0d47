// Print-and-cut sheets through the real window onto an office queue of a private CUPS, read back as paper.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>

#include "app/printing/CutSetupDlg.h"
#include "app/printing/PrintSetupDlg.h"
#include "app/ui/dialogs/PrinterDialogs.h"
#include "app/ui/view/ViewWidget.h"
#include "app/view/VantreliaView.h"
#include "output/AppPrinter.h"
#include "output/PrinterFunctions.h"
#include "platform/DeviceCapabilities.h"
#include "platform/PrintSystem.h"
#include "platform/qt/PagePrinterDC.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/support/CupsFixture.h"
#include "tests/support/PdfPaper.h"

namespace {

constexpr double kMmPerPoint = 25.4 / 72;
// How close a printed mark must come to where the crop-mark layout puts it.
constexpr double kTolerance = 0.2;

template <class W>
W* Control(QWidget& dialog, int id)
{
    return dialog.findChild<W*>(QString::number(id));
}

double Field(QWidget& dialog, int id)
{
    QLineEdit* edit = Control<QLineEdit>(dialog, id);
    return edit != nullptr ? edit->text().toDouble() : -1;
}

// Every label that shows an "&" shows it as a key of its field, not as text.
void ExpectNoLiteralAmpersand(QWidget& window)
{
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (label->text().contains(QLatin1Char('&'))) {
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    }
}

// The private CUPS scheduler has to be running before the program's first
// call into libcups.
struct CupsFirst {
    CupsFirst() { CupsFixture::Get(); }
};

// A cutter with four crop marks that cuts from the lower side, and an office
// printer made from the "Generic PDF Printer" description: its queue runs
// the real filters and writes what the printer would get into a file.
struct PrintAndCutPaperTest : CupsFirst, ProgramFixture {
    PrintAndCutPaperTest()
    {
        EXPECT_TRUE(cups.Started()) << cups.Error();
        SetPrintSystem(&cups.PrintSystem());
        InstallPagePrinting();
        EXPECT_FALSE(CupsFixture::GenericPdfPpd().empty()) << "cups-filters is not installed (scripts/setup)";
        EXPECT_TRUE(cups.AddQueue("PaperCutter", CupsFixture::Ppd("corvane-vt480.ppd"))) << cups.Error();
        EXPECT_TRUE(cups.AddQueue("PaperOffice", CupsFixture::GenericPdfPpd(), "Office printer")) << cups.Error();
        EXPECT_TRUE(
            MakeDevModeAndNames("PaperCutter", &app.m_cuttingDevice.m_hDevNames, &app.m_cuttingDevice.m_hDevMode));
        EXPECT_TRUE(MakeDevModeAndNames("PaperOffice", &app.m_printDevice.m_hDevNames, &app.m_printDevice.m_hDevMode));
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
        EXPECT_TRUE(host->NewDocument());
    }
    ~PrintAndCutPaperTest() override
    {
        GetAppPrinter().SelectPrinter(nullptr, nullptr);
        SetPagePrinterFactory(nullptr);
        cups.RemoveQueue("PaperCutter");
        cups.RemoveQueue("PaperOffice");
        SetPrintSystem(nullptr);
    }

    CupsFixture& cups = CupsFixture::Get();
};

struct tagBox {
    double left, top, right, bottom;
};

// The crop-mark circles of a sheet that is cut from its lower side with
// four marks: 10 mm circles 5 mm inside the area's corner marks, the lower
// pair above the bottom margin, the upper pair the area's length above them,
// the right pair its width to the right.
std::vector<tagBox> ExpectedCircles(const CPrintCutInfo& record, double paperHeight)
{
    const double left = record.m_rcMargins.left / 1000.0 + 5;
    const double lower = paperHeight - record.m_rcMargins.bottom / 1000.0 - 5;
    const double width = record.m_nWidth / 1000.0;
    const double length = record.m_nLength / 1000.0;
    return {
        {left, lower - 10, left + 10, lower},
        {left + width, lower - 10, left + width + 10, lower},
        {left, lower - length - 10, left + 10, lower - length},
        {left + width, lower - length - 10, left + width + 10, lower - length},
    };
}

TEST_F(PrintAndCutPaperTest, ACropMarkPageComesOutOnThePaperChosenAtItsTrueSize)
{
    struct Case {
        const char* paper;             // as the queue's description names it
        double widthPoints, heightPoints;
        double side, band;             // unprintable margins the description states (mm)
        const char* printerLanguage;   // what the printer is told
    };
    const Case cases[] = {
        {"A4", 595, 842, 6.35, 12.7, "PAPER=A4"},
        {"Letter", 612, 792, 6.35, 12.7, "PAPER=LETTER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        ASSERT_TRUE(host->NewDocument());
        CVantreliaView* view = session.GetView();
        ASSERT_NE(view->m_nDeviceFlags & DEVCAP_FOUR_MARKS, 0u);
        ASSERT_NE(view->m_nDeviceFlags & DEVCAP_ORIGIN_LOWER, 0u);
        Trigger(33095);
        ASSERT_NE(Doc()->m_printCutInfo.m_bPrintAndCut, 0);

        std::vector<std::string> papers, titles;
        double top = -1, bottom = -1, left = -1, right = -1;
        session.m_execDialog = [&](QDialog& window) {
            window.show();
            QApplication::processEvents();
            titles.push_back(window.windowTitle().toStdString());
            ExpectNoLiteralAmpersand(window);
            if (auto* setup = dynamic_cast<CPrintSetupWindow*>(&window)) {
                for (int i = 0; i < setup->Paper()->count(); ++i)
                    papers.push_back(setup->Paper()->itemText(i).toStdString());
                setup->Paper()->setCurrentIndex(setup->Paper()->findText(QString::fromUtf8(c.paper)));
                window.accept();
            } else if (dynamic_cast<CPrintDialogWindow*>(&window) != nullptr) {
                window.accept();
            } else {
                // Printing Setup: the margins it offers for this paper.
                top = Field(window, CPrintSetupDlg::IDC_TOP);
                bottom = Field(window, CPrintSetupDlg::IDC_BOTTOM);
                left = Field(window, CPrintSetupDlg::IDC_LEFT);
                right = Field(window, CPrintSetupDlg::IDC_RIGHT);
                Control<QAbstractButton>(window, IDOK)->click();
            }
            return window.result();
        };
        // File > Set up the printer...: the office printer's papers by the
        // names its description gives them.
        Trigger(57606);
        EXPECT_NE(std::find(papers.begin(), papers.end(), "Letter"), papers.end());
        EXPECT_NE(std::find(papers.begin(), papers.end(), "A4 (Borderless)"), papers.end());
        for (const std::string& name : papers) EXPECT_EQ(name.find('_'), std::string::npos) << name;
        Frame()->ExecuteCommand(33096);
        QApplication::processEvents();
        // No margin lies in the band the printer cannot print.
        EXPECT_GE(top, c.band);
        EXPECT_GE(bottom, c.band);
        EXPECT_GE(left, c.side);
        EXPECT_GE(right, c.side);

        std::error_code ec;
        std::filesystem::remove(cups.OutputFile("PaperOffice"), ec);
        Frame()->ExecuteCommand(57607);
        QApplication::processEvents();
        EXPECT_EQ(titles, (std::vector<std::string>{"Print Setup", "Printing Setup", "Print"}));
        EXPECT_TRUE(Messages().empty());
        std::string bytes;
        ASSERT_TRUE(cups.WaitForOutput("PaperOffice", bytes, 60000)) << cups.Log();
        EXPECT_NE(bytes.find(c.printerLanguage), std::string::npos) << bytes.substr(0, 400);

        CTempFolder pages;
        PdfPaper sheet;
        ASSERT_TRUE(sheet.Read(bytes, pages.Dir().string())) << sheet.Error();
        EXPECT_NEAR(sheet.WidthPoints(), c.widthPoints, 1);
        EXPECT_NEAR(sheet.HeightPoints(), c.heightPoints, 1);
        EXPECT_EQ(sheet.Rotation(), 0);
        const double width = sheet.WidthPoints() * kMmPerPoint;
        const double height = sheet.HeightPoints() * kMmPerPoint;

        // Four whole circles where the crop-mark layout puts them; the rest
        // are the corner marks. Nothing lies in the unprintable band.
        const std::vector<tagBox> expected = ExpectedCircles(Doc()->m_printCutInfo, height);
        std::vector<bool> found(expected.size(), false);
        int circles = 0;
        for (const tagPaperMark& mark : sheet.Marks()) {
            EXPECT_GE(mark.left, c.side - kTolerance);
            EXPECT_LE(mark.right, width - c.side + kTolerance);
            EXPECT_GE(mark.top, c.band - kTolerance);
            EXPECT_LE(mark.bottom, height - c.band + kTolerance);
            if (mark.Fill(sheet.Dpi()) < 0.6) continue;
            ++circles;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                const tagBox& e = expected[i];
                if (std::abs(mark.left - e.left) <= kTolerance && std::abs(mark.top - e.top) <= kTolerance &&
                    std::abs(mark.right - e.right) <= kTolerance && std::abs(mark.bottom - e.bottom) <= kTolerance)
                    found[i] = true;
            }
        }
        EXPECT_EQ(circles, 4);
        EXPECT_EQ(found, std::vector<bool>(4, true)) << "first mark at " << (sheet.Marks().empty() ? 0 : sheet.Marks()[0].left)
                                                      << ", " << (sheet.Marks().empty() ? 0 : sheet.Marks()[0].top);
        EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "PaperCutter");
        session.m_execDialog = nullptr;
    }
}

// Cut Setting shows the paper of the queue chosen in it at its size: Letter
// is 215.9 x 279.4 mm, not what whole micrometres a dot make of it.
TEST_F(PrintAndCutPaperTest, CutSettingShowsAnOfficePapersTrueSize)
{
    std::string width, length;
    session.m_execDialog = [&](QDialog& window) {
        window.show();
        QApplication::processEvents();
        QComboBox* device = Control<QComboBox>(window, CCutSetupDlg::IDC_DEVICE);
        device->setCurrentIndex(device->findText(QStringLiteral("PaperOffice")));
        emit device->activated(device->currentIndex());
        QApplication::processEvents();
        width = Control<QLineEdit>(window, CCutSetupDlg::IDC_MEDIA_WIDTH)->text().toStdString();
        length = Control<QLineEdit>(window, CCutSetupDlg::IDC_MEDIA_LENGTH)->text().toStdString();
        Control<QAbstractButton>(window, IDCANCEL)->click();
        return window.result();
    };
    Trigger(32789);
    EXPECT_EQ(width, "215.9");
    EXPECT_EQ(length, "279.4");
    // Cancel gives the cutter back.
    EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "PaperCutter");
}

// After printing and after a preview the view is where the user left it,
// not at the edge the print layout scrolled to.
TEST_F(PrintAndCutPaperTest, PrintingAndPreviewsLeaveTheViewWhereItWas)
{
    Trigger(33095);
    CViewWidget* widget = session.GetWidget();
    // Close enough to see a part of the roll only.
    session.GetView()->SetZoomAt(0, 0, FALSE, 0.5);
    QApplication::processEvents();
    ASSERT_GT(widget->verticalScrollBar()->maximum(), 200);
    ASSERT_GT(widget->horizontalScrollBar()->maximum(), 200);
    const QPoint place(widget->horizontalScrollBar()->maximum() / 2, widget->verticalScrollBar()->maximum() / 3);
    session.m_execDialog = [&](QDialog& window) {
        window.show();
        QApplication::processEvents();
        if (dynamic_cast<CPrintDialogWindow*>(&window) != nullptr)
            window.accept();
        else
            window.reject();
        return window.result();
    };
    for (const UINT command : {57607u, 57609u, 32788u}) {
        SCOPED_TRACE(command);
        widget->horizontalScrollBar()->setValue(place.x());
        widget->verticalScrollBar()->setValue(place.y());
        QApplication::processEvents();
        Frame()->ExecuteCommand(command);
        // The printer is given back once the preview is closed.
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(QPoint(widget->horizontalScrollBar()->value(), widget->verticalScrollBar()->value()), place);
        EXPECT_EQ(DevNamesDevice(GetAppPrinter().GetDevNames()), "PaperCutter");
    }
    std::string bytes;
    EXPECT_TRUE(cups.WaitForOutput("PaperOffice", bytes, 60000)) << cups.Log();
}

}  // namespace
