// Texts (CDrawText, CDrawCurveText): characters in one outline font, straight or along a base curve.
#pragma once

#include <string>
#include <vector>

#include "drawing/DrawObject.h"
#include "drawing/TextPolylineChar.h"
#include "geometry/Polyline.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CArchive;
class CBoldTTFont;
class CDrawCurve;
class CDrawView;
class CDrawWindow;

// Alignments of a text.
inline constexpr int kTextAlignLeft = 0;
inline constexpr int kTextAlignCenter = 1;
inline constexpr int kTextAlignRight = 2;
inline constexpr int kTextAlignJustify = 3;

// Where the characters sit on a base curve.
inline constexpr int kTextOnCurveBottom = 0;
inline constexpr int kTextOnCurveCenter = 1;
inline constexpr int kTextOnCurveTop = 2;

// The bold amount of the Bold command and the largest extra width a font takes.
inline constexpr int kTextBoldAmount = 400;

// The edit mode of a text being typed into: a caret, no handles.
inline constexpr int kTextEditTyping = 1;

// A text: lines of characters set in one outline font, laid out in the
// object's local frame (font units, about 32000 to the em) or along a base
// curve. Its outline is the glyph contours of its characters, so whatever
// works on curves works on texts; bold thickening is applied to the
// flattened polylines only.
class CDrawText : public CDrawObject {
    DECLARE_SERIAL(CDrawText)
public:
    // The archive's factory: an empty text of no font.
    CDrawText();
    // The text tool's and the importers' text: an empty text in `font`
    // whose cell fits the height of `box`, on `baseCurve` when given (the
    // text owns it). `unused` is kept for the callers' sake.
    CDrawText(CDrawCurve* baseCurve, int unused, const CRect& box, CBoldTTFont* font, int attribute);
    ~CDrawText() override;

    void Serialize(CArchive& ar) override;
    CDrawObject* Clone() const override;
    BOOL CopyFrom(const CDrawObject* source) override;
    BOOL Update(int flags) override { return UpdateText(flags, true); }
    BOOL Rebuild(int flags) override { return Layout(0); }
    CRect GetBoundRect() const override;
    void GetProperties(CSize* size, int* rotation, int* slant, int* attribute, int* offsetParam2) const override;
    BOOL SetProperties(const CSize* size, const int* rotation, const int* slant, const int* attribute,
                       const int* offsetParam2) override;
    CDrawCurve* GetCurve() override { return m_pBaseCurve; }
    CDrawCurve* ConvertToCurve() const override;
    CPoint GetLocalRefPoint(int index) const override;

    // ---- handles, drags and the geometry a base curve takes over (DrawTextHandles.cpp)
    int GetHandleCount() const override;
    BOOL GetHandlePoint(CPoint& out, int index) const override;
    CPoint GetPivot() const override;
    void BeginDrag(CPoint& out, int handle, int fallbackX, int fallbackY) override;
    // Handle 5 of the rotate mode slants the characters, 6 and 7 set the
    // character and line spacing; a text on a curve hands the rest to it.
    BOOL DragHandle(int handle, int x, int y, int flags) override;
    // In edit mode the caret position under the point plus 1 (0: none).
    int HitTestHandle(int x, int y, CDrawView* view) override;
    int HitTestOutline(int x, int y, const CDrawView* view) const override;
    void MoveBy(CSize& applied, int dx, int dy) override;
    void Mirror(int ignored, const int* axis) override;
    // A text on a curve follows its reshaped or moved curve here.
    void RefreshOffsetOutline() override;
    void Draw(DeviceContext* dc, CDrawView* view, int dx, int dy) override;
    void DrawPivotMark(DeviceContext* dc, CDrawView* view) override;
    // Outside editing the handles; while editing the caret or the inverted selection.
    void DrawHandles(DeviceContext* dc, CDrawView* view) override;
    // The caret position + 1 of the character cell under the document
    // point; 0 when no cell is hit or the text is not being edited.
    int HitTestChar(int x, int y);
    // The slant handle and the two spacing handles in document units; FALSE
    // for a handle the text does not show (no characters, one line).
    BOOL GetSlantHandle(CPoint& out);
    BOOL GetSpacingHandle(CPoint& out, BOOL lineSpacing) const;

    // ---- commands (DrawTextCommands.cpp)
    BOOL IsCommandEnabled(UINT id) const override;
    BOOL IsCommandChecked(UINT id) const override;
    BOOL OnCommand(UINT id) override;
    // Style, alignment, spacing and Convert to Polyline; FALSE for any other
    // id. A change is one undo step of `target`; Convert to Polyline removes
    // `target` from its page.
    BOOL OnTextCommand(UINT id, CDrawObject* target);
    // Edit mode: the edit menu; node editing of the base curve: its menu.
    void ShowContextMenu(CDrawWindow* window, int x, int y) override;

