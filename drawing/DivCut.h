#pragma once

#include "platform/Point.h"

class CArchive;

// The tiling record of a document: how many sheets across and down a design
// is split over, and how much neighbouring tiles overlap (micrometres).
class CDivCut {
public:
    // A new document cuts on one sheet with 5 mm overlaps ready.
    CDivCut();
    virtual ~CDivCut() = default;
    CDivCut(const CDivCut&) = default;
    CDivCut& operator=(const CDivCut&) = default;

    // 16 bytes: int32 columns, rows, overlap x, overlap y. A short read
    // throws end of file. Counts read from a file are kept within 1 ... 8,
    // the most the tiling offers, so that later tile loops stay finite.
    void Serialize(CArchive& ar);

    // The most columns or rows a design is split into.
    static constexpr int kMaxTiles = 8;

    CPoint m_ptTiles;
    CPoint m_ptOverlap;
};
