// The polyline and curve tool.
#pragma once

#include "app/tools/DrawTool.h"

class CDrawCurve;

// The polyline tool (kind 7) and the curve tool (kind 8) build a curve node
// by node with single clicks; the last node follows the pointer until the
// next click fixes it. New nodes are smooth with the curve tool and corners
// with the polyline tool, the other way round while Shift is held. A
// double-click or Esc ends the curve, a click near its start closes it, and
// the finished curve is one undo step; the anchor-point tool then takes it.
class CCurveTool : public CDrawTool {
public:
    explicit CCurveTool(int kind) : CDrawTool(kind) {}

    void OnLButtonDblClk(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnMouseMove(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void Finish(CVantreliaView* view) override;
    void OnKeyDown(CVantreliaView* view, UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(CVantreliaView* view, UINT key, UINT repeat, UINT flags) override;
    void OnCommand(CVantreliaView* view, UINT id) override;
    BOOL OnSetCursor(CVantreliaView* view) override;
    void Activate(CVantreliaView* view, BOOL activate) override;

    // New nodes are smooth: the curve tool without Shift, the polyline tool
    // with it.
    BOOL IsSmooth() const { return (m_nKind == kToolCurve) != (m_bShiftMode != FALSE); }

    // A click this close to the start closes the curve: the click minus the
    // start, in pixels, plus this bias lies within the reach on both axes.
    static constexpr int kCloseBias = 2;
    static constexpr int kCloseReach = 8;

    BOOL m_bShiftMode = FALSE;

private:
    // The curve being drawn, or null. A curve that has left the page while
    // it was drawn (an Undo or a Delete from the menu) is let go, so that
    // no node is added to an object nobody sees.
    CDrawCurve* DrawnCurve(CVantreliaView* view);
    // The point moved onto an anchor or a segment of the curve near it, the
    // moving end left out.
    CPoint SnapToCurve(CVantreliaView* view, CDrawCurve* curve, const CPoint& unsnapped, CPoint target) const;
    // Throws the curve away: the document forgets it and no undo step is
    // left of it.
    void DiscardCurve(CVantreliaView* view);
    // The curve as drawn so far becomes a finished curve and one undo step.
    void Record(CVantreliaView* view);
};
