/*
 * Drives the colour chooser popup and the colour button that opens it, comparing cell rectangles,
 * dialog results and single pixels of grabbed images. The chooser tests mostly call the dialog's
 * set-up directly and show it without a modal loop, then send it mouse events. Where the code
 * under test blocks in its own loop, a zero-delay timer is armed beforehand and does the user's
 * part from inside that loop. The button tests read the swatch from the picture and follow a
 * chosen or cancelled colour back into the button.
 */
#include <functional>

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include "app/ui/controls/ChooseColorDlg.h"
#include "app/ui/controls/ColorButton.h"
#include "platform/qt/PainterDC.h"

namespace {

// Delivers the event at once, so its effect can be checked on the next line. The position is
// relative to the given widget. The held buttons include the button only for a press: by the time
// of a release it is no longer down.
void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Integer halves are enough here: cell 1 at (1, 1, 24, 24) gives (12, 12), well inside its frames.
QPoint Middle(const CRect& r) { return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

// A chooser with the button's sixteen colours, laid out as it opens.
struct Chooser {
    Chooser()
    {
        dialog.SetPalette(std::vector<COLORREF>(std::begin(CColorButton::kPalette), std::end(CColorButton::kPalette)));
    }
    // The colour goes in before OnInitDialog(), which picks the hot cell from it. show() does not
    // block, so the test goes on with the window up, and the same chooser can be opened again with
    // another colour.
    void Open(COLORREF color)
    {
        dialog.SetCurrentColor(nullptr, color);
        dialog.OnInitDialog();
        dialog.show();
    }
    CChooseColorDlg dialog;
};

// Runs `step` once the modal loop that follows has started.
void WhenModal(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

}  // namespace

// The palette is four by four with a step of 24, so cell n has its left edge at 1 + 24 * ((n - 1)
// % 4) and its top at 1 + 24 * ((n - 1) / 4). Cell 6 is column 1, row 1, hence (25, 25). Cell 0 is
// the custom cell, beside the button below the palette, which makes seventeen.
TEST(ChooseColorDlgTest, LaysOutSeventeenCells)
{
    Chooser c;
    c.Open(RGB(0, 0, 0));
    const CChooseColorDlg& d = c.dialog;
    ASSERT_EQ(d.m_cells.size(), 17u);
    EXPECT_EQ(d.m_cells[1].rect, CRect(1, 1, 24, 24));
    EXPECT_EQ(d.m_cells[6].rect, CRect(25, 25, 48, 48));
    EXPECT_EQ(d.m_cells[16].rect, CRect(73, 73, 96, 96));
    EXPECT_EQ(d.m_rcPalette, CRect(0, 0, 97, 97));
    // The dialog's children carry their control id, written as a number, as their object name.
    const auto* other = d.findChild<QPushButton*>(QString::number(CChooseColorDlg::kOtherId));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->geometry(), QRect(0, 102, 72, 24));
    EXPECT_EQ(other->text(), QStringLiteral("&Other..."));
    EXPECT_EQ(d.m_cells[0].rect, CRect(73, 103, 96, 126));
    EXPECT_EQ(d.size(), QSize(97, 127));
    EXPECT_EQ(d.findChild<QWidget*>(QString::number(CChooseColorDlg::kSeparatorId))->geometry(), QRect(1, 98, 95, 2));
}

TEST(ChooseColorDlgTest, OpensWithThePaletteCellRaisedOrTheCustomCell)
{
    Chooser c;
    const QPalette& pal = c.dialog.palette();
    struct Case {
        COLORREF color;
        int hot;
        int custom;
    };
    // Red is the fifth palette colour, so cell 5 is hot and the custom cell stays hidden. The
    // second colour is not in the palette, so cell 0 is hot and shown.
    for (const Case& k : {Case{RGB(255, 0, 0), 5, 0}, Case{RGB(12, 34, 56), 0, 1}}) {
        c.Open(k.color);
        EXPECT_EQ(c.dialog.m_nHotCell, k.hot);
        EXPECT_EQ(c.dialog.m_bCustomShown, k.custom);
        const QImage image = c.dialog.grab().toImage();
        const CRect hot = c.dialog.m_cells[k.hot].rect;
        // Raised: highlight at the top left, shadow at the bottom right, the colour one pixel in.
        EXPECT_EQ(image.pixel(hot.left, hot.top), pal.color(QPalette::Light).rgb());
        // The right and bottom of a CRect lie just outside it, so the last pixel is one less.
        EXPECT_EQ(image.pixel(hot.right - 1, hot.bottom - 1), pal.color(QPalette::Dark).rgb());
        EXPECT_EQ(image.pixelColor(hot.left + 1, hot.top + 1), PainterDC::ToQColor(k.color));
        // Every other cell is a sunken well: two frames, then its colour.
        const CRect well = c.dialog.m_cells[k.hot == 1 ? 2 : 1].rect;
        EXPECT_EQ(image.pixel(well.left, well.top), pal.color(QPalette::Dark).rgb());
        EXPECT_EQ(image.pixel(well.left + 1, well.top + 1), pal.color(QPalette::Shadow).rgb());
        EXPECT_EQ(image.pixelColor(well.left + 2, well.top + 2), QColor(255, 255, 255));
        // The custom cell is only painted when the colour is not in the palette.
        const QColor custom = image.pixelColor(Middle(c.dialog.m_cells[0].rect));
        // Checks both directions: the middle of cell 0 must have the colour when the custom cell
        // is shown, and must not have it otherwise.
        EXPECT_EQ(custom == PainterDC::ToQColor(k.color), k.custom == 1);
        c.dialog.hide();
    }
}

// What counts is where the button is released. Inside the palette the last hot cell is taken, even
// from a gap between cells; outside it the dialog is cancelled although a cell is still hot. Point
// (60, 40) lies in column 2, row 1, which is cell 7.
TEST(ChooseColorDlgTest, ReleaseEndsWithTheLastHotCellOrCancels)
{
    struct Case {
        const char* name;
        std::vector<QPoint> moves;
        QPoint release;
        int result;
        int hot;
    };
    const std::vector<Case> cases = {
        // Between cells 1 and 2 (x = 24 belongs to neither): cell 1 was the last hot one.
        {"gap", {QPoint(10, 10), QPoint(24, 10)}, QPoint(24, 10), QDialog::Accepted, 1},
        {"cell", {QPoint(60, 40)}, QPoint(60, 40), QDialog::Accepted, 7},
        {"outside", {QPoint(10, 10)}, QPoint(150, 40), QDialog::Rejected, 1},
    };
    for (const Case& k : cases) {
        Chooser c;
        c.Open(RGB(0, 0, 0));
        for (const QPoint& p : k.moves) SendMouse(&c.dialog, QEvent::MouseMove, p);
        SendMouse(&c.dialog, QEvent::MouseButtonPress, k.release, Qt::LeftButton);
        // A press alone must not end the dialog; only the release does.
        EXPECT_TRUE(c.dialog.isVisible()) << k.name;
        SendMouse(&c.dialog, QEvent::MouseButtonRelease, k.release, Qt::LeftButton);
        EXPECT_FALSE(c.dialog.isVisible()) << k.name;
        EXPECT_EQ(c.dialog.result(), k.result) << k.name;
        EXPECT_EQ(c.dialog.m_nHotCell, k.hot) << k.name;
    }
}

TEST(ChooseColorDlgTest, ReleaseOnThePaletteWithNoHotCellCancels)
{
    Chooser c;
    c.Open(RGB(0, 0, 0));
    auto* other = c.dialog.findChild<QPushButton*>(QString::number(CChooseColorDlg::kOtherId));
    // Over "&Other..." the hot cell is cleared; the border of the palette sets none.
    SendMouse(other, QEvent::MouseMove, QPoint(5, 5));
    // The point was relative to the button, so the move reached the button itself and still
    // cleared the dialog's hot cell.
    EXPECT_EQ(c.dialog.m_nHotCell, -1);
    SendMouse(&c.dialog, QEvent::MouseMove, QPoint(0, 50));
    EXPECT_EQ(c.dialog.m_nHotCell, -1);
    EXPECT_EQ(c.dialog.m_nHotCell, -1);
    EXPECT_TRUE(c.dialog.isVisible());
    // x = 0 is inside the palette rectangle but left of the first column, which starts at 1. With
    // no hot cell there is nothing to choose, so this release cancels.
    SendMouse(&c.dialog, QEvent::MouseButtonRelease, QPoint(0, 50), Qt::LeftButton);
    EXPECT_EQ(c.dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(c.dialog.isVisible());
}

TEST(ChooseColorDlgTest, OpensBelowTheAnchorOrAboveItNearTheBottom)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    Chooser c;
    c.dialog.SetAnchorRect(CRect(100, 100, 180, 124));
    c.dialog.OnInitDialog();
    EXPECT_EQ(c.dialog.pos(), QPoint(100, 124));

    // Top plus height is the first row below the area; QRect::bottom() would be one less.
    const int bottom = area.top() + area.height();
    c.dialog.SetAnchorRect(CRect(100, bottom - 40, 180, bottom - 16));
    c.dialog.OnInitDialog();
    // Below the anchor the popup would end at bottom - 16 + 127, past the area, so it goes above:
    // the anchor's top less the popup's height of 127.
    EXPECT_EQ(c.dialog.pos(), QPoint(100, bottom - 40 - 127));

    // Near the right edge it moves left, never past the left edge.
    const CPoint right = CChooseColorDlg::PlacePopup(CRect(780, 10, 800, 30), CSize(97, 127), CRect(0, 0, 800, 600));
    // 780 + 97 would pass the right edge at 800, so x becomes 800 - 97 = 703.
    EXPECT_EQ(right, CPoint(703, 30));
    // Here the area is narrower than the popup: 50 - 97 is negative, so x is held at 0.
    const CPoint narrow = CChooseColorDlg::PlacePopup(CRect(30, 10, 60, 30), CSize(97, 127), CRect(0, 0, 50, 600));
    EXPECT_EQ(narrow.x, 0);
}

TEST(ChooseColorDlgTest, OtherTakesTheStandardDialogsColour)
{
    for (bool ok : {true, false}) {
        QWidget owner;
        CChooseColorDlg dialog(&owner);
        dialog.SetPalette({RGB(255, 255, 255), RGB(0, 0, 0)});
        dialog.SetCurrentColor(nullptr, RGB(0, 0, 0));
        // Two steps are nested because two loops are: the outer step runs in the chooser's loop,
        // the inner one in the loop of the standard dialog that the press opens. Each is armed
        // before the call that starts its loop, as nothing after that call runs until the loop
        // ends.
        WhenModal([&dialog, ok] {
            auto* other = dialog.findChild<QPushButton*>(QString::number(CChooseColorDlg::kOtherId));
            WhenModal([ok] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* colors = qobject_cast<QColorDialog*>(w);
                    if (colors == nullptr || !colors->isVisible()) continue;
                    EXPECT_EQ(colors->currentColor(), QColor(0, 0, 0));
                    colors->setCurrentColor(QColor(10, 20, 30));
                    if (ok)
                        colors->accept();
                    else
                        colors->reject();
                }
            });
            SendMouse(other, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
        });
        const int result = dialog.DoModal();
        EXPECT_EQ(result, ok ? QDialog::Accepted : QDialog::Rejected);
        if (ok) {
            // A colour from the standard dialog goes to the custom cell, which is cell 0.
            EXPECT_EQ(dialog.m_nHotCell, 0);
            EXPECT_EQ(dialog.GetChosenColor(), RGB(10, 20, 30));
        }
    }
}

