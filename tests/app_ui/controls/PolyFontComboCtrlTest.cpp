/*
 * Checks the font combo box against the list it wraps: the rows, widths and selection of the
 * widget have to agree with those of List(). Strings added straight to the list reach the widget
 * through Reload(), and CreateTypeImages() adds the icon column. The drawing tests paint single
 * entries into an image, or grab the closed box, and look for exact icon and text colours.
 * Expected names such as DejaVu Serif must be among the fonts the combo box is filled from.
 */
#include <string>

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "app/ui/controls/FontTypeImages.h"
#include "app/ui/controls/PolyFontComboCtrl.h"
#include "drawing/PolylineFont.h"
#include "platform/FontCatalog.h"
#include "tests/TestFonts.h"

namespace {

// The entry drawn alone on a white image the size of a list row.
QImage PaintEntry(const CPolyFontComboCtrl& combo, int index, bool selected)
{
    // 300 pixels is a free choice of width; the text areas measured in the tests rely on it.
    QImage image(300, combo.List().GetItemHeight(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    combo.PaintItem(painter, index, image.rect(), selected);
    // Painting is finished before the image is handed back, so no painter is still at work on it.
    painter.end();
    return image;
}

// Counts exact matches only, so the blended edge pixels of smoothed text do not count. QRect's
// right and bottom are inside the rectangle, hence the <=. An area reaching past the right or
// bottom of the image is cut off there, but it must not start at a negative position.
int CountColor(const QImage& image, const QRect& area, const QColor& color)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) ++count;
        }
    }
    return count;
}

// The darkest pixel of an area: the full colour of text drawn on a light background.
QColor Darkest(const QImage& image, const QRect& area)
{
    // An empty or wholly white area gives white.
    QColor darkest = Qt::white;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.lightness() < darkest.lightness()) darkest = c;
        }
    }
    return darkest;
}

class PolyFontComboCtrlTest : public CFontTestBase {};

}  // namespace

TEST_F(PolyFontComboCtrlTest, ShowsTheListInItsOrderWithTheDroppedWidth)
{
    CPolyFontComboCtrl combo;
    ASSERT_TRUE(combo.FillFonts(kFillTrueType));
    ASSERT_GT(combo.count(), 0);
    ASSERT_EQ(combo.count(), combo.List().GetCount());
    // Row i of the widget must be row i of the list, since the tests use the indices of one for
    // the other.
    for (int i = 0; i < combo.count(); ++i) EXPECT_EQ(combo.itemText(i).toStdString(), combo.List().GetLBText(i));
    // Vertical faces, whose names start with @, are listed because kFillNoVertical is not given.
    EXPECT_EQ(combo.itemText(0), QStringLiteral("@IPAGothic"));
    EXPECT_EQ(combo.view()->minimumWidth(), combo.List().GetDroppedWidth());
    // Widest name + scroll bar + 10, in the widget's own font.
    EXPECT_GT(combo.List().GetDroppedWidth(), QFontMetrics(combo.font()).horizontalAdvance(QStringLiteral("DejaVu Sans Mono")));
    const int before = combo.List().GetDroppedWidth();
    ASSERT_TRUE(combo.CreateTypeImages());
    // The icons take 14 more pixels, and the drop-down has to widen with the list.
    EXPECT_EQ(combo.view()->minimumWidth(), before + 14);
    EXPECT_EQ(combo.List().GetItemHeight(), QFontMetrics(combo.font()).height() + 2);

    combo.showPopup();
    // The popup may be wider than its minimum, so only the lower limit is checked.
    EXPECT_GE(combo.view()->width(), before + 14);
    combo.hidePopup();
}

