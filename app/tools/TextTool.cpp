#include "app/tools/TextTool.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <new>

#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/shell/ShellStrings.h"
#include "app/tools/EditCurveTool.h"
#include "app/tools/ToolHelpers.h"
#include "app/view/PropertyControllerLink.h"
#include "app/view/VantreliaView.h"
#include "app/view/ViewHost.h"
#include "drawing/BoldTTFont.h"
#include "drawing/DrawCurve.h"
#include "drawing/DrawPage.h"
#include "drawing/DrawRect.h"
#include "drawing/DrawText.h"
#include "drawing/PolylineFont.h"
#include "platform/CodePage.h"
#include "platform/Exception.h"
#include "platform/Prompter.h"

namespace {

// Offset-outline values of a new text (the object's own defaults are 100).
constexpr int kNewOffsetValue = 10;
// Caret positions past the end are clamped by the text.
constexpr int kTextEnd = INT_MAX;

// A rectangle-family shape or a curve, ungrouped: a text can follow its outline.
bool CanCarryText(CDrawObject* object)
{
    if (object == nullptr || object->GetGroupId() != 0) return false;
    return object->IsKindOf(RUNTIME_CLASS(CDrawRect)) || object->IsKindOf(RUNTIME_CLASS(CDrawCurve));
}

// Where the object stands on the current page, front first; -1 when it is not there.
int PageIndexOf(CVantreliaDoc* doc, const CDrawObject* object)
{
    CDrawPage* page = doc->GetCurrentPage();
    if (page == nullptr) return -1;
    int index = 0;
    for (POSITION pos = page->m_objects.GetHeadPosition(); pos != nullptr; ++index) {
        if (page->m_objects.GetNextObject(pos) == object) return index;
    }
    return -1;
}

// Opens the base curve's one subpath at the press so that a text laid on it
// starts there and runs along the outline to the curve's end.
void OpenAtPress(CDrawCurve* curve, const tagNodeHit& hit)
{
    if (curve->m_outline.GetSize() != 1 || curve->m_outline.GetAt(0) == nullptr) return;
    const CBezierPoint* path = curve->m_outline.GetAt(0);
    if (path->GetSize() == 0) return;
    const bool open = !path->IsClosedPath();
    const bool atLastNode = hit.nPart == 1 && hit.nNode >= path->GetSize() - 1;
    // Past the last node of an open curve nothing is left to run along: the
    // text takes the whole curve.
    if (open && atLastNode) return;
    curve->ClearNodeSelection();
    if (hit.nPart == 4) {
        curve->m_nodeHit = hit;
    } else {
        curve->SetNodeSelection(hit);
    }
    if (!curve->BreakAtNode()) return;
    curve->m_nodeHit = tagNodeHit();
    // An open curve leaves the part before the press as its own subpath;
    // only one subpath can carry a text.
    while (curve->m_outline.GetSize() > 1) {
        CBezierPoint* before = curve->m_outline.GetAt(0);
        curve->m_outline.RemoveAt(0);
        delete before;
    }
    curve->ClearNodeSelection();
    curve->Update(0);
}

}  // namespace

void CTextTool::ResetState()
{
    m_nCaretHit = 0;
    m_pText = nullptr;
    m_bCreating = FALSE;
    m_pReplacedShape = nullptr;
    m_nReplacedShapeIndex = 0;
    m_nCreationSteps = 0;
}

// ---------------------------------------------------------------- selection

BOOL CTextTool::SyncSelection(CVantreliaView* view, const CRuntimeClass* cls)
{
    if (view == nullptr) return FALSE;
    CDrawObject* const before = m_pCurrentObject;
    if (view->GetSelectionCount() == 1) {
        CDrawTool::SyncSelection(view, cls);
        if (ToolIsText(m_pCurrentObject)) {
            m_pText = static_cast<CDrawText*>(m_pCurrentObject);
        } else {
            SetCurrentObject(nullptr);
            m_pText = nullptr;
        }
        if (m_pText != nullptr && (m_pText->m_nSelectionMode != 0 || m_pText->GetEditMode() != kTextEditTyping)) {
            // No handles: the caret shows instead.
            m_pText->SetSelectionMode(0, kTextEditTyping);
            view->InvalidateObject(m_pText);
        }
    } else {
        m_pText = nullptr;
        SetCurrentObject(nullptr);
    }
    return m_pCurrentObject != before ? TRUE : FALSE;
}

