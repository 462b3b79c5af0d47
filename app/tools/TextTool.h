// The text tool.
#pragma once

#include <cstddef>

#include "app/tools/DrawTool.h"

class CDrawText;

// The text tool places new texts with a click, lays a new text along the
// outline of a shape or curve when the click hits that outline, and edits
// the characters of one text in place: caret and selection by mouse, typing,
// deletion and caret movement by keys, also in vertical fonts.
class CTextTool : public CDrawTool {
public:
    CTextTool() : CDrawTool(kToolText) {}

    void OnLButtonDblClk(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonDown(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnLButtonUp(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnMouseMove(CVantreliaView* view, UINT flags, const CPoint& point) override;
    void OnChar(CVantreliaView* view, UINT ch, UINT repeat, UINT flags) override;
    void OnKeyDown(CVantreliaView* view, UINT key, UINT repeat, UINT flags) override;
    BOOL OnSetCursor(CVantreliaView* view) override;
    void Activate(CVantreliaView* view, BOOL activate) override;
    BOOL SyncSelection(CVantreliaView* view, const CRuntimeClass* cls) override;

    // Character position + 1 hit by the last button down, 0 for none.
    int m_nCaretHit = 0;
    // Not owned: the text being edited.
    CDrawText* m_pText = nullptr;
    // The text was made by the last button down: its creation is the one
    // undo step, so typing into it records none.
    BOOL m_bCreating = FALSE;

    void ResetState() override;

private:
    // Makes a text at p, on the outline of `hit` when the press is on it.
    void CreateText(CVantreliaView* view, CDrawObject* hit, const CPoint& p);
    // An empty current text leaves: a text made by the last press goes
    // with its undo step, an older one is removed for undo.
    void DiscardEmptyText(CVantreliaView* view, CDrawObject* object);
    // The property panes read the text again after its characters changed.
    void TellPanesOfTheText();

    // The shape the text being created was laid along, taken off the page
    // for it, and where it stood; put back when that text is discarded.
    CDrawObject* m_pReplacedShape = nullptr;
    int m_nReplacedShapeIndex = 0;
    // The length of the undo history once the text being created was
    // recorded; only while its step is still the newest can the text be
    // taken back with it.
    std::size_t m_nCreationSteps = 0;
};
