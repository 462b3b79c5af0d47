#include "app/view/TileLayout.h"

#include <algorithm>

tagTileCell GetTileCell(const tagTileGrid& grid, int tile)
{
    const int columns = std::max(grid.columns, 1);
    const int n = std::max(tile, 1) - 1;
    return tagTileCell{n / columns, n % columns};
}

CPoint GetTileOffset(const tagTileGrid& grid, int tile, bool originLower, int pageHeight)
{
    const tagTileCell cell = GetTileCell(grid, tile);
    const int x = cell.column * (grid.tileWidth - grid.overlapX);
    const int y = originLower ? pageHeight - (cell.row + 1) * grid.tileHeight + cell.row * grid.overlapY
                              : cell.row * (grid.tileHeight - grid.overlapY);
    return CPoint(x, y);
}

tagTileEdges GetTileFrameEdges(const tagTileGrid& grid, int tile, bool originLower)
{
    const tagTileCell cell = GetTileCell(grid, tile);
    tagTileEdges edges;
    edges.left = cell.column > 0;
    edges.right = cell.column < grid.columns - 1;
    const bool rowAbove = cell.row > 0;             // a row with a lower number
    const bool rowBelow = cell.row < grid.rows - 1;  // a row with a higher number
    // Rows count downwards on the device normally, upwards from the lower
    // edge when the cut starts there.
    edges.bottom = originLower ? rowAbove : rowBelow;
    edges.top = originLower ? rowBelow : rowAbove;
    return edges;
}

tagPageRange GetPrintPageRange(unsigned int fromPage, unsigned int toPage, unsigned int minPage, unsigned int maxPage)
{
    tagPageRange range;
    range.start = std::min(std::max(fromPage, minPage), maxPage);
    range.end = std::min(std::max(toPage, minPage), maxPage);
    range.step = range.end >= range.start ? 1 : -1;
    range.loopEnd = range.end == 0xFFFF ? 0xFFFF : static_cast<unsigned int>(static_cast<int>(range.end) + range.step);
    return range;
}

std::string CutDocumentName(const std::string& title)
{
    if (title.size() <= kMaxDocNameBytes) return title;
    size_t cut = kMaxDocNameBytes;
    // Step back over continuation bytes to the start of the sequence that
    // would be cut, and leave it out whole.
    while (cut > 0 && (static_cast<unsigned char>(title[cut]) & 0xC0) == 0x80) --cut;
    return title.substr(0, cut);
}
