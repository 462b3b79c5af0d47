// The property controller between the property panes and the drawing objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/properties/PropertyPaneLink.h"
#include "app/view/PropertyControllerLink.h"
#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CBoldTTFont;
class CDrawDocument;
class CDrawGroup;
class CDrawObject;
class CDrawObjectList;
class CDrawRect;
class CDrawText;
class CVantreliaView;

// Keeps the current object the panes show (the single selected object, the
// frame of a wholly selected group, or a frame of its own spanning a multiple
// selection) and carries out every edit a pane asks for, each in one undo
// step with the selection repainted before and after.
class CPropertyController : public IPropertyControllerLink {
public:
    CPropertyController();
    ~CPropertyController() override;
    CPropertyController(const CPropertyController&) = delete;
    CPropertyController& operator=(const CPropertyController&) = delete;

    void SetDocument(CDrawDocument* document) { m_pDocument = document; }
    CDrawDocument* GetDocument() const { return m_pDocument; }
    // The view and its selection list.
    void SetView(CVantreliaView* view);
    CVantreliaView* GetView() const { return m_pView; }
    CDrawObjectList* GetSelection() const { return m_pSelection; }
    CDrawObject* GetCurrentObject() const { return m_pCurrent; }
    CDrawRect* GetSelectionFrame() const { return m_pSelectionFrame.get(); }
    int GetSelectionCount() const;

    // Panes in registration order; not owned.
    void AddPane(IPropertyPane* pane) { m_panes.push_back(pane); }
    void RemovePane(IPropertyPane* pane);
    const std::vector<IPropertyPane*>& GetPanes() const { return m_panes; }

    // IPropertyControllerLink.
    void OnSelectionChanged() override;
    void UpdatePanes() override;
    void OnObjectsChanged() override { m_bBehind = true; }
    // The window's idle pass: after a change nobody told the panes of, the
    // current object is picked again and the panes refreshed.
    void CatchUp();

    // The display unit for every pane with lengths (not links, not line style).
    void SetUnit(BOOL inch);
    // 1 from Font and Format, 0 from Properties.
    void ShowPanes(int flag) override;

    // Queries.
    int GetRotation() const;
    BOOL GetReferencePosition(CPoint* point) const;
    void GetCornerRadius(CPoint* radius) const;
    CBoldTTFont* GetTextFont() const;
    int GetBoldAmount() const;
    BOOL GetLineState(COLORREF* color, int* colorState, int* perforatedState) const;
    std::string GetPicturePath() const;
    CBoldTTFont* GetDocumentFont(const std::string& face, UINT flags) const;

    // Edits.
    void SetSize(int width, int height);
    void SetKeepAspect(BOOL keep);
    void SetRotation(int degrees);
    void SetSlant(int degrees);
    void SetRoundCorners(BOOL round, CDrawRect* preview);
    // Scroll code 8 ends a drag.
    void SetCornerShape(int scrollCode, int position, CDrawRect* preview);
    void SetCornerRadius(int rx, int ry);
    void SetPosition(int x, int y);
    void SetReferencePoint(int index);
    void SetBoldAmount(int amount);
    void SetTextAlignment(int alignment);
    void SetTextOnCurve(BOOL on);
    void SetTextPlacement(int placement);
    void SetTextHeightReference(int reference);
    void SetCharSpacing(double factor);
    void SetLineSpacing(double factor);
    int SetTextWidthRatio(double factor);
    void SetTextFont(const std::string& face, UINT flags);
    void SetLineColor(COLORREF color);
    void SetLineKind(int kind);
    void SetPicturePath(const std::string& path);
    void BeginTextScale(double scaleY);
    void RelayoutText();

    // The handle point `index` of a rectangle: 0 centre, 1..4 corners
    // clockwise from the top left, 5..8 edge middles clockwise from the top.
    static CPoint GetRectReferencePoint(const CRect& rect, int index);

    static constexpr int kEndScroll = 8;

private:
    // There is a current object, a non-empty selection and a document.
    bool IsReady() const;
    bool IsSingle() const;
    // A view with a selection list and a document.
    bool CanPickCurrent() const;
    CDrawText* CurrentText() const;
    CDrawRect* SingleRect() const;
    // Steps around a single-object edit: invalidate, begin, ..., end, invalidate.
    void BeginEdit(CDrawObject* object, bool invalidate = true);
    void EndEdit(CDrawObject* object, bool invalidate = true);
    // A frame over the selection whose list stays the view's.
    std::unique_ptr<CDrawGroup> MakeTemporaryGroup() const;
    // The selection frame takes the bounds of a group.
    void FitSelectionFrame(const CDrawGroup& group);
    // Every rectangle, curve or text of the selection in one list bracket.
    template <class Change>
    void ForEachInSelection(Change change);
    // One undo step on the current text.
    template <class Change>
    void EditText(Change change);
    bool IsCurrentAGroupFrame() const;

    CDrawDocument* m_pDocument = nullptr;
    CVantreliaView* m_pView = nullptr;
    CDrawObjectList* m_pSelection = nullptr;
    CDrawObject* m_pCurrent = nullptr;
    std::unique_ptr<CDrawRect> m_pSelectionFrame;
    std::vector<IPropertyPane*> m_panes;
    BYTE m_bSliderDrag = 0;
    // A change came that OnSelectionChanged has not seen yet.
    bool m_bBehind = false;
    // The objects the selection frame was last fitted to; compared, never followed.
    std::vector<CDrawObject*> m_frameObjects;
};