void CTextTool::DiscardEmptyText(CVantreliaView* view, CDrawObject* object)
{
    CVantreliaDoc* doc = ToolDocument(view);
    if (object == m_pText) m_pText = nullptr;
    // A step recorded after the creation (a change in the property panes)
    // keeps the text in the history: it is then removed as any other.
    const bool creationIsNewest =
        doc != nullptr && doc->m_undoList.size() == m_nCreationSteps && doc->CanCancelModify();
    if (m_bCreating && (doc == nullptr || creationIsNewest)) {
        // Made by the last press: the text and its undo step go.
        if (doc != nullptr) doc->DetachObject(object);
        object->m_pDocument = nullptr;
        delete object;
        if (doc != nullptr) {
            doc->CancelModify();
            // The shape it was laid along comes back, so that the page is
            // what the undo history says it is.
            if (m_pReplacedShape != nullptr && doc->PutBackObject(m_pReplacedShape, m_nReplacedShapeIndex))
                view->InvalidateObject(m_pReplacedShape);
        }
    } else if (doc != nullptr) {
        doc->RemoveObject(object);
    }
    m_pReplacedShape = nullptr;
}

// ---------------------------------------------------------------- button down

void CTextTool::OnLButtonDown(CVantreliaView* view, UINT, const CPoint& point)
{
    if (view == nullptr) return;
    m_ptDeviceDown = m_ptDeviceLast = point;
    const CPoint p = ToolDocPoint(view, point);
    m_ptDocDown = m_ptDocLast = p;
    SyncSelection(view, nullptr);

    CVantreliaDoc* doc = ToolDocument(view);
    CDrawObject* hit = doc != nullptr ? doc->HitTest(view, p.x, p.y) : nullptr;
    if (hit != m_pCurrentObject) {
        CDrawObject* current = m_pCurrentObject;
        if (current != nullptr) current->EnsureOffsetOutline();
        view->DeselectObject(nullptr, TRUE);
        if (current != nullptr && current->IsEmpty()) DiscardEmptyText(view, current);
        SetCurrentObject(nullptr);
        if (ToolIsText(hit)) view->SelectObject(hit, TRUE);
        SetCurrentObject(hit);
        SyncSelection(view, nullptr);
    }

    if (m_pText != nullptr && m_pCurrentObject == m_pText) {
        m_bCreating = FALSE;
        m_pReplacedShape = nullptr;
        m_nCaretHit = m_pText->HitTestHandle(p.x, p.y, view);
        if (m_nCaretHit != 0) {
            view->InvalidateObject(m_pText);
            m_pText->SetSel(m_nCaretHit - 1, m_nCaretHit - 1);
        }
        // Dragging from here selects.
        view->SetCapture();
    } else {
        view->DeselectObject(nullptr, TRUE);
        m_bCreating = TRUE;
        CreateText(view, hit, p);
    }
    if (m_pCurrentObject != nullptr) view->InvalidateObject(m_pCurrentObject);
}

