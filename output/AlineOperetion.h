// The copy layout: where copies of the objects go on the material.
#pragma once

#include <vector>

#include "output/OutputOperation.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

// Computes the origins of copies of an object box laid out in columns and
// rows on the media. Rectangle A gives the first origin (left, bottom), B
// the room (its width and height), C margins to keep free. One process-wide
// instance.
class CAlineOperetion : public COutputOperation {
public:
    CAlineOperetion() = default;
    ~CAlineOperetion() override = default;

    // Empties the origins and the three rectangles.
    virtual void Reset();
    // Lays out `count` copies of the box (left, top, right, bottom) with
    // `gap` between them, column after column with order 1, else row after
    // row. The origins stop at what fits; TRUE when all copies fit. Copy
    // origins are (0, 0) on a cutter whose origin is not at the lower side.
    virtual BOOL Compute(int left, int top, int right, int bottom, int order, int count, int gap);

    std::vector<CPoint> m_origins;
    CRect m_rcMedia;    // A
    CRect m_rcRoom;     // B
    CRect m_rcMargins;  // C
    int m_nFitting = 0;
};

// The single instance, made on first use.
CAlineOperetion& GetAlineOperetion();