TEST_F(PolyFontComboCtrlTest, SelectionFollowsBothWays)
{
    CPolyFontComboCtrl combo;
    ASSERT_TRUE(combo.FillFonts(kFillTrueType | kFillNoVertical));
    const int arial = combo.SelectFont("Arial", kFontTrueType);
    ASSERT_GE(arial, 0);
    // Selecting through the list's rules moves the widget's current entry too; the next steps go
    // the other way, from widget to list.
    EXPECT_EQ(combo.currentIndex(), arial);
    // The user picks another entry.
    const int serif = combo.findText(QStringLiteral("DejaVu Serif"));
    ASSERT_GE(serif, 0);
    combo.setCurrentIndex(serif);
    EXPECT_EQ(combo.List().GetCurSel(), serif);
    // An index of -1 asks for the current selection.
    const LOGFONT* lf = combo.List().GetLogFont(-1);
    ASSERT_NE(lf, nullptr);
    EXPECT_STREQ(lf->lfFaceName, "DejaVu Serif");
    // A name that is not found clears the selection instead of leaving the old entry current.
    EXPECT_EQ(combo.SelectFont("No Such Face", kFontTrueType), -1);
    EXPECT_EQ(combo.currentIndex(), -1);
}

TEST_F(PolyFontComboCtrlTest, EntriesAreDrawnWithTheIconOfTheirKindAndGreyText)
{
    CPolyFontComboCtrl combo;
    // Only one entry comes from the fonts here, so with the two added below there are three, and
    // row i is expected to show icon i: 0 for TrueType, 1 for kind 2, 2 for kind 4.
    ASSERT_TRUE(combo.FillFonts(kFillTrueType | kFillOnlyVertical));
    combo.List().AddString("Own Outline", 2);
    combo.List().AddString("Own Curves", 4 | kItemGrey);
    combo.Reload();
    ASSERT_TRUE(combo.CreateTypeImages());
    ASSERT_EQ(combo.count(), 3);
    const int h = combo.List().GetItemHeight();
    const QRect iconArea(0, 0, 14, 14);
    // The icon column is as wide as the row is high, and the text area starts two pixels after it.
    const QRect textArea(h + 2, 0, 300 - h - 2, h);
    const QColor text = combo.palette().color(QPalette::Active, QPalette::Text);
    const QColor grey = combo.palette().color(QPalette::Disabled, QPalette::Text);
    // If the theme gave both the same colour, the grey checks would prove nothing.
    ASSERT_NE(text, grey);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QImage image = PaintEntry(combo, i, false);
        for (int icon = 0; icon < 3; ++icon) {
            const int pixels = CountColor(image, iconArea, FontTypeImageColor(icon));
            if (icon == i) EXPECT_GT(pixels, 0);
            else EXPECT_EQ(pixels, 0);
        }
        // Text starts after the icon column, in grey for the grey entry.
        EXPECT_EQ(Darkest(image, textArea), i == 2 ? grey : text);
    }
    // Selected: the highlight behind the text.
    const QImage selected = PaintEntry(combo, 0, true);
    EXPECT_GT(CountColor(selected, textArea, combo.palette().color(QPalette::Active, QPalette::Highlight)), 0);
    // Disabled: grey text on the background as it was.
    combo.setEnabled(false);
    // Entry 0 is not a grey entry, so its grey can only come from the disabled widget.
    const QImage disabled = PaintEntry(combo, 0, false);
    EXPECT_EQ(Darkest(disabled, textArea), grey);
}

TEST_F(PolyFontComboCtrlTest, SelectionFieldIsDrawnLikeTheList)
{
    CPolyFontComboCtrl combo;
    combo.resize(260, 28);
    ASSERT_TRUE(combo.FillFonts(kFillTrueType));
    combo.List().AddString("Own Outline", 2);
    combo.Reload();
    ASSERT_TRUE(combo.CreateTypeImages());
    ASSERT_GE(combo.SelectFont("Own Outline", 0x00840000u), 0);
    const QImage shot = combo.grab().toImage();
    // The whole widget is searched, because the style decides where in it the selected entry is
    // drawn.
    EXPECT_GT(CountColor(shot, shot.rect(), FontTypeImageColor(1)), 0);
    EXPECT_EQ(CountColor(shot, shot.rect(), FontTypeImageColor(0)), 0);
}