void CTextTool::CreateText(CVantreliaView* view, CDrawObject* hit, const CPoint& p)
{
    m_pReplacedShape = nullptr;
    CVantreliaDoc* doc = ToolDocument(view);
    if (doc == nullptr || doc->GetCurrentPage() == nullptr) return;

    // The base curve is a copy: the shape itself stays untouched until the
    // text exists.
    bool onOutline = false;
    CDrawText* text = nullptr;
    try {
        std::unique_ptr<CDrawCurve> base;
        if (CanCarryText(hit)) {
            if (hit->IsKindOf(RUNTIME_CLASS(CDrawRect))) base.reset(hit->ConvertToCurve());
            else base.reset(static_cast<CDrawCurve*>(hit->Clone()));
        }
        if (base != nullptr) {
            tagNodeHit nodeHit;
            const int part = base->HitTestNode(m_ptDocDown, view, &nodeHit);
            if (part != 1 && part != 4) {
                base.reset();
            } else if (base->m_outline.GetSize() > 1) {
                RegisterShellStrings();
                AfxMessageBox(IDS_TEXT_MULTIPLE_SUBPATHS, MB_OK);
                return;
            } else {
                onOutline = true;
                OpenAtPress(base.get(), nodeHit);
            }
        }
        CBoldTTFont* font = doc->GetDefaultFont();
        // Without a font there are no characters to set.
        if (font == nullptr) return;
        const int h = view->GetSettings().m_nFontHeight;
        text = new CDrawText(base.get(), 0, CRect(p.x, p.y, p.x + h, p.y + h), font, doc->m_nCurrentAttribute);
        base.release();
    } catch (const CArchiveException& e) {
        // "Stop Import" at the missing default font is the user's answer.
        if (e.m_cause != CArchiveException::none) ReportCurrentException();
        return;
    } catch (const CException&) {
        ReportCurrentException();
        return;
    } catch (const std::bad_alloc&) {
        ReportCurrentException();
        return;
    }
    if (text->GetCurve() != nullptr && text->GetCurve()->m_bPerforated) text->m_bPerforated = 1;
    text->m_nOffsetMode = 0;
    text->m_nOffsetParam1 = kNewOffsetValue;
    text->m_nOffsetParam2 = kNewOffsetValue;

    // The shape gives way to the text laid along it; undo brings it back.
    int shapeIndex = -1;
    if (onOutline) {
        shapeIndex = PageIndexOf(doc, hit);
        if (shapeIndex >= 0) doc->RemoveObject(hit);
    }
    if (!ToolPlaceNewObject(this, view, text)) {
        if (shapeIndex >= 0) doc->PutBackObject(hit, shapeIndex);
        return;
    }
    if (shapeIndex >= 0) {
        m_pReplacedShape = hit;
        m_nReplacedShapeIndex = shapeIndex;
    }
    m_pText = text;
    view->SelectObject(text, TRUE);
    text->SetSelectionMode(0, kTextEditTyping);
    m_nCaretHit = 0;
    doc->EndModify(nullptr);
    m_nCreationSteps = doc->m_undoList.size();
}

// ---------------------------------------------------------------- mouse move, button up, double click

void CTextTool::OnMouseMove(CVantreliaView* view, UINT, const CPoint& point)
{
    if (view == nullptr) return;
    SyncSelection(view, nullptr);
    m_ptDeviceLast = point;
    const CPoint p = ToolDocPoint(view, point);
    if (view->HasCapture() && m_pText != nullptr) {
        int caret = m_pText->HitTestHandle(p.x, p.y, view);
        if (caret == 0) caret = m_nCaretHit;
        view->InvalidateObject(m_pText);
        m_pText->SetSel(m_nCaretHit - 1, caret - 1);
        view->InvalidateObject(m_pText);
    }
    m_ptDocLast = p;
}

void CTextTool::OnLButtonUp(CVantreliaView* view, UINT, const CPoint& point)
{
    if (view == nullptr) return;
    SyncSelection(view, nullptr);
    view->ReleaseCapture();
    SetLastPoint(view, point);
    if (m_pText != nullptr && m_nCaretHit != 0 && m_pCurrentObject != nullptr) view->InvalidateObject(m_pCurrentObject);
}

