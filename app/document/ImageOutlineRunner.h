// The outline dialog and the contour welding that Image Outline calls.
#pragma once

#include "geometry/BezierPoint.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CDrawObject;
class CDrawPicture;
class CDocumentView;
class CVantreliaDoc;

// What the Image Outline dialog answers.
struct tagImageOutline {
    // The traced contours, 1000 units per pixel of the picture.
    CBezierPointArray outline;
    // "Welding Of Contour": the contours are welded into one shape.
    BOOL weld = FALSE;
};

// Runs the Image Outline dialog over a picture whose bounds (micrometres)
// are given; IDOK with the outline filled in, anything else when the
// picture cannot be traced or the user cancels. The image-outline code
// implements it.
class CMakeOutlineDlgRunner {
public:
    virtual ~CMakeOutlineDlgRunner() = default;
    virtual int Run(CDrawPicture& picture, const CRect& bounds, tagImageOutline& result) = 0;
};

// Installs the runner (null removes it); returns the previous one.
CMakeOutlineDlgRunner* SetMakeOutlineDlgRunner(CMakeOutlineDlgRunner* runner);
CMakeOutlineDlgRunner* GetMakeOutlineDlgRunner();

// Welds traced contours into one new curve for the document (which owns
// nothing of it yet), or null. It keeps the process-wide contour store it
// needs. The image-outline code implements it.
class CContourWeldingHook {
public:
    virtual ~CContourWeldingHook() = default;
    virtual CDrawObject* WeldTracedContours(CBezierPointArray& outline, CDocumentView* view, CVantreliaDoc* document) = 0;
};

// Installs the hook (null removes it); returns the previous one.
CContourWeldingHook* SetContourWeldingHook(CContourWeldingHook* hook);
CContourWeldingHook* GetContourWeldingHook();
