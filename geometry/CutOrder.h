#pragma once

// The cut order of a page's objects: the distance matrix of the tour
// optimiser, the plain order and the order by colour.

#include <vector>

#include "CutOrderSources.h"
#include "TourOptimizer.h"
#include "platform/Array.h"
#include "platform/Types.h"

class DeviceContext;

// The unit of ordering: an object with its start and end points in document
// micrometres. Only the object and the start point are read here.
struct tagObjectPointPage {
    ICutOrderObject* pObject = nullptr;
    LONG xStart = 0;
    LONG yStart = 0;
    LONG xEnd = 0;
    LONG yEnd = 0;
};

using CObjectPointPageArray = CArray<tagObjectPointPage>;

// One tour node per record, in record order: position in whole millimetres
// (y shifted by the y offset, x and y exchanged when swap is set) and key.
// Squares are taken in 64 bits. The weighted distance between two nodes is
// TourDistance.
std::vector<tagTourNode> BuildTourNodes(const CObjectPointPageArray& records, int yOffset, bool swap);

// On a print-preview device context: order := 0, 1, ..., N-1 and true.
// Otherwise false and the order is untouched.
bool KeepOrderForPreview(const DeviceContext* dc, const CObjectPointPageArray& records, CArray<int>& order);

// Unless KeepOrderForPreview applies, order := the optimiser's tour over the
// records' start points.
void OptimizeCutOrder(const DeviceContext* dc, CArray<int>& order, const CObjectPointPageArray& records, bool swap,
                      int yOffset);

// The colour order: one tour per entry of the view's colour list, in list
// order, then one tour over all perforated objects. Objects neither
// perforated nor of a listed colour are left out.
CArray<int> OrderByColorList(const ICutOrderView& view, const CObjectPointPageArray& records);

// Unless KeepOrderForPreview applies, order := OrderByColorList.
void OptimizeCutOrderByColor(const DeviceContext* dc, CArray<int>& order, const ICutOrderView& view,
                             const CObjectPointPageArray& records);

// The swap flag and y offset the colour order derives from the view.
bool CutOrderSwap(const ICutOrderView& view);
int CutOrderYOffset(const ICutOrderView& view);