void CTextTool::OnLButtonDblClk(CVantreliaView* view, UINT flags, const CPoint& point)
{
    if (view == nullptr) return;
    SyncSelection(view, nullptr);
    SetLastPoint(view, point);
    if (m_pCurrentObject == nullptr || m_pText == nullptr || m_nCaretHit == 0) return;
    if (flags & MK_SHIFT) {
        // The whole line of the caret.
        const int line = m_pText->LineFromChar(m_nCaretHit - 1);
        if (line < 0) return;
        const int start = m_pText->LineIndex(line);
        const int next = m_pText->LineIndex(line + 1);
        m_pText->SetSel(start, next - 1 < 0 ? kTextEnd : next - 1);
        view->InvalidateObject(m_pText);
        return;
    }
    if (m_pText->GetCurve() != nullptr) {
        // The nodes of the curve the text runs along.
        if (auto* anchors = dynamic_cast<CEditCurveTool*>(FindTool(kToolEditCurve))) {
            anchors->ReduceSelectionToCurves(view);
            anchors->BeginNodeEditing(view);
        }
        return;
    }
    if (CDrawTool* select = FindTool(kToolSelect)) select->Activate(view, TRUE);
}

// ---------------------------------------------------------------- characters and keys

void CTextTool::OnChar(CVantreliaView* view, UINT ch, UINT, UINT)
{
    if (view == nullptr) return;
    SyncSelection(view, nullptr);
    if (m_pText == nullptr) return;
    if (ch < 32 && ch != VK_RETURN) return;
    // The first byte of a double-byte character waits in the text for its
    // second; the character is one step once both are there.
    if (ch <= 0xFF && CDrawText::GetPendingLeadByte() == 0 && IsDBCSLeadByte(static_cast<BYTE>(ch))) {
        m_pText->InsertChar(static_cast<int>(ch), FALSE);
        return;
    }
    CVantreliaDoc* doc = ToolDocument(view);
    const bool bracket = !m_bCreating && doc != nullptr;
    if (bracket) doc->BeginModify(m_pCurrentObject);
    int a = 0;
    int b = 0;
    m_pText->GetSel(a, b);
    if (a == b) {
        m_pText->InsertChar(static_cast<int>(ch), TRUE);
    } else {
        const char one[2] = {static_cast<char>(ch & 0xFF), '\0'};
        m_pText->InsertString(one);
    }
    view->InvalidateObject(m_pText);
    if (bracket) doc->EndModify(m_pCurrentObject);
    TellPanesOfTheText();
}

void CTextTool::TellPanesOfTheText()
{
    // The panes show the text's size and place while it is typed: a new
    // text starts empty, and nothing else tells them that it grew.
    if (m_pController != nullptr && m_pCurrentObject != nullptr) m_pController->UpdatePanes();
}

void CTextTool::OnKeyDown(CVantreliaView* view, UINT key, UINT, UINT)
{
    if (view == nullptr) return;
    SyncSelection(view, nullptr);
    if (m_pText == nullptr) return;
    if (key == VK_SHIFT || key == VK_CONTROL) return;
    const bool shift = ToolKeyDown(view, VK_SHIFT);
    const bool ctrl = ToolKeyDown(view, VK_CONTROL);
    CVantreliaDoc* doc = ToolDocument(view);
    const bool bracket = !m_bCreating && doc != nullptr && (key == VK_DELETE || key == VK_BACK);
    if (bracket) doc->BeginModify(m_pCurrentObject);

    CBoldTTFont* font = m_pText->GetFont();
    if (font != nullptr && (font->m_nFlags & kFontVertical) != 0) {
        // Vertical lines run down the page and follow one another leftwards.
        switch (key) {
        case VK_LEFT: key = VK_DOWN; break;
        case VK_UP: key = VK_LEFT; break;
        case VK_RIGHT: key = VK_UP; break;
        case VK_DOWN: key = VK_RIGHT; break;
        default: break;
        }
    }

    int a = 0;
    int b = 0;
    m_pText->GetSel(a, b);
    view->InvalidateObject(m_pText);
    auto select = [&](int first, int second) { m_pText->SetSel(first, second); };
    switch (key) {
    case VK_BACK:
        select(std::max(a == b ? a - 1 : a, 0), b);
        m_pText->DeleteSelection();
        break;
    case VK_DELETE:
        select(a, a == b ? b + 1 : b);
        m_pText->DeleteSelection();
        break;
    case VK_END: {
        int first = kTextEnd;
        if (!ctrl) {
            const int next = m_pText->LineIndex(m_pText->LineFromChar(a) + 1);
            first = next < 0 ? kTextEnd : next - 1;
        }
        select(first, shift ? b : first);
        break;
    }
    case VK_HOME: {
        const int first = ctrl ? 0 : m_pText->LineIndex(m_pText->LineFromChar(a));
        select(first, shift ? b : first);
        break;
    }
    case VK_LEFT: {
        const int first = std::max((shift || a == b) ? a - 1 : std::min(a, b), 0);
        select(first, shift ? std::max(b, 0) : first);
        break;
    }
    case VK_RIGHT: {
        const int first = (shift || a == b) ? a + 1 : std::max(a, b);
        select(first, shift ? b : first);
        break;
    }
    case VK_UP: {
        const int line = m_pText->LineFromChar(a);
        int first = a;
        if (line > 0) {
            const int start = m_pText->LineIndex(line);
            first = std::min(m_pText->LineIndex(line - 1) + (a - start), start - 1);
        }
        select(first, shift ? b : first);
        break;
    }
    case VK_DOWN: {
        const int line = m_pText->LineFromChar(a);
        const int start = m_pText->LineIndex(line);
        const int next = m_pText->LineIndex(line + 1);
        int first = a;
        if (next >= 0) {
            first = a + next - start;
            const int after = m_pText->LineIndex(line + 2);
            if (after >= 0) first = std::min(first, after - 1);
        }
        select(first, shift ? b : first);
        break;
    }
    default: break;
    }
    view->InvalidateObject(m_pText);
    if (bracket) doc->EndModify(m_pCurrentObject);
    if (key == VK_DELETE || key == VK_BACK) TellPanesOfTheText();
}

