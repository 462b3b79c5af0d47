// Plotter and Illustrator/EPS files whose coordinates reach the ends of the
// 32-bit range, imported into the real window on a cutter that cuts from
// the lower side: shown, selected, read in the panes and the status bar,
// moved by the Position pane, previewed and cut.
#include <climits>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include "app/properties/PropertyController.h"
#include "app/shell/CommandIds.h"
#include "app/ui/frame/VantreliaStatusBar.h"
#include "app/ui/properties/PropertyPaneDialog.h"
#include "app/ui/properties/PropertyPosDialog.h"
#include "app/view/VantreliaView.h"
#include "output/AppPrinter.h"
#include "output/PrinterDriver.h"
#include "output/ui/OutputDialogWidget.h"
#include "platform/DevMode.h"
#include "tests/app/ImportTestSupport.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/support/FixturePrinters.h"

namespace {

std::string Eps(const std::string& header, const std::string& body)
{
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: test\n" + header + "%%EndComments\n%%BeginSetup\n%%EndSetup\n" + body +
           "%%EOF\n";
}

template <class W>
W* Control(QWidget* dialog, int id)
{
    return dialog->findChild<W*>(QString::number(id));
}

struct FarCoordinatesWindowTest : ProgramFixture {
    enum Pane { kSize, kPosition };  // order of creation

    FarCoordinatesWindowTest()
    {
        printers.AddFileCutter("Shop cutter", "Corvane NB-18", "30000x50000");
        app.m_cuttingDevice.m_hDevNames = MakeDevNames("Corvane NB-18", "Shop cutter", "FILE:");
        app.m_cuttingDevice.m_hDevMode = GetDriverDevMode("Shop cutter");
        GetAppPrinter().SelectPrinter(app.m_cuttingDevice.m_hDevNames, app.m_cuttingDevice.m_hDevMode);
        EXPECT_TRUE(host->NewDocument());
    }
    ~FarCoordinatesWindowTest() override { GetAppPrinter().SelectPrinter(nullptr, nullptr); }

    QWidget* PositionPane() { return Frame()->GetPropertyPanes().at(kPosition)->GetDialog(); }
    // File > Import with "All files", as a user picks the file.
    void Import(const std::string& path)
    {
        CScriptedFileDialogs dialogs;
        CScopedFileDialogRunner dialogScope(dialogs);
        dialogs.Queue(IDOK, path, 4);
        Trigger(ID_FILE_IMPORT);
        Frame()->OnIdle();
    }
    std::vector<CDrawObject*> Objects()
    {
        std::vector<CDrawObject*> objects;
        for (POSITION pos = Doc()->m_pCurPage->m_objects.GetHeadPosition(); pos != nullptr;)
            objects.push_back(Doc()->m_pCurPage->m_objects.GetNextObject(pos));
        return objects;
    }
    CPoint Reference()
    {
        CPoint point;
        Frame()->GetPropertyController()->GetReferencePosition(&point);
        return point;
    }
    int JobCount() const
    {
        int n = 0;
        while (!printers.JobFile(n + 1, ".data").empty()) ++n;
        return n;
    }
    void Type(int id, const char* text)
    {
        auto* edit = Control<QLineEdit>(PositionPane(), id);
        edit->setFocus();
        edit->setText(QString::fromUtf8(text));
        emit edit->editingFinished();
        QApplication::processEvents();
    }

    FixturePrinters printers;
};

}  // namespace

