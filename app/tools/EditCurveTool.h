// The anchor-point editing tool.
#pragma once

#include <vector>

#include "app/tools/DrawTool.h"
#include "drawing/DrawCurve.h"

class CDrawObjectList;

// The anchor-point tool edits the nodes of every selected, ungrouped curve at
// once (and the base curve of a text laid along a curve): it picks anchors,
// handles and segments, drags them with grid and node snapping, selects
// nodes with a rubber band, inserts a node on a segment by double-click,
// nudges the selected nodes with the arrow keys, steps the node selection
// with Tab, and inserts and deletes points with Insert and Delete.
class CEditCurveTool : public CDrawTool {
public:
    CEditCurveTool() : CDrawTool(kToolEditCurve) {}

    void OnRButtonDown(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonDblClk(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnMouseMove(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnKeyDown(CVantreliaView* view, UINT key, UINT repeat, UINT flags) override;
    void OnKeyUp(CVantreliaView* view, UINT key, UINT repeat, UINT flags) override;
    // Del is the tool's while some edited curve has selected nodes to delete.
    BOOL TakesKey(CVantreliaView* view, UINT key) override;
    BOOL OnSetCursor(CVantreliaView* view) override;
    void Activate(CVantreliaView* view, BOOL activate) override;
    BOOL SyncSelection(CVantreliaView* view, const CRuntimeClass* cls) override;
    void ResetState() override;

    // Every selected object without a curve, or grouped, leaves the selection.
    void ReduceSelectionToCurves(CVantreliaView* view);
    // Makes this tool current and puts the selected curves into node editing.
    void BeginNodeEditing(CVantreliaView* view);

    enum : int { kModeNone = 0, kModeNet = 1, kModeDrag = 2 };

    int m_nMode = kModeNone;
    BOOL m_bDragged = FALSE;
    // Not owned: each selected curve and each selected text on a curve.
    std::vector<CDrawObject*> m_editedObjects;

    // The node part picked by the last button down, and whether a nudge of
    // nodes has an undo bracket open; shared by every view.
    static tagNodeHit s_picked;
    static BYTE s_bNudging;

private:
    void CollectEditedObjects(CVantreliaView* view);
    // A new list of the edited objects (the caller deletes it).
    CDrawObjectList* EditedList() const;
    // The first edited curve with a node part or segment under p, else the
    // document's hit test.
    CDrawObject* FindObjectAt(CVantreliaView* view, const CPoint& p, bool editedFirst) const;
    void EndNodeEditing(CVantreliaView* view, CDrawObject* except);
    void SelectForNodeEditing(CVantreliaView* view, CDrawObject* object);
    void PickAt(CVantreliaView* view, const CPoint& p);
    CPoint ConstrainTarget(CVantreliaView* view, const CPoint& p) const;
    void DragNodes(CVantreliaView* view, const CPoint& target);
    void NudgeNodes(CVantreliaView* view, UINT key);
    void ApplyCommand(CVantreliaView* view, UINT id);
    void TellController();
};
