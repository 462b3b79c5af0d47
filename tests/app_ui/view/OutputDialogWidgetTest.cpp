// "Cutting..." in the real window opens the output dialog; a user picks colours and cuts.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QMouseEvent>
#include <QIcon>

#include "app/view/VantreliaView.h"
#include "output/AppPrinter.h"
#include "output/PrinterDriver.h"
#include "output/ui/OutputBitmaps.h"
#include "output/ui/OutputDialogWidget.h"
#include "output/ui/PreviewWidget.h"
#include "platform/DevMode.h"
#include "tests/app_ui/ProgramFixture.h"
#include "tests/support/FixturePrinters.h"

namespace {

// Runs the Cutting command in the program's window against a fixture file cutter and works the
// output dialog's controls by their numeric ids. Triggering the command builds the dialog and
// hands it to the session's m_execOutputDialog hook, which a test sets beforehand; the hook shows
// the dialog, operates it and returns whether it was accepted. All this happens before Trigger
// returns, so hooks may capture the test's locals by reference, and the view's output settings can
// be checked straight afterwards.
struct OutputDialogWidgetTest : ProgramFixture {
    OutputDialogWidgetTest()
    {
        // The cutter is registered first because the next line looks up its settings by the same
        // name.
        printers.AddFileCutter("Shop cutter", "Corvane NB-18", "30000x50000");
        GetAppPrinter().SelectPrinter(MakeDevNames("driver", "Shop cutter", "port"), GetDriverDevMode("Shop cutter"));
    }
    // The selected printer is global state. This body runs before the members are destroyed, so
    // the selection is dropped while the fixture's printers still exist.
    ~OutputDialogWidgetTest() override { GetAppPrinter().SelectPrinter(nullptr, nullptr); }

    void DrawColoured(int x, COLORREF color)
    {
        CDrawCurve* box = NewBox(x, 10000, 40000, 30000);
        box->m_crColor = color;
        box->m_pDocument = Doc();
        Doc()->m_pCurPage->AddObject(box, FALSE);
        Doc()->EndModify(box);
    }
    template <class W>
    W* Control(QWidget& dialog, int id)
    {
        // Controls carry their decimal id as object name; an unknown id or a different widget
        // class gives null.
        return dialog.findChild<W*>(QString::number(id));
    }

    // A press of the left button at a point of a widget, as the mouse gives it.
    static void Press(QWidget* widget, QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), widget->mapToGlobal(QPointF(at)), button, button,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        // The release reports no button as still held, which is how Qt describes the state after
        // the last button goes up.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &release);
        QApplication::processEvents();
    }

    FixturePrinters printers;
};

TEST_F(OutputDialogWidgetTest, CuttingIsDisabledOnAnEmptyPage)
{
    // Without an action for the command, the enabled states below would say nothing about the
    // menu.
    ASSERT_FALSE(Frame()->FindActions(32787).empty());
    CCmdUI empty(32787);
    Frame()->UpdateCommand(&empty);
    EXPECT_FALSE(empty.m_bEnabled);
    DrawColoured(10000, RGB(0, 0, 0));
    CCmdUI filled(32787);
    Frame()->UpdateCommand(&filled);
    EXPECT_TRUE(filled.m_bEnabled);
}

