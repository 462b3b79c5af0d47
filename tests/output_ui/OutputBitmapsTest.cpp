// The output dialogs' button pictures: one for each id, pointing the right way, in the palette's colours.
#include "output/ui/OutputBitmaps.h"

#include <QApplication>
#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <vector>

#include "tests/QtTestEnvironment.h"

namespace {

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment("output_ui_tests"));

const std::vector<int> kIds = {IDB_OUTPUT_FIT,      IDB_OUTPUT_ZOOM,       IDB_COLOR_ADD_ALL,
                               IDB_COLOR_ADD,       IDB_COLOR_REMOVE_ALL,  IDB_COLOR_REMOVE,
                               IDB_COLOR_UP,        IDB_COLOR_DOWN,        IDB_COLOR_UP_DISABLED,
                               IDB_COLOR_DOWN_DISABLED};

QImage Picture(int id, const QPalette& palette = QApplication::palette())
{
    return LoadOutputBitmap(id, palette).toImage().convertToFormat(QImage::Format_ARGB32);
}

int Count(const QImage& image, const QColor& color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color) ++n;
    return n;
}

// How many drawn pixels each column (or row) of the picture holds.
std::vector<int> Profile(const QImage& image, bool columns)
{
    std::vector<int> counts(columns ? image.width() : image.height(), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) ++counts[columns ? x : y];
    return counts;
}

TEST(OutputBitmapsTest, EveryIdHasItsOwnPicture)
{
    std::vector<QImage> seen;
    for (int id : kIds) {
        SCOPED_TRACE(id);
        const QImage picture = Picture(id);
        ASSERT_FALSE(picture.isNull());
        const int side = id == IDB_OUTPUT_FIT || id == IDB_OUTPUT_ZOOM ? 20 : 16;
        EXPECT_EQ(picture.size(), QSize(side, side));
        // The button face shows through around the drawing.
        EXPECT_EQ(qAlpha(picture.pixel(0, picture.height() / 2 - 5)), 0);
        int drawn = 0;
        for (int c : Profile(picture, true)) drawn += c;
        EXPECT_GE(drawn, 15);
        for (const QImage& other : seen) EXPECT_NE(picture, other);
        seen.push_back(picture);
    }
}

TEST(OutputBitmapsTest, UnknownIdsHaveNoPicture)
{
    for (int id : {0, -1, 312, 315, 1305, 1313, 1321}) EXPECT_TRUE(LoadOutputBitmap(id, QApplication::palette()).isNull()) << id;
}

// The arrows point the way the buttons move colours: a triangle's base is its tallest
// column (or widest row), its tip the shortest.
TEST(OutputBitmapsTest, ArrowsPointTheWayTheButtonsMove)
{
    struct Case {
        int id;
        bool horizontal;
        bool baseFirst;  // the base comes before the tip from the left (or the top)
    };
    const Case cases[] = {
        {IDB_COLOR_ADD, true, true},          {IDB_COLOR_ADD_ALL, true, true},
        {IDB_COLOR_REMOVE, true, false},      {IDB_COLOR_REMOVE_ALL, true, false},
        {IDB_COLOR_UP, false, false},         {IDB_COLOR_DOWN, false, true},
        {IDB_COLOR_UP_DISABLED, false, false}, {IDB_COLOR_DOWN_DISABLED, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::vector<int> profile = Profile(Picture(c.id), c.horizontal);
        std::erase(profile, 0);
        ASSERT_GE(profile.size(), 4u);
        if (c.baseFirst)
            EXPECT_GT(profile.front(), profile.back());
        else
            EXPECT_LT(profile.front(), profile.back());
    }
}

// The greys and white of the pictures are the palette's button colours, so a dark theme gets
// light arrows on its dark buttons.
TEST(OutputBitmapsTest, PicturesTakeThePalettesButtonColours)
{
    QPalette palette;
    const QColor ink(200, 0, 0), shadow(0, 150, 0), mid(0, 90, 90), light(0, 0, 220);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Dark, shadow);
    palette.setColor(QPalette::Mid, mid);
    palette.setColor(QPalette::Light, light);

    for (int id : {IDB_COLOR_ADD, IDB_COLOR_ADD_ALL, IDB_COLOR_REMOVE, IDB_COLOR_REMOVE_ALL, IDB_COLOR_UP, IDB_COLOR_DOWN}) {
        const QImage picture = Picture(id, palette);
        EXPECT_GT(Count(picture, ink), 10) << id;
        EXPECT_EQ(Count(picture, Qt::black), 0) << id;
    }
    for (int id : {IDB_COLOR_UP_DISABLED, IDB_COLOR_DOWN_DISABLED}) {
        const QImage picture = Picture(id, palette);
        EXPECT_EQ(Count(picture, ink), 0) << id;
        EXPECT_GT(Count(picture, shadow), 10) << id;
        EXPECT_GT(Count(picture, light), 0) << id;
    }
    for (int id : {IDB_OUTPUT_FIT, IDB_OUTPUT_ZOOM}) {
        const QImage picture = Picture(id, palette);
        EXPECT_GT(Count(picture, ink), 5) << id;
        EXPECT_GT(Count(picture, light), 10) << id;  // the page or the lens
        EXPECT_GT(Count(picture, shadow), 2) << id;
        EXPECT_EQ(Count(picture, Qt::white), 0) << id;
    }
}

}  // namespace
