/*
 * Keeps the registry of the drawing tools and gives them their default behaviour. A tool enters
 * the list when it is constructed and is then found by kind or by command id. The current tool is
 * stored as a kind, so GetCurrentTool looks it up on each call. Activate switches tools: it
 * records the new kind, then tells the previous tool to let go. By default the mouse handlers only
 * track points, and the Delete key removes the selection.
 */
#include "DrawTool.h"

#include <algorithm>

#include "app/shell/CmdUI.h"
#include "app/shell/CommandStates.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "drawing/DrawDocument.h"
#include "drawing/DrawObject.h"

namespace {
// SetCurrentToolKind and ResetDrawTools change it, and both report the change through
// CommandStatesChanged.
int s_currentKind = kToolSelect;
}

BOOL g_bToolShiftDown = FALSE;
BOOL g_bToolNudging = FALSE;

CDrawTool* FindTool(int kind)
{
    for (CDrawTool* tool : GetDrawTools()) {
        if (tool->m_nKind == kind) return tool;
    }
    return nullptr;
}

CDrawTool* FindToolByCommand(UINT id)
{
    // Zero marks a tool without a command. Without this test it would match the first such tool,
    // for instance the kToolNone one, which has no row in kToolCommands.
    if (id == 0) return nullptr;
    for (CDrawTool* tool : GetDrawTools()) {
        if (tool->m_nCommandId == id) return tool;
    }
    return nullptr;
}

int GetCurrentToolKind() { return s_currentKind; }
void SetCurrentToolKind(int kind)
{
    s_currentKind = kind;
    CommandStatesChanged();
}
CDrawTool* GetCurrentTool() { return FindTool(s_currentKind); }

void AssignToolCommands()
{
    // Cleared first, so that a tool without a row in the table ends at 0 and keeps no older id.
    for (CDrawTool* tool : GetDrawTools()) tool->m_nCommandId = 0;
    for (const tagToolCommand& entry : kToolCommands) {
        if (CDrawTool* tool = FindTool(entry.kind)) tool->m_nCommandId = entry.command;
    }
}

void SetToolsController(IPropertyControllerLink* controller)
{
    for (CDrawTool* tool : GetDrawTools()) tool->m_pController = controller;
}

void ResetDrawTools()
{
    s_currentKind = kToolSelect;
    CommandStatesChanged();
    g_bToolShiftDown = FALSE;
    g_bToolNudging = FALSE;
    for (CDrawTool* tool : GetDrawTools()) {
        tool->m_nCommandId = 0;
        tool->m_pCurrentObject = nullptr;
        tool->m_pController = nullptr;
        tool->m_bPendingDrag = FALSE;
        tool->ResetState();
    }
}

CDrawTool::CDrawTool(int kind) : m_nKind(kind)
{
    GetDrawTools().push_back(this);
}

CDrawTool::~CDrawTool()
{
    // The process-wide tools leave at exit; a tool made for a while (tests)
    // must not stay behind in the list.
    CDrawToolList& tools = GetDrawTools();
    tools.remove(this);
}

void CDrawTool::SetLastPoint(CVantreliaView* view, const CPoint& point)
{
    m_ptDeviceLast = point;
    m_ptDocLast = point;
    // Without a view there is nothing to convert by, and the document point stays equal to the
    // device point.
    if (view) view->ClientToDoc(m_ptDocLast);
}

void CDrawTool::OnRButtonDown(CVantreliaView*, UINT, const CPoint&) {}

void CDrawTool::OnLButtonDblClk(CVantreliaView* view, UINT, const CPoint& point)
{
    SetLastPoint(view, point);
}

void CDrawTool::OnLButtonDown(CVantreliaView* view, UINT, const CPoint& point)
{
    SetLastPoint(view, point);
    m_ptDeviceDown = m_ptDeviceLast;
    m_ptDocDown = m_ptDocLast;
}

void CDrawTool::OnLButtonUp(CVantreliaView* view, UINT, const CPoint& point)
{
    SetLastPoint(view, point);
}

void CDrawTool::OnMouseMove(CVantreliaView* view, UINT, const CPoint& point)
{
    SetLastPoint(view, point);
}

void CDrawTool::Finish(CVantreliaView*) {}
void CDrawTool::OnChar(CVantreliaView*, UINT, UINT, UINT) {}

void CDrawTool::OnKeyDown(CVantreliaView* view, UINT key, UINT, UINT)
{
    if (m_nKind == kToolNone || view == nullptr) return;
    SyncSelection(view, nullptr);
    if (key != VK_DELETE || view->GetSelectionCount() == 0) return;
    CDrawDocument* document = view->GetDocument();
    view->InvalidateSelection();
    // The document drops each removed object from the selection (hint 2),
    // so walk a copy.
    const std::vector<CDrawObject*> selected = view->GetSelectedObjects();
    if (document != nullptr) {
        for (CDrawObject* object : selected) document->RemoveObject(object);
    }
    // The current object may be among those just removed; this drops it before the undo step is
    // closed and the controller looks at the selection.
    SyncSelection(view, nullptr);
    if (document != nullptr) document->EndModify(nullptr);
    if (m_pController) m_pController->OnSelectionChanged();
}

void CDrawTool::OnKeyUp(CVantreliaView*, UINT, UINT, UINT) {}

BOOL CDrawTool::TakesKey(CVantreliaView*, UINT) { return FALSE; }

void CDrawTool::OnUpdateCmdUI(CCmdUI* cmdUI)
{
    if (cmdUI) cmdUI->SetRadio(GetCurrentToolKind() == m_nKind);
}

void CDrawTool::OnCommand(CVantreliaView*, UINT) {}

BOOL CDrawTool::OnSetCursor(CVantreliaView* view)
{
    if (view) view->SetCursor(IDC_CROSS);
    return TRUE;
}

void CDrawTool::Activate(CVantreliaView* view, BOOL activate)
{
    if (activate) {
        // Picking the current tool again changes nothing, so its current object survives.
        if (GetCurrentToolKind() == m_nKind) return;
        CDrawTool* previous = FindTool(GetCurrentToolKind());
        // Set before the old tool is told, so that code run by its deactivation already sees the
        // new kind.
        SetCurrentToolKind(m_nKind);
        if (previous != nullptr && previous != this) previous->Activate(view, FALSE);
    }
    // Reached when a tool is left and when it is newly entered, so neither carries an object
    // across the switch.
    m_pCurrentObject = nullptr;
}

BOOL CDrawTool::SyncSelection(CVantreliaView* view, const CRuntimeClass* cls)
{
    if (view == nullptr) return FALSE;
    CDrawObject* const before = m_pCurrentObject;
    // A kept object wins over the selection's head; only when it has left the selection is the
    // head considered.
    if (m_pCurrentObject != nullptr && !view->IsInSelection(m_pCurrentObject)) m_pCurrentObject = nullptr;
    if (m_pCurrentObject == nullptr && view->GetSelectionCount() > 0) {
        CDrawObject* head = view->GetSelectionHead();
        // Without a class any head will do. With one, a head of another class leaves the tool
        // without a current object.
        if (cls == nullptr || (head != nullptr && head->IsKindOf(cls))) m_pCurrentObject = head;
    }
    return m_pCurrentObject != before;
}

void CDrawTool::SetCurrentObject(CDrawObject* object)
{
    // Setting the same object again costs no refresh of the panes.
    if (object != m_pCurrentObject && m_pController) m_pController->UpdatePanes();
    m_pCurrentObject = object;
}
