// The select tool.
#pragma once

#include "app/tools/DrawTool.h"

// The select tool picks objects and groups, selects by rubber band, moves
// the selection, sizes, rotates and slants by handles, chooses an object's
// pivot, nudges the selection or one handle with the keyboard, cycles the
// selection with Tab, hands double-clicks on texts and curves to the text
// and anchor-point tools and shows cursors by what lies under the mouse.
// A press fixes its mode at button down; each gesture is one undo step.
class CSelectTool : public CDrawTool {
public:
    // What a press does, fixed at button down.
    enum Mode { kModeNone = 0, kModeNetSelect = 1, kModeMove = 2, kModeHandle = 3 };

    CSelectTool() : CDrawTool(kToolSelect) {}

    void OnRButtonDown(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonDblClk(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnMouseMove(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnKeyDown(CVantreliaView* view, UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(CVantreliaView* view, UINT key, UINT repeat, UINT flags) override;
    BOOL OnSetCursor(CVantreliaView* view) override;
    void Activate(CVantreliaView* view, BOOL activate) override;

    // The cursor for handle `handle` (> 0) of `object` in selection mode
    // `mode` (1 size handles, 2 rotate and slant handles); `frame` is the
    // group frame of a grouped object, else null.
    static int HandleCursor(CDrawObject* object, CDrawObject* frame, int mode, int handle);

    int m_nMode = kModeNone;
    int m_nHandle = 0;
    BOOL m_bModifying = FALSE;
    BOOL m_bClickPending = FALSE;

private:
    // Mouse steps of the press under way; FALSE when the step changed nothing.
    BOOL DragHandle(CVantreliaView* view, UINT flags, CPoint p);
    BOOL MoveSelection(CVantreliaView* view, UINT flags, CPoint p);
    // A still click on the current object's group: size and rotate handles
    // change places for the whole group.
    void SwitchGroupHandles(CVantreliaView* view);
    // Keyboard: Tab through the visible objects of the page, and nudges.
    void CycleSelection(CVantreliaView* view, BOOL backward);
    void Nudge(CVantreliaView* view, UINT key);
    void TellSelectionChanged();
};