TEST_F(FarCoordinatesWindowTest, FilesReachingTheEndsOfTheRangeAreShownSelectedPreviewedAndCut)
{
    struct Case {
        const char* name;
        std::string content;
        std::size_t objects;
        // Where the file puts its far points, as the readers give them: the
        // plotter's 32-bit parameter 2147483648 is -2147483648 units, far
        // left; an Illustrator coordinate beyond the range ends at its end.
        CRect bounds;
        // The Position pane's y of the top-left corner: this cutter's y
        // counts upwards, so the top end of the range shows as the highest
        // value.
        const char* topY;
    };
    const Case cases[] = {
        {"pen-down.plt", "IN;PU0,0;PD2147483648,0;", 1, CRect(INT_MIN, 0, 0, 0), "0"},
        {"corners.plt", "IN;PU0,0;PD2147483647,2147483647,2147483648,2147483648,4294967295,4294967295;", 1,
         CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), "2147483.647"},
        {"right.eps", Eps("", "0 0 m\n1e308 0 l\nS\n"), 1, CRect(0, 0, INT_MAX, 0), "0"},
        {"left.eps", Eps("", "0 0 m\n-1e308 0 l\nS\n"), 1, CRect(INT_MIN, 0, 0, 0), "0"},
        {"not-a-number.eps", Eps("", "0 0 m\nnan 1e308 l\nS\n"), 1, CRect(0, INT_MIN, 0, 0), "2147483.647"},
        {"limits.eps", Eps("", "-2147483648 -2147483648 m\n2147483647 2147483647 l\nS\n"), 1,
         CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), "2147483.647"},
        {"whole-range.eps",
         Eps("", "u\n-1e308 -1e308 m\n1e308 1e308 l\n1e308 -1e308 -1e308 1e308 0 0 c\nf\nU\nu\n1e308 1e308 m\n-1e308 0 l\nS\nU\n"),
         2, CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), "2147483.647"},
        {"crop-marks.eps", Eps("%%CorvaneCropMark: 1e308 -1e308 1e308 1e308 1e308 1e308 4\n", "0 0 m\n1e308 1e308 l\nS\n"),
         1, CRect(0, INT_MIN, INT_MAX, 0), "2147483.647"},
    };
    CVantreliaView* view = session.GetView();
    ASSERT_TRUE(view->IsOriginLower());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.messages.clear();
        Import(folder.Write(c.name, c.content));
        EXPECT_TRUE(Messages().empty());
        ASSERT_EQ(Objects().size(), c.objects);
        EXPECT_EQ(view->GetSelectedObjects().size(), c.objects) << "the import selects what it added";
        // The objects keep the far coordinates the readers gave them: the
        // move to the sheet's origin that an Illustrator import makes does
        // not go past the range, and nothing wraps.
        CRect all;
        Doc()->m_pCurPage->m_objects.GetBoundRect(all);
        EXPECT_EQ(all, c.bounds);

        // The view, the panes and the status bar show the import, then the
        // whole page after Select All.
        (void)session.GetWidget()->grab();
        Trigger(ID_EDIT_SELECT_ALL);
        Frame()->OnIdle();
        EXPECT_EQ(view->GetSelectedObjects().size(), c.objects);
        EXPECT_NE(Frame()->GetStatusBar()->GetPaneText(122), "");
        (void)session.GetWidget()->grab();
        // Every reference point of the Position pane, each shown in its fields.
        for (int index = 0; index < 9; ++index) {
            Control<QRadioButton>(PositionPane(), CPropertyPosDialog::kFirstRadio + index)->click();
            QApplication::processEvents();
            EXPECT_FALSE(Control<QLineEdit>(PositionPane(), CPropertyPosDialog::kEditX)->text().isEmpty());
        }
        Control<QRadioButton>(PositionPane(), CPropertyPosDialog::kFirstRadio + 1)->click();
        QApplication::processEvents();
        EXPECT_EQ(Control<QLineEdit>(PositionPane(), CPropertyPosDialog::kEditY)->text().toStdString(), c.topY);

        // The output dialog's preview, fitted and zoomed, and the cut.
        bool shown = false;
        session.m_execOutputDialog = [&](COutputDialogWidget& dialog) {
            shown = true;
            dialog.show();
            QApplication::processEvents();
            (void)Control<QWidget>(&dialog, 1218)->grab();
            Control<QPushButton>(&dialog, 1216)->click();  // zoom
            (void)Control<QWidget>(&dialog, 1218)->grab();
            Control<QPushButton>(&dialog, 1)->click();
            return dialog.result() == QDialog::Accepted;
        };
        const int jobs = JobCount();
        Trigger(ID_FILE_CUTTING);
        EXPECT_TRUE(shown);
        ASSERT_EQ(JobCount(), jobs + 1);
        const std::string job = printers.JobFile(jobs + 1, ".data");
        EXPECT_EQ(job.rfind("IN;", 0), 0u) << job;

        // A new document for the next file; the changes are not kept.
        prompter.QueueAnswer(IDNO);
        ASSERT_TRUE(host->NewDocument());
    }
}

TEST_F(FarCoordinatesWindowTest, AnObjectFarOutIsBroughtBackByThePositionTypedIntoThePane)
{
    // A 5 mm square whose left side lies 2147.5 km out, imported and
    // selected, then placed with its top-left corner at (10 mm, 20 mm).
    Import(folder.Write("far.plt", "IN;PU85899000,0;PD85899200,0,85899200,200,85899000,200,85899000,0;"));
    ASSERT_EQ(Objects().size(), 1u);
    CDrawObject* square = Objects().front();
    ASSERT_EQ(square->m_rcPolyBounds, CRect(2147475000, -5000, 2147480000, 0));
    EXPECT_EQ(Control<QLineEdit>(PositionPane(), CPropertyPosDialog::kEditX)->text(), QStringLiteral("2147477.5"));
    Control<QRadioButton>(PositionPane(), CPropertyPosDialog::kFirstRadio + 1)->click();
    QApplication::processEvents();
    Type(CPropertyPosDialog::kEditX, "10");
    Type(CPropertyPosDialog::kEditY, "20");
    // The y field counts upwards on this cutter's sheet.
    EXPECT_EQ(Reference(), CPoint(10000, -20000));
    EXPECT_EQ(square->m_rcPolyBounds, CRect(10000, -20000, 15000, -15000));
    EXPECT_EQ(Control<QLineEdit>(PositionPane(), CPropertyPosDialog::kEditX)->text(), QStringLiteral("10"));
    // Undo takes it back out, one field at a time.
    Doc()->OnEditUndo();
    Doc()->OnEditUndo();
    EXPECT_EQ(Objects().front()->m_rcPolyBounds, CRect(2147475000, -5000, 2147480000, 0));
}
