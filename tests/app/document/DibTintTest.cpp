/*
 * Checks how CDibTint mixes a picture with one colour, how it lays out the resulting bytes, and
 * when it refuses. CPixels supplies small pictures written out in the tests, which Tint reads
 * through the CDibPixelSource interface; the results are then read back from the target.
 */
#include <vector>

#include <gtest/gtest.h>

#include "app/document/DibTint.h"

namespace {

// A picture given as rows of colours, top row first.
class CPixels : public CDibPixelSource {
public:
    std::vector<std::vector<COLORREF>> rows;
    bool image = true;

    BOOL HasImage() const override { return image ? TRUE : FALSE; }
    // The first row sets the width for all, so rows must be equally long. With no rows the picture
    // is 0 x 0.
    int GetWidth() const override { return rows.empty() ? 0 : static_cast<int>(rows[0].size()); }
    int GetHeight() const override { return static_cast<int>(rows.size()); }
    COLORREF GetPixelColor(int x, int y) const override { return rows[y][x]; }
};

}  // namespace

TEST(DibTint, ChannelValues)
{
    struct Case {
        const char* name;
        COLORREF colour;
        int percent;
        COLORREF pixel;
        COLORREF expected;
    };
    // The colour weighs 100 - percent and the pixel percent, each divided by 100 and rounded down
    // before adding. In the second case 255 * 70 / 100 gives 178 and the pixel's 3 * 30 / 100
    // gives 0, so blue is 178; adding before dividing would give 179.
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
        CPixels source;
        source.rows = {{c.pixel}};
        CDibTint target;
        ASSERT_TRUE(target.Tint(&source, c.colour, c.percent)) << c.name;
        EXPECT_EQ(target.GetPixel(0, 0), c.expected) << c.name;
    }
}

TEST(DibTint, RowsAreStoredBottomUpAndPaddedToFourBytes)
{
    CPixels source;
    source.rows = {{RGB(1, 2, 3), RGB(4, 5, 6)}, {RGB(7, 8, 9), RGB(10, 11, 12)}};
    CDibTint target;
    // At 100 percent the colour adds nothing, so the stored bytes are the source's own channels.
    ASSERT_TRUE(target.Tint(&source, 0, 100));
    EXPECT_EQ(target.m_nWidth, 2);
    EXPECT_EQ(target.m_nHeight, 2);
    // Two pixels of 3 bytes make 6, rounded up to 8.
    EXPECT_EQ(target.GetStride(), 8u);
    // Each pixel is stored blue, green, red: RGB(7, 8, 9) becomes 9, 8, 7.
    const std::vector<BYTE> expected = {9, 8, 7, 12, 11, 10, 0, 0,  // bottom row first
                                        3, 2, 1, 6, 5, 4, 0, 0};
    EXPECT_EQ(target.m_bits, expected);
}

TEST(DibTint, FailsWithoutAPicture)
{
    CDibTint target;
    EXPECT_FALSE(target.Tint(nullptr, 0, 50));
    CPixels noImage;
    // Has a pixel, so only the image flag can cause the refusal.
    noImage.rows = {{0}};
    noImage.image = false;
    EXPECT_FALSE(target.Tint(&noImage, 0, 50));
    // Claims to have an image, but its size is 0 x 0.
    CPixels empty;
    EXPECT_FALSE(target.Tint(&empty, 0, 50));
    EXPECT_TRUE(target.m_bits.empty());
}
