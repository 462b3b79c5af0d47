// The Subtract Shape dialog's work: the two operands, the difference for
// the chosen direction, its preview and the line kind of the result.
#pragma once

#include <memory>

#include "platform/Rect.h"
#include "platform/Types.h"

class CDrawDocument;
class CDrawObject;
class CDrawObjectList;
class CPreviewGeoOpe;
class DeviceContext;

// Runs the Subtract Shape dialog modally; the Qt interface implements it.
// Returns the button that closed the dialog (IDOK when accepted).
class CPreviewGeoOpeRunner {
public:
    virtual ~CPreviewGeoOpeRunner() = default;
    virtual int Run(CPreviewGeoOpe& dialog) = 0;
};

// Installs the runner (null removes it); returns the previous one.
CPreviewGeoOpeRunner* SetPreviewGeoOpeRunner(CPreviewGeoOpeRunner* runner);

// Subtracts one selected shape from the union of the others on clones of
// them, previews the result and hands one new object to the Subtract
// command. The document is never changed here.
class CPreviewGeoOpe {
public:
    static constexpr int IDD = 311;
    static constexpr int IDC_PREVIEW = 1200;
    static constexpr int IDC_BACK_FROM_FRONT = 1201;  // direction 0
    static constexpr int IDC_FRONT_FROM_BACK = 1202;  // direction 1
    static constexpr int IDC_CUT_LINE = 1250;         // line kind 0
    static constexpr int IDC_PERFORATED = 1251;       // line kind 1

    // Line kinds: a choice still to be made, and no kind to choose.
    static constexpr int kLineKindUndecided = -1;
    static constexpr int kLineKindNone = -2;

    CPreviewGeoOpe(CDrawDocument* document, CDrawObjectList* selection);
    ~CPreviewGeoOpe();
    CPreviewGeoOpe(const CPreviewGeoOpe&) = delete;
    CPreviewGeoOpe& operator=(const CPreviewGeoOpe&) = delete;

    // IDOK when accepted; IDCANCEL when no dialog can be shown.
    int DoModal();

    // ---- the dialog's steps; the window reads its radios into m_nDirection
    // and m_nLineKind first and shows the states afterwards.
    // The first preview (direction 0) and the control states; FALSE (after
    // its message) ends the dialog as cancelled.
    BOOL OnInitDialog();
    // The preview for m_nDirection; when that direction fails its radio is
    // disabled and the other direction is shown instead.
    void OnDirectionChanged();
    BOOL IsOKEnabled() const { return m_nLineKind != kLineKindUndecided; }
    // Computes the final result for the current direction (the result
    // object stays null when that fails); the dialog then ends with OK.
    void OnOK();
    // The window is going: the preview object is deleted.
    void OnDestroy();
    void PaintPreview(DeviceContext* dc) const;

    // The result, for the command that takes it over.
    CDrawObject* TakeResult();

    // ---- the computation
    // The weld of the objects into one curve (a single object is only
    // converted and closed); null when there is none (message 1204 for a
    // straight line).
    CDrawObject* FormUnion(const CDrawObjectList& objects) const;
    // The union of all members but the left-out one, and the left-out member
    // (the last for direction 0, the first for direction 1) as a curve.
    BOOL BuildOperands(int direction, std::unique_ptr<CDrawObject>& first, std::unique_ptr<CDrawObject>& second) const;
    // `first` minus `second` into the preview object (and, when `final`, a
    // clone of it into the result object). FALSE after message 1203 when the
    // operands do not cross or nothing remains; FALSE without a message when
    // a clone fails.
    BOOL ComputeResult(const CDrawObject& first, const CDrawObject& second, BOOL final);
    // BuildOperands and ComputeResult for one direction, under the wait cursor.
    BOOL ComputePreview(int direction, BOOL final = FALSE);

    // Fields, in the order of the design.
    CDrawObjectList* m_pSelection;
    CDrawObject* m_pPreview = nullptr;
    CDrawObject* m_pResult = nullptr;
    int m_nDirection = 0;
    CRect m_rcPreview;
    CDrawDocument* m_pDocument;
    int m_nLineKind = kLineKindNone;

    // What the window shows.
    BOOL m_bDirectionEnabled[2] = {FALSE, FALSE};
    BOOL m_bLineKindEnabled[2] = {FALSE, FALSE};

private:
    void DeletePreview();
};