// ---------------------------------------------------------------- cursor, activation

BOOL CTextTool::OnSetCursor(CVantreliaView* view)
{
    if (view == nullptr) return FALSE;
    const IViewHost* host = view->GetViewHost();
    const CPoint p = ToolDocPoint(view, view->ToLogical(host != nullptr ? host->GetCursorPos() : CPoint()));
    CVantreliaDoc* doc = ToolDocument(view);
    CDrawObject* hit = doc != nullptr ? doc->HitTest(view, p.x, p.y) : nullptr;
    int cursor = IDC_IBEAM;
    if (CanCarryText(hit)) {
        const int distanceSq = hit->HitTestOutline(p.x, p.y, view);
        if (distanceSq >= 0) {
            const int distance = static_cast<int>(std::sqrt(static_cast<double>(distanceSq)));
            if (view->DocToClientSize(distance, 0).cx < 4) {
                // A text would follow this outline; one of several subpaths cannot carry it.
                const CDrawCurve* curve = hit->GetCurve();
                cursor = curve != nullptr && curve->m_outline.GetSize() > 1 ? IDC_TEXT_NO_OUTLINE : IDC_TEXT_ON_OUTLINE;
            }
        }
    }
    view->SetCursor(cursor);
    return TRUE;
}

void CTextTool::Activate(CVantreliaView* view, BOOL activate)
{
    if (!activate) {
        CDrawObject* current = m_pCurrentObject;
        if (current != nullptr && view != nullptr && view->IsInSelection(current)) {
            if (current->IsEmpty()) {
                view->InvalidateObject(current);
                SetCurrentObject(nullptr);
                DiscardEmptyText(view, current);
            } else {
                current->EnsureOffsetOutline();
            }
        }
        SetCurrentObject(nullptr);
        m_pReplacedShape = nullptr;
        m_pText = nullptr;
        // A text is typed into only while this tool is current: the next
        // tool finds it selected with the handles the view gives it.
        if (view != nullptr && view->GetSelectionCount() == 1) {
            CDrawObject* selected = view->GetSelectionHead();
            if (ToolIsText(selected) && selected->GetEditMode() == kTextEditTyping) {
                CVantreliaView::GiveSelectionMode(selected, 1);
                view->InvalidateObject(selected);
            }
        }
        return;
    }
    SyncSelection(view, nullptr);
    if (view != nullptr && m_pCurrentObject != nullptr) view->InvalidateObject(m_pCurrentObject);
    CDrawTool::Activate(view, TRUE);
}
