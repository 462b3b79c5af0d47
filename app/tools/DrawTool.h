// The drawing-tool framework and the registry of the view's tools.
#pragma once

#include <list>

#include "platform/Point.h"
#include "platform/Types.h"

class CCmdUI;
class CDrawObject;
struct CRuntimeClass;
class CVantreliaView;
class IPropertyControllerLink;

// Kinds of the drawing tools.
enum : int {
    kToolNone = 0,
    kToolSelect = 1,
    kToolText = 2,
    kToolRect = 3,
    kToolEllipse = 4,
    kToolStar = 5,
    kToolPolygon = 6,
    kToolPolyline = 7,
    kToolCurve = 8,
    kToolEditCurve = 9,
};

// Command ids of the tools.
enum : UINT {
    ID_TOOL_SELECT = 32769,
    ID_TOOL_EDIT_POINT = 32770,
    ID_TOOL_TEXT = 32771,
    ID_TOOL_RECT = 32772,
    ID_TOOL_ELLIPSE = 32773,
    ID_TOOL_POLYGON = 32774,
    ID_TOOL_STAR = 32775,
    ID_TOOL_POLYLINE = 32776,
    ID_TOOL_CURVE = 32777,
    ID_TOOL_FIRST = ID_TOOL_SELECT,
    ID_TOOL_LAST = ID_TOOL_CURVE,
};

// A mouse and keyboard tool of the document view. One process-wide object
// exists per tool; each registers itself in the tool list when constructed.
// Points handed to a tool are client coordinates plus the scroll position.
class CDrawTool {
public:
    explicit CDrawTool(int kind);
    virtual ~CDrawTool();
    CDrawTool(const CDrawTool&) = delete;
    CDrawTool& operator=(const CDrawTool&) = delete;

    virtual void OnRButtonDown(CVantreliaView* view, UINT flags, const CPoint& point);
    virtual void OnLButtonDblClk(CVantreliaView* view, UINT flags, const CPoint& point);
    virtual void OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& point);
    virtual void OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& point);
    virtual void OnMouseMove(CVantreliaView* view, UINT flags, const CPoint& point);
    virtual void Finish(CVantreliaView* view);
    virtual void OnChar(CVantreliaView* view, UINT ch, UINT repeat, UINT flags);
    virtual void OnKeyDown(CVantreliaView* view, UINT key, UINT repeat, UINT flags);
    virtual void OnKeyUp(CVantreliaView* view, UINT key, UINT repeat, UINT flags);
    // Whether a key that a menu command also names is the tool's own just
    // now, so that the window hands it to the tool instead of running the
    // command (the anchor-point tool's Del while it has nodes to delete).
    virtual BOOL TakesKey(CVantreliaView* view, UINT key);
    virtual void OnUpdateCmdUI(CCmdUI* cmdUI);
    // Whether a user can pick the tool; the other tools hand over only to a
    // tool that can be picked.
    virtual bool IsAvailable() const { return true; }
    virtual void OnCommand(CVantreliaView* view, UINT id);
    virtual BOOL OnSetCursor(CVantreliaView* view);
    virtual void Activate(CVantreliaView* view, BOOL activate);
    // Drops a current object that has left the selection and, when there is
    // none, takes the head of the selection (of class `cls` when given).
    // TRUE when the current object changed.
    virtual BOOL SyncSelection(CVantreliaView* view, const CRuntimeClass* cls);
    // Forgets what the tool keeps of its own between messages (tests start
    // afresh through ResetDrawTools).
    virtual void ResetState() {}

    // Makes `object` current, refreshing the property panes when it changes.
    void SetCurrentObject(CDrawObject* object);
    CDrawObject* GetCurrentObject() const { return m_pCurrentObject; }
    int GetKind() const { return m_nKind; }
    UINT GetCommandId() const { return m_nCommandId; }
    void SetCommandId(UINT id) { m_nCommandId = id; }
    void SetController(IPropertyControllerLink* controller) { m_pController = controller; }
    IPropertyControllerLink* GetController() const { return m_pController; }

    UINT m_nCommandId = 0;
    int m_nKind;
    CPoint m_ptDocDown;
    CPoint m_ptDocLast;
    CPoint m_ptDeviceDown;
    CPoint m_ptDeviceLast;
    BOOL m_bPendingDrag = FALSE;
    int m_nPendingDragX = 0;
    int m_nPendingDragY = 0;
    int m_nPendingDragModifiers = 0;
    CDrawObject* m_pCurrentObject = nullptr;
    IPropertyControllerLink* m_pController = nullptr;

protected:
    // Remembers the point as the last one, in device and document units.
    void SetLastPoint(CVantreliaView* view, const CPoint& point);
};

// The tool list in creation order. It does not own the tools.
using CDrawToolList = std::list<CDrawTool*>;
CDrawToolList& GetDrawTools();

// The first tool of that kind from the head of the list, or null.
CDrawTool* FindTool(int kind);
// The first tool with that command id, or null.
CDrawTool* FindToolByCommand(UINT id);

// The kind of the current tool (the select tool at start).
int GetCurrentToolKind();
void SetCurrentToolKind(int kind);
// The current tool, or null when no tool has the current kind.
CDrawTool* GetCurrentTool();

// The (kind, command id) pairs the view hands out, in the order it does.
struct tagToolCommand {
    int kind;
    UINT command;
};
inline constexpr tagToolCommand kToolCommands[] = {
    {kToolSelect, ID_TOOL_SELECT},     {kToolEditCurve, ID_TOOL_EDIT_POINT}, {kToolText, ID_TOOL_TEXT},
    {kToolRect, ID_TOOL_RECT},         {kToolEllipse, ID_TOOL_ELLIPSE},      {kToolPolygon, ID_TOOL_POLYGON},
    {kToolStar, ID_TOOL_STAR},         {kToolPolyline, ID_TOOL_POLYLINE},    {kToolCurve, ID_TOOL_CURVE},
};
// Every tool's command id to 0, then the ids of the table above.
void AssignToolCommands();

// Gives every registered tool the property controller (the main frame does
// it when it creates its panes).
void SetToolsController(IPropertyControllerLink* controller);

// Kept by the select tool: Shift seen down (the curve tool reads it), and an
// undo bracket of a keyboard nudge open.
extern BOOL g_bToolShiftDown;
extern BOOL g_bToolNudging;

// The registry back to its state at start (tests): current kind 1, no
// command ids, no current objects or controller links, flags clear.
void ResetDrawTools();
