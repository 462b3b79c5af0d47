// The Weeding dialog's work: the weed border, the weed lines and the rubber
// band built from its options into one preview curve.
#pragma once

#include "platform/Rect.h"
#include "platform/Types.h"

class CDrawCurve;
class CDrawDocument;
class CDrawObjectList;
class CPreviewWeed;
class DeviceContext;

// Runs the Weeding dialog modally; the Qt interface implements it. Returns
// the button that closed the dialog (IDOK when accepted).
class CPreviewWeedRunner {
public:
    virtual ~CPreviewWeedRunner() = default;
    virtual int Run(CPreviewWeed& dialog) = 0;
};

// Installs the runner (null removes it); returns the previous one.
CPreviewWeedRunner* SetPreviewWeedRunner(CPreviewWeedRunner* runner);

// Builds one new curve from the weeding options over the clones the
// Weeding command prepared, previews it with the shapes and on OK hands it
// over in a result list. The options are not remembered between runs.
class CPreviewWeed {
public:
    static constexpr int IDD = 324;
    static constexpr int IDC_PREVIEW = 1283;
    static constexpr int IDC_BORDER = 1284;
    static constexpr int IDC_BORDER_OFFSET = 1285;
    static constexpr int IDC_BORDER_UNIT = 1286;
    static constexpr int IDC_RUBBER_BAND = 1287;
    static constexpr int IDC_HORIZONTAL = 1288;
    static constexpr int IDC_HORIZONTAL_SEGMENT = 1289;
    static constexpr int IDC_HORIZONTAL_SPACE = 1290;
    static constexpr int IDC_VERTICAL = 1291;
    static constexpr int IDC_VERTICAL_SEGMENT = 1292;
    static constexpr int IDC_VERTICAL_SPACE = 1293;
    static constexpr int IDC_HORIZONTAL_COUNT = 1294;
    static constexpr int IDC_HORIZONTAL_SPACING = 1295;
    static constexpr int IDC_VERTICAL_COUNT = 1296;
    static constexpr int IDC_VERTICAL_SPACING = 1297;
    static constexpr int IDC_HORIZONTAL_UNIT = 1298;
    static constexpr int IDC_VERTICAL_UNIT = 1299;
    static constexpr int IDC_REVERSE = 1300;
    static constexpr int IDC_LARGE = 1301;
    static constexpr int IDC_SMALL = 1302;
    static constexpr int IDC_NATURAL = 1303;

    // Mode bits.
    static constexpr int kModeBorder = 1;
    static constexpr int kModeLines = 2;
    static constexpr int kModeRubberBand = 4;
    // Rubber band kinds.
    static constexpr int kBandLarge = 0;
    static constexpr int kBandSmall = 1;
    static constexpr int kBandNatural = 2;
    // Ranges of the fields, micrometres and counts.
    static constexpr int kMaxBorderOffset = 100000;
    static constexpr int kMinSpace = 100;
    static constexpr int kMaxSpace = 1000000;
    static constexpr int kMinCount = 1;
    static constexpr int kMaxCount = 100;

    CPreviewWeed(CDrawDocument* document, CDrawObjectList* objects, BOOL originLower);
    ~CPreviewWeed();
    CPreviewWeed(const CPreviewWeed&) = delete;
    CPreviewWeed& operator=(const CPreviewWeed&) = delete;

    // IDOK when accepted; IDCANCEL when no dialog can be shown.
    int DoModal();

    // ---- the dialog's steps
    // The opening values: border only, both directions by segment count 3,
    // border offset 5 mm, spaces a third of the design's height and width.
    void SetDefaults();
    // Replaces the preview curve by the one the mode and options give.
    void BuildPreview();
    // The preview curve goes into a new result list.
    void OnOK();
    void OnCancel();
    // Deletes both rubber-band curves.
    void OnDestroy();
    void PaintPreview(DeviceContext* dc) const;
    // The result list, for the command that takes it over (null unless OK).
    CDrawObjectList* TakeResultList();

    // ---- the parts of the preview; each returns a new curve linked to the
    // document, or null.
    // The list's bounds grown by the border offset, as one closed polyline
    // starting at the bottom-right corner (top-right with the origin at the
    // lower side).
    CDrawCurve* Border(const CDrawObjectList& objects) const;
    // Every curve of the list merged into one new curve; null for none.
    CDrawCurve* JoinList(const CDrawObjectList& objects) const;
    // The horizontal and vertical weed lines across the joined list.
    CDrawCurve* Lines(const CDrawObjectList& objects) const;
    // Makes the two rubber-band curves again when marked stale or missing.
    void RebuildRubberBand();

    // Fields, in the order of the design.
    BOOL m_bInch = FALSE;
    int m_nMode = kModeBorder;
    BOOL m_bOriginLower;
    CDrawObjectList* m_pObjects;
    CDrawObjectList* m_pResult = nullptr;
    CDrawCurve* m_pPreview = nullptr;
    // The band's bridges (drawn) and its outlines (which only widen the border).
    CDrawCurve* m_pBandBridges = nullptr;
    CDrawCurve* m_pBandOutlines = nullptr;
    CRect m_rcPreview;
    CDrawDocument* m_pDocument;
    int m_bBorder = TRUE;
    int m_bRubberBand = FALSE;
    int m_bHorizontal = FALSE;
    int m_bVertical = FALSE;
    int m_bReverse = FALSE;
    int m_bRubberBandStale = TRUE;
    int m_nHorizontalBySpace = 0;
    int m_nVerticalBySpace = 0;
    int m_nBorderOffset = 5000;
    int m_nHorizontalSpace = 0;
    int m_nVerticalSpace = 0;
    int m_nHorizontalCount = 3;
    int m_nVerticalCount = 3;
    int m_nBandKind = kBandLarge;

private:
    void DeleteRubberBand();
};
