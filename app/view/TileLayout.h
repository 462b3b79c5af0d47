// Tile arithmetic of a tiled cut, the page range of a print job and the job's name.
#pragma once

#include <string>

#include "platform/Point.h"

// Where a tile lies on the tiled media and which of its edges meet another tile.
struct tagTileGrid {
    int columns = 1;
    int rows = 1;
    int overlapX = 0;    // micrometres
    int overlapY = 0;    // micrometres
    int tileWidth = 0;   // micrometres, the cutter's printable area
    int tileHeight = 0;  // micrometres
};

// Row and column of a 1-based tile number counted row by row.
struct tagTileCell {
    int row = 0;
    int column = 0;
};
tagTileCell GetTileCell(const tagTileGrid& grid, int tile);

// Offset (micrometres) of the tile's corner on the media. With the origin at
// the lower side the rows count upwards from the lower edge of a page of
// `pageHeight`; otherwise row 0 is the top row.
CPoint GetTileOffset(const tagTileGrid& grid, int tile, bool originLower, int pageHeight);

// Which frame edges of the current tile are marked: only those that meet
// another tile. "Bottom" and "top" are the device's lower and upper lines of
// the tile (y = h-2 and y = 0).
struct tagTileEdges {
    bool left = false;
    bool right = false;
    bool bottom = false;
    bool top = false;
};
tagTileEdges GetTileFrameEdges(const tagTileGrid& grid, int tile, bool originLower);

// The page range of a print job: from and to are each raised to the minimum
// and then lowered to the maximum; step 1 upwards, -1 downwards; the loop
// ends at `end` (0xFFFF stays an open end).
struct tagPageRange {
    unsigned int start = 1;
    unsigned int end = 1;
    int step = 1;
    unsigned int loopEnd = 2;
};
tagPageRange GetPrintPageRange(unsigned int fromPage, unsigned int toPage, unsigned int minPage, unsigned int maxPage);

// The spooler takes job names of at most 31 bytes. The name is cut there, but
// never inside a UTF-8 sequence: a cut sequence makes CUPS refuse the job.
inline constexpr size_t kMaxDocNameBytes = 31;
std::string CutDocumentName(const std::string& title);
