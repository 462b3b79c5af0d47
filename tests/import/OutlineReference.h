// A literal copy of the tracer's pixel stages and its contour order, one value per pixel, to check the packed-row version against.
#pragma once

#include <vector>

#include "geometry/BezierPoint.h"
#include "import/OutlineDIB.h"

// Traces the 1-bit picture of a tracer on which SetImage has run, with the
// pixel stages (1 to 6) and the contour order (15) done pixel by pixel and
// point by point as the tracing rules read; the chain stages in between are
// the tracer's own. FALSE where the tracer would fail.
BOOL ReferenceTrace(const COutlineDIB& prepared, CBezierPointArray* result);

// The chain records and corner points of stages 1 to 6 alone.
struct ReferenceChains {
    std::vector<tagChainPoint> records;
    std::vector<CPoint> corners;
    int borderedWidth = 0;
    int borderedHeight = 0;
};
BOOL ReferencePixelStages(const COutlineDIB& prepared, ReferenceChains& out);
void ReferenceOrderContours(CBezierPointArray* result);