TEST(ColorButtonTest, SwatchShowsTheColourButNotMixed)
{
    CColorButton button;
    // The points below are worked out for this size; y = 12 is half the height.
    button.resize(60, 24);
    // Inside the swatch: content shrunk by 3, one pixel in, left of the separator.
    const QPoint inside(20, 12);
    button.m_crColor = RGB(0, 0, 255);
    EXPECT_EQ(button.grab().toImage().pixelColor(inside), QColor(0, 0, 255));
    // The swatch's outline (one pixel in from the shrunk content) is drawn with the arrow's pen.
    const QPoint outline(4, 12);
    const QRgb pen = button.palette().color(QPalette::Active, QPalette::ButtonText).rgb();
    EXPECT_EQ(button.grab().toImage().pixel(outline), pen);
    // kNoColor stands for a mixed selection: neither the colour nor the swatch's outline is drawn.
    button.m_crColor = CColorButton::kNoColor;
    const QImage mixed = button.grab().toImage();
    EXPECT_NE(mixed.pixelColor(inside), QColor(0, 0, 255));
    EXPECT_NE(mixed.pixel(outline), pen);
    // Disabled: no swatch unless the flag asks for one.
    button.m_crColor = RGB(0, 0, 255);
    button.setEnabled(false);
    EXPECT_NE(button.grab().toImage().pixelColor(inside), QColor(0, 0, 255));
    button.m_bShowDisabledSwatch = TRUE;
    EXPECT_EQ(button.grab().toImage().pixelColor(inside), QColor(0, 0, 255));
}

