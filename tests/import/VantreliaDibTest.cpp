/*
 * Checks how a picture is mixed with a colour and how the result is stored. Small pictures are
 * built from rows of colours, tinted into a second picture and read back as pixels or raw bytes.
 * The last test reaches the same class through the general picture image interface, which needs
 * UsePictureImages to be called before an image is created. Each test builds its own pictures.
 */
#include <vector>

#include <gtest/gtest.h>

#include "import/VantreliaDib.h"
#include "tests/PictureTestSupport.h"

namespace {

// A 24-bit picture of the rows of colours, top row first.
void MakeRows(CDib& dib, const std::vector<std::vector<COLORREF>>& rows)
{
    // The width is that of the first row, so there must be at least one row and all must be
    // equally long.
    Make24Bit(dib, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
              [&](int x, int y) { return rows[y][x]; });
}

}  // namespace

TEST(VantreliaDib, TintChannelValues)
{
    struct Case {
        const char* name;
        COLORREF colour;
        int percent;
        COLORREF pixel;
        COLORREF expected;
    };
    // The percentage is the picture's share and the colour gets the rest. With white at 30%, the
    // colour gives 255 * 70 / 100 = 178 and a channel of 255 gives 255 * 30 / 100 = 76. Both are
    // cut before adding, so white on white gives 254, not 255.
    const Case cases[] = {
        {"black under 30% white", RGB(255, 255, 255), 30, RGB(0, 0, 0), RGB(178, 178, 178)},
        {"each term rounds down", RGB(255, 255, 255), 30, RGB(255, 10, 3), RGB(178 + 76, 178 + 3, 178 + 0)},
        {"100% copies", RGB(12, 34, 56), 100, RGB(200, 100, 50), RGB(200, 100, 50)},
        {"0% is the colour", RGB(12, 34, 56), 0, RGB(200, 100, 50), RGB(12, 34, 56)},
        {"negative is 0%", RGB(12, 34, 56), -40, RGB(200, 100, 50), RGB(12, 34, 56)},
        {"above 100 is 100%", RGB(12, 34, 56), 250, RGB(200, 100, 50), RGB(200, 100, 50)},
        {"channels kept apart", RGB(255, 0, 0), 50, RGB(0, 0, 255), RGB(127, 0, 127)},
    };
    for (const Case& c : cases) {
        CVantreliaDib source;
        MakeRows(source, {{c.pixel}});
        CVantreliaDib target;
        ASSERT_TRUE(target.Tint(&source, c.colour, c.percent)) << c.name;
        EXPECT_EQ(target.GetPixelColor(0, 0), c.expected) << c.name;
    }
}

TEST(VantreliaDib, TintRowsAreStoredBottomUpAndPaddedToFourBytes)
{
    CVantreliaDib source;
    MakeRows(source, {{RGB(1, 2, 3), RGB(4, 5, 6)}, {RGB(7, 8, 9), RGB(10, 11, 12)}});
    CVantreliaDib target;
    // At 100% the colour has no share, so the bytes are those of the source.
    ASSERT_TRUE(target.Tint(&source, 0, 100));
    EXPECT_EQ(target.CDib::GetWidth(), 2);
    EXPECT_EQ(target.CDib::GetHeight(), 2);
    EXPECT_EQ(target.CDib::GetBitCount(), 24);
    EXPECT_EQ(target.GetStride(), 8u);
    // Two pixels take 6 bytes, padded with zeros to 8. Each pixel is stored blue, green, red.
    const std::vector<BYTE> expected = {9, 8, 7, 12, 11, 10, 0, 0,  // bottom row first
                                        3, 2, 1, 6, 5, 4, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(target.GetBits(), target.GetBits() + 16), expected);
}

TEST(VantreliaDib, TintReadsPalettePicturesAndReplacesAnyDepth)
{
    CVantreliaDib source;
    MakeRows(source, {{RGB(0, 0, 0), RGB(255, 255, 255)}});
    ASSERT_TRUE(source.CDib::ConvertDepth(8));
    // A held 8-bit picture of the same size is not written as 24-bit rows.
    CVantreliaDib target;
    ASSERT_TRUE(target.Copy(source));
    ASSERT_TRUE(target.Tint(&source, RGB(255, 255, 255), 30));
    EXPECT_EQ(target.CDib::GetBitCount(), 24);
    EXPECT_EQ(target.GetPixelColor(0, 0), RGB(178, 178, 178));
    // 178 + 76, the same rounding as for a 24-bit source.
    EXPECT_EQ(target.GetPixelColor(1, 0), RGB(254, 254, 254));
}

TEST(VantreliaDib, TintFailsWithoutAPicture)
{
    CVantreliaDib target;
    EXPECT_FALSE(target.Tint(nullptr, 0, 50));
    CVantreliaDib empty;
    EXPECT_FALSE(target.Tint(&empty, 0, 50));
    // A failed Tint must not leave a blank picture behind.
    EXPECT_TRUE(target.IsEmpty());
}

TEST(VantreliaDib, IsTheImageOfPictureObjects)
{
    UsePictureImages();
    std::unique_ptr<CPictureImage> image = NewPictureImage();
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->HasImage());
    CVantreliaDib source;
    MakeRows(source, {{RGB(10, 20, 30), RGB(40, 50, 60), RGB(70, 80, 90)}});
    ASSERT_TRUE(image->CopyImage(source));
    EXPECT_EQ(image->GetWidth(), 3);
    EXPECT_EQ(image->GetHeight(), 1);
    EXPECT_EQ(image->GetBitCount(), 24);
    std::unique_ptr<CPictureImage> display = NewPictureImage();
    // At 0% the result is the colour alone, whatever the source shows.
    ASSERT_TRUE(display->TintImage(*image, RGB(255, 255, 255), 0, {}));
    // The cast holds only while NewPictureImage creates objects of this class.
    EXPECT_EQ(static_cast<CVantreliaDib*>(display.get())->GetPixelColor(2, 0), RGB(255, 255, 255));
    EXPECT_TRUE(image->ConvertDepth(8));
    EXPECT_EQ(image->GetBitCount(), 8);
}