TEST_F(OutputDialogWidgetTest, UserChoosesAColourAndCuts)
{
    DrawColoured(10000, RGB(255, 0, 0));
    DrawColoured(60000, RGB(0, 0, 255));
    bool shown = false;
    session.m_execOutputDialog = [&](COutputDialogWidget& dialog) {
        shown = true;
        // Showing the dialog without a modal loop leaves control here, and processing events lets
        // it lay out and paint before it is read.
        dialog.show();
        QApplication::processEvents();
        EXPECT_EQ(Control<QLabel>(dialog, 1220)->text(), "Shop cutter");
        EXPECT_EQ(Control<QLabel>(dialog, 1221)->text(), "Ready");
        EXPECT_EQ(Control<QLabel>(dialog, 1222)->text(), "FILE:");
        EXPECT_TRUE(Control<QPushButton>(dialog, 3)->isEnabled());  // "Change..." opens the cutting setup
        EXPECT_EQ(Control<QComboBox>(dialog, 1257)->currentText(), "Machine settings");

        // The preview shows the white page with the two boxes on it.
        QWidget* preview = Control<QWidget>(dialog, 1218);
        const QImage shot = preview->grab().toImage();
        // The saved pictures are there for a person to look at; no check reads them.
        shot.save(QString::fromStdString(folder.Path("output-dialog-preview.png")));
        dialog.grab().save(QString::fromStdString(folder.Path("output-dialog.png")));
        int red = 0, blue = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                // The limits accept slightly blended pixels but not pale edges: (255, 0, 0) counts
                // as red, while its even mix with white, about (255, 128, 128), does not.
                if (c.red() > 200 && c.green() < 80 && c.blue() < 80) ++red;
                if (c.blue() > 200 && c.red() < 80 && c.green() < 80) ++blue;
            }
        EXPECT_GT(red, 10);
        EXPECT_GT(blue, 10);

        // Select Cut Color, click the first swatch, move it over.
        Control<QCheckBox>(dialog, 1213)->click();
        auto* available = Control<QListView>(dialog, 1214);
        EXPECT_TRUE(available->isEnabled());
        EXPECT_FALSE(Control<QPushButton>(dialog, 1)->isEnabled());  // nothing chosen yet
        // Row 0 is the red of the first box, as the final check on the view confirms. The
        // rectangle is in viewport coordinates, so the press goes to the viewport and not to the
        // list.
        const QRect first = available->visualRect(available->model()->index(0, 0));
        Press(available->viewport(), first.center());
        Control<QPushButton>(dialog, 1321)->click();
        EXPECT_EQ(Control<QListView>(dialog, 1226)->model()->rowCount(), 1);
        EXPECT_TRUE(Control<QPushButton>(dialog, 1)->isEnabled());

        // Zoom in about the page centre and back to fit.
        Control<QPushButton>(dialog, 1216)->click();
        auto* area = static_cast<CPreviewWidget*>(preview);
        Press(area->viewport(), area->viewport()->rect().center());
        Control<QPushButton>(dialog, 1215)->click();

        Control<QPushButton>(dialog, 1)->click();
        return dialog.result() == QDialog::Accepted;
    };
    Trigger(32787);
    // If the hook never ran, none of its checks did either, and the values below would prove
    // nothing.
    ASSERT_TRUE(shown);
    CVantreliaView* view = session.GetView();
    // Ticking Select Cut Color turned "all colours" off, so only the red that was moved over
    // remains; blue stayed in the available list.
    EXPECT_EQ(view->m_bAllColors, 0);
    EXPECT_EQ(view->m_bColorOrder, 1);
    ASSERT_EQ(view->m_outputColors.size(), 1u);
    EXPECT_EQ(view->m_outputColors[0], CColorListItemInfo(RGB(255, 0, 0), false));
}

// Whether `picture` shows somewhere in `shot`, comparing the picture's opaque pixels.
bool Shows(const QImage& shot, const QImage& picture)
{
    // Both images take one pixel format, so equal colours compare equal whatever format they were
    // stored in.
    const QImage s = shot.convertToFormat(QImage::Format_ARGB32);
    const QImage p = picture.convertToFormat(QImage::Format_ARGB32);
    // Every offset at which the picture fits whole is tried; a picture larger than the shot leaves
    // the loops empty and gives false.
    for (int oy = 0; oy + p.height() <= s.height(); ++oy)
        for (int ox = 0; ox + p.width() <= s.width(); ++ox) {
            bool same = true;
            for (int y = 0; same && y < p.height(); ++y)
                for (int x = 0; same && x < p.width(); ++x)
                    if (qAlpha(p.pixel(x, y)) == 255 && p.pixel(x, y) != s.pixel(ox + x, oy + y)) same = false;
            if (same) return true;
        }
    return false;
}