TEST(ColorButtonTest, ChoosingGivesAMixedButtonAColour)
{
    QWidget window;
    auto* button = new CColorButton(&window);
    button->setGeometry(10, 10, 60, 24);
    window.show();
    button->m_crColor = CColorButton::kNoColor;
    // The button hands out the same popup for both rounds, so one reference serves both steps.
    CChooseColorDlg& popup = button->GetPopup();
    WhenModal([&popup] {
        EXPECT_EQ(popup.m_bCustomShown, 1);
        // The rectangle is read inside the step, when the popup is open and its cells are laid
        // out.
        const QPoint cell = Middle(popup.m_cells[13].rect);
        // The move is what makes the cell hot; the release then takes the hot cell.
        SendMouse(&popup, QEvent::MouseMove, cell);
        SendMouse(&popup, QEvent::MouseButtonPress, cell, Qt::LeftButton);
        SendMouse(&popup, QEvent::MouseButtonRelease, cell, Qt::LeftButton);
    });
    EXPECT_TRUE(button->ChooseColor());
    EXPECT_EQ(button->m_crColor, RGB(0, 0, 255));
    // Opened under the button.
    EXPECT_EQ(popup.pos(), button->mapToGlobal(QPoint(0, button->height())));
    EXPECT_EQ(button->grab().toImage().pixelColor(QPoint(20, 12)), QColor(0, 0, 255));

    // Cancelled: the colour stays.
    WhenModal([&popup] { SendMouse(&popup, QEvent::MouseButtonRelease, QPoint(150, 40), Qt::LeftButton); });
    EXPECT_FALSE(button->ChooseColor());
    EXPECT_EQ(button->m_crColor, RGB(0, 0, 255));
}
