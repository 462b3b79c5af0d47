// The kerning pairs of a font file's 'kern' table.
#pragma once

#include <cstddef>
#include <vector>

#include "Types.h"

// One pair of glyph indices with its amount in design units.
struct tagKernEntry {
    WORD left;
    WORD right;
    short value;
};

// The pairs of the first horizontal format-0 subtable of a 'kern' table
// (version 0, the form the glyph-outline calls read). Font files are outside
// input: a subtable whose pair count runs past the table's end, or a table
// cut short, gives no pairs.
std::vector<tagKernEntry> ParseKernTable(const BYTE* data, std::size_t size);