TEST_F(OutputDialogWidgetTest, ButtonsShowTheirPictures)
{
    DrawColoured(10000, RGB(255, 0, 0));
    // An ASSERT leaves its function with a plain return, so these checks need a lambda that
    // returns nothing. The hook, which returns bool, calls it and still closes the dialog after a
    // failure.
    auto check = [&](COutputDialogWidget& dialog) {
        Control<QCheckBox>(dialog, 1213)->click();  // the colour buttons come alive
        dialog.grab().save(QString::fromStdString(folder.Path("output-dialog-buttons.png")));
        const struct {
            int button, bitmap, disabledBitmap;
            const char* text;
        } cases[] = {
            {1215, IDB_OUTPUT_FIT, 0, "Fit"},        {1216, IDB_OUTPUT_ZOOM, 0, "Zoom"},
            {1323, IDB_COLOR_ADD_ALL, 0, ">>"},     {1321, IDB_COLOR_ADD, 0, ">"},
            {1324, IDB_COLOR_REMOVE_ALL, 0, "<<"},  {1322, IDB_COLOR_REMOVE, 0, "<"},
            {1319, IDB_COLOR_UP, IDB_COLOR_UP_DISABLED, "Move up"},
            {1320, IDB_COLOR_DOWN, IDB_COLOR_DOWN_DISABLED, "Move down"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.button);
            auto* button = Control<QPushButton>(dialog, c.button);
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(button->isEnabled());
            EXPECT_EQ(button->property("bitmap").toInt(), c.bitmap);
            // The picture stands alone on the button; its text becomes the tip.
            EXPECT_TRUE(button->text().isEmpty());
            EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.text));
            ASSERT_FALSE(button->icon().isNull());
            // The picture is coloured from a palette, so the expected one is loaded with the
            // button's own.
            const QImage expected = LoadOutputBitmap(c.bitmap, button->palette()).toImage();
            EXPECT_EQ(button->iconSize(), expected.size());
            EXPECT_EQ(button->icon().pixmap(expected.size()).toImage().convertToFormat(QImage::Format_ARGB32),
                      expected.convertToFormat(QImage::Format_ARGB32));
            // The icon may be right and still be drawn scaled or clipped, so the painted button is
            // searched as well.
            EXPECT_TRUE(Shows(button->grab().toImage(), expected));
            if (c.disabledBitmap) {
                const QImage greyed = LoadOutputBitmap(c.disabledBitmap, button->palette()).toImage();
                // Qt derives a grey picture when an icon has none for the disabled state; this
                // makes sure the dedicated one is used.
                EXPECT_EQ(button->icon().pixmap(expected.size(), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32),
                          greyed.convertToFormat(QImage::Format_ARGB32));
            }
        }

        // Unticking "Cut in color order" greys the up and down buttons with their own pictures.
        Control<QCheckBox>(dialog, 1318)->click();
        auto* up = Control<QPushButton>(dialog, 1319);
        EXPECT_FALSE(up->isEnabled());
        EXPECT_TRUE(Shows(up->grab().toImage(), LoadOutputBitmap(IDB_COLOR_UP_DISABLED, up->palette()).toImage()));

        // A new theme redraws the pictures in its own button colours.
        QPalette dark = dialog.palette();
        // An unusual yellow cannot be mistaken for the earlier text colour, so a picture that was
        // not redrawn fails the comparison.
        dark.setColor(QPalette::ButtonText, QColor(250, 250, 120));
        dialog.setPalette(dark);
        QApplication::processEvents();
        auto* add = Control<QPushButton>(dialog, 1321);
        EXPECT_EQ(add->icon().pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32),
                  LoadOutputBitmap(IDB_COLOR_ADD, dark).toImage().convertToFormat(QImage::Format_ARGB32));
    };
    session.m_execOutputDialog = [&](COutputDialogWidget& dialog) {
        dialog.show();
        QApplication::processEvents();
        check(dialog);
        dialog.reject();
        return false;
    };
    Trigger(32787);
}

TEST_F(OutputDialogWidgetTest, CancelPutsTheOutputSelectionBack)
{
    DrawColoured(10000, RGB(0, 0, 0));
    // A known starting value, different from the one chosen below, makes both the change and its
    // reversal visible.
    session.GetView()->m_nOutputFilter = 0;
    session.m_execOutputDialog = [&](COutputDialogWidget& dialog) {
        dialog.show();
        QApplication::processEvents();
        auto* selection = Control<QComboBox>(dialog, 1217);
        selection->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a user's choice,
        // so it is sent by hand.
        emit selection->activated(1);
        // The choice reaches the view while the dialog is still open, so cancelling has to restore
        // the earlier value, not merely skip storing a new one.
        EXPECT_EQ(session.GetView()->m_nOutputFilter, 1);
        dialog.reject();
        return false;
    };
    Trigger(32787);
    EXPECT_EQ(session.GetView()->m_nOutputFilter, 0);
}

}  // namespace
