// WeldTracedContours: the traced contours of Image Outline welded into one curve, and the hook that offers it to the document.
#pragma once

#include "app/document/ImageOutlineRunner.h"
#include "geometry/BezierPoint.h"

class CDrawCurve;
class CDocumentView;
class CVantreliaDoc;

// Closed and nearly closed contours are closed and welded together, the
// others taken over as they are, and all becomes one new curve (not on the
// page; the caller places it). When nothing overlaps, the curve of all
// contours. The contours are in document units from the picture's corner.
CDrawCurve* WeldTracedContours(CBezierPointArray* contours, CDocumentView* view, CVantreliaDoc* document);

// The welding the document's Image Outline command calls.
class CContourWelding : public CContourWeldingHook {
public:
    CDrawObject* WeldTracedContours(CBezierPointArray& outline, CDocumentView* view, CVantreliaDoc* document) override;
};