    // ---- layout (DrawTextLayout.cpp)
    // Places every character, rebuilds the outline, the local bounds and the
    // spacing handles, then updates; coarse while a handle is dragged.
    // FALSE when the base curve has no flattened polylines.
    virtual BOOL Layout(int coarse) { return LayoutText(coarse, true); }
    void SetPitchFromWidth(int width);
    void SetLineSpacingFromHeight(int height);
    // Length of the base curve's first polyline in document units.
    int GetBaseCurveLength() const;
    // Drops the base curve; with `on`, an arc over the text becomes the new one.
    void SetTextOnCurve(BOOL on);

    // ---- font and characters
    virtual void SetFont(CBoldTTFont* font);
    virtual CBoldTTFont* GetFont() const { return m_pFont; }
    // Rebuilds the characters from the strings (either may be null to keep
    // it); with both null only the font changes.
    virtual void SetTextParts(const char* before, CBoldTTFont* font, const char* after);
    // Before + composition + after.
    std::string GetText() const;
    // The caret line or the selected cells, in document units.
    void UpdateSelectionOutline();
    // ---- in-place editing (DrawTextEdit.cpp)
    void SetSelectionMode(int mode, int editMode) override;
    int GetEditMode() const override;
    // Types one byte at the anchor; a lead byte waits for its trail byte.
    virtual void InsertChar(int byte, BOOL relayout);
    virtual void SetSel(int start, int end);
    virtual void GetSel(int& anchor, int& caret) const;
    // Replaces the selection by `text`; line feeds are dropped.
    virtual BOOL InsertString(const char* text);
    virtual int GetLineCount() const;
    // Appends the text from the line's first character to the end; the new
    // length, or 0 when there is no such line.
    virtual int GetLineText(int line, std::string& out) const;
    virtual int LineFromChar(int index) const;
    // The line's first index, -1 when there is none; a negative line is the caret.
    virtual int LineIndex(int line) const;
    virtual BOOL DeleteSelection();
    virtual void GetSelectedText(std::string& out) const;
    // The process-wide half of a double-byte character typed so far.
    static int GetPendingLeadByte();
    static void ResetPendingLeadByte();

    // The bold amount as given; the font follows with the amount limited to
    // 0..2000 as its extra width.
    void SetBoldAmount(int amount);

    const std::vector<CTextPolylineChar>& GetChars() const { return m_chars; }
    std::vector<CTextPolylineChar>& GetChars() { return m_chars; }

    // Fields, in the order of the design.
    int m_nEditMode = 0;
    std::vector<CTextPolylineChar> m_chars;
    double m_dCharSin = 0.0;
    double m_dCharCos = 1.0;
    double m_dCharSlant = 0.0;
    CBoldTTFont* m_pFont = nullptr;  // owned by the document's font list
    int m_nSelAnchor = 0;
    int m_nCaret = 0;
    int m_nAlignment = kTextAlignLeft;
    int m_nReserved = 0;
    CPolyPolyline* m_pSelectionOutline = nullptr;  // owned
    int m_nLineCount = 1;
    CPoint m_ptPitchHandle;
    CPoint m_ptLineHandle;
    std::string m_strBefore;
    std::string m_strComposition;
    std::string m_strAfter;
    int m_nFixedWidth = 0;
    int m_nSpare = 0;
    int m_nExtraPitch = 0;
    int m_nExtraLinePitch = 0;
    int m_nLongestLine = 0;
    double m_dPitchFactor = 1.0;
    double m_dLineFactor = 1.0;
    BOOL m_bFontMissing = FALSE;
    int m_nBoldAmount = 0;
    CDrawCurve* m_pBaseCurve = nullptr;  // owned
    int m_nCurveOffset = 0;
    int m_nPlacement = kTextOnCurveBottom;
    int m_nHeightReference = 0;

protected:
    void SetDefaults();

private:
    friend class CTextUniformScale;
    // Whether the font sets its lines vertically.
    bool IsVerticalFont() const;
    // The stretch of the characters: on a curve the text is laid out at the
    // uniform scale and stretched by the aspect in each character's frame.
    double CharStretch() const;
    // Layout and Update; without `updateBaseCurve` for callers that have
    // just updated the base curve: its flattening gives the same polylines
    // every time and is the costly part of a text on a curve.
    BOOL LayoutText(int coarse, bool updateBaseCurve);
    BOOL UpdateText(int flags, bool updateBaseCurve);
    void DeleteBaseCurve();
    void TakeBaseCurve(CDrawCurve* curve);
    // The thickening distance of a bold amount in document units.
    double BoldDistance(const CBoldTTFont* font) const;
    void ReadFontMissing(CDrawDocument* document);
};

// A text stored under its second class name; it behaves exactly as a text.
class CDrawCurveText : public CDrawText {
    DECLARE_SERIAL(CDrawCurveText)
public:
    CDrawCurveText() = default;
};

// Length of a vector.
double PointLength(const CPoint& p);
