/*
 * Checks the arithmetic for printing a sheet as overlapping tiles: finding a tile's cell, its
 * offset and the edges it shares with neighbours, plus page ranges and the shortening of document
 * names. The tile tests share Grid, and each runs a table of cases whose failure message names the
 * inputs. Tile numbers start at 1, and the lower flag reverses the direction in which rows are
 * measured.
 */
#include "app/view/TileLayout.h"

#include <gtest/gtest.h>

namespace {

// The two overlaps and the two tile sides all differ, so a mix-up of x and y changes the result.
tagTileGrid Grid(int columns, int rows)
{
    tagTileGrid grid;
    grid.columns = columns;
    grid.rows = rows;
    grid.overlapX = 1000;
    grid.overlapY = 2000;
    grid.tileWidth = 200000;
    grid.tileHeight = 300000;
    return grid;
}

TEST(TileLayoutTest, TilesCountRowByRow)
{
    const tagTileGrid grid = Grid(2, 3);
    // The cell follows from the number less one: tile 5 in 2 columns gives row 4 / 2 = 2 and
    // column 4 % 2 = 0.
    struct Case {
        int tile, row, column;
    } cases[] = {{1, 0, 0}, {2, 0, 1}, {3, 1, 0}, {5, 2, 0}, {6, 2, 1}};
    for (const Case& c : cases) {
        const tagTileCell cell = GetTileCell(grid, c.tile);
        EXPECT_EQ(cell.row, c.row) << c.tile;
        EXPECT_EQ(cell.column, c.column) << c.tile;
    }
}

TEST(TileLayoutTest, OffsetsCountRowsDownwardsOrFromTheLowerEdge)
{
    const tagTileGrid grid = Grid(2, 3);
    const int step = grid.tileHeight - grid.overlapY;
    // Three tiles less the two overlaps between them: 900000 - 4000 = 896000.
    const int pageHeight = 3 * grid.tileHeight - 2 * grid.overlapY;
    struct Case {
        int tile;
        bool lower;
        int x, y;
    } cases[] = {
        {1, false, 0, 0},
        {2, false, grid.tileWidth - grid.overlapX, 0},
        {5, false, 0, 2 * step},
        {5, true, 0, 0},
        {1, true, 0, 2 * step},
        {4, true, grid.tileWidth - grid.overlapX, step},
    };
    for (const Case& c : cases) {
        const CPoint offset = GetTileOffset(grid, c.tile, c.lower, pageHeight);
        EXPECT_EQ(offset.x, c.x) << c.tile << " lower " << c.lower;
        EXPECT_EQ(offset.y, c.y) << c.tile << " lower " << c.lower;
    }
}

TEST(TileLayoutTest, FrameEdgesMarkOnlyNeighbours)
{
    struct Case {
        int columns, rows, tile;
        bool lower;
        bool left, right, bottom, top;
    } cases[] = {
        {3, 3, 5, false, true, true, true, true},
        {3, 3, 5, true, true, true, true, true},
        {1, 2, 1, false, false, false, true, false},
        {1, 2, 1, true, false, false, false, true},
        {1, 2, 2, false, false, false, false, true},
        {3, 1, 1, false, false, true, false, false},
        {1, 1, 1, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        const tagTileEdges edges = GetTileFrameEdges(Grid(c.columns, c.rows), c.tile, c.lower);
        EXPECT_EQ(edges.left, c.left) << c.columns << "x" << c.rows << " tile " << c.tile;
        EXPECT_EQ(edges.right, c.right) << c.columns << "x" << c.rows << " tile " << c.tile;
        EXPECT_EQ(edges.bottom, c.bottom) << c.columns << "x" << c.rows << " tile " << c.tile;
        EXPECT_EQ(edges.top, c.top) << c.columns << "x" << c.rows << " tile " << c.tile;
    }
}

TEST(TileLayoutTest, PageRangesGoUpOrDownWithinTheLimits)
{
    struct Case {
        unsigned int from, to, min, max;
        unsigned int start, end;
        int step;
        // The first value past the range in the direction of travel, so a loop can step from start
        // until it meets it.
        unsigned int loopEnd;
    } cases[] = {
        {1, 3, 1, 3, 1, 3, 1, 4},
        {3, 1, 1, 3, 3, 1, -1, 0},
        {0, 9, 1, 4, 1, 4, 1, 5},
        {9, 0, 2, 4, 4, 2, -1, 1},
        {4, 4, 4, 4, 4, 4, 1, 5},
        {1, 0xFFFF, 1, 0xFFFF, 1, 0xFFFF, 1, 0xFFFF},
    };
    for (const Case& c : cases) {
        const tagPageRange range = GetPrintPageRange(c.from, c.to, c.min, c.max);
        EXPECT_EQ(range.start, c.start) << c.from << "-" << c.to;
        EXPECT_EQ(range.end, c.end) << c.from << "-" << c.to;
        EXPECT_EQ(range.step, c.step) << c.from << "-" << c.to;
        EXPECT_EQ(range.loopEnd, c.loopEnd) << c.from << "-" << c.to;
    }
}

// The limit counts bytes, not characters, and a UTF-8 character that does not fit completely is
// dropped, so a result can be shorter than 31 bytes.
TEST(TileLayoutTest, DocumentNamesAreCutToThirtyOneBytesOnACharacterBoundary)
{
    EXPECT_EQ(CutDocumentName("short.vtd"), "short.vtd");
    const std::string forty(40, 'a');
    EXPECT_EQ(CutDocumentName(forty), std::string(31, 'a'));
    // 30 ASCII bytes and a two-byte character that would straddle the cut.
    const std::string straddle = std::string(30, 'b') + "\xC3\xA9" + "tail";
    // The two-byte character takes bytes 31 and 32, so the cut moves back to 30.
    EXPECT_EQ(CutDocumentName(straddle), std::string(30, 'b'));
    // Three-byte characters: 10 of them fill 30 bytes, the 11th is left out.
    std::string wide;
    for (int i = 0; i < 12; ++i) wide += "\xE5\x88\x87";
    EXPECT_EQ(CutDocumentName(wide).size(), 30u);
    EXPECT_EQ(CutDocumentName(""), "");
}

}  // namespace
