// The rectangle, ellipse, star and polygon tool.
#pragma once

#include "app/tools/DrawTool.h"

// The rectangle-family tool drags out a new rectangle, ellipse, star or
// polygon (by its kind) from the press to the release, on the front of the
// current page; the new shape is one undo step. A press that drags less
// than 4 pixels on either axis makes no shape and acts as a click of the
// select tool.
class CRectTool : public CDrawTool {
public:
    explicit CRectTool(int kind) : CDrawTool(kind) {}

    void OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnMouseMove(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnKeyDown(CVantreliaView* view, UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(CVantreliaView* view, UINT key, UINT repeat, UINT flags) override;

    // The shape code and count a new shape of this tool's kind gets.
    static void ShapeOfKind(int kind, int& shapeCode, int& count);

    // The smallest drag, in pixels on each axis, that makes a shape.
    static constexpr int kMinDrag = 4;
};
