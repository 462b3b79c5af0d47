// CMakeOutlineDlg: the logic of the Image Outline dialog (dialog 206) without its widgets.
#pragma once

#include <vector>

#include "geometry/BezierPoint.h"
#include "import/DibBitmap.h"
#include "platform/DeviceContext.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CDib;
class IProgress;

// The picture reduced to two tones at a density, its traced contours, and
// what the preview shows. The widgets read and set the members; the command
// reads the contours and the welding choice after OK.
class CMakeOutlineDlg {
public:
    enum : int { IDD = 206 };
    enum : int { kShowBoth = 0, kShowPicture = 1, kShowContours = 2 };
    static constexpr int kThinLineMin = 5;
    static constexpr int kThinLineMax = 25;
    static constexpr int kThinLinePage = 5;
    static constexpr int kThinLineStart = 15;
    static constexpr COLORREF kPreviewGrey = 0x808080;
    static constexpr COLORREF kContourColor = 0xFF0000;

    // The picture object's frame in document units (micrometres).
    CMakeOutlineDlg(int left, int top, int right, int bottom);
    ~CMakeOutlineDlg();
    CMakeOutlineDlg(const CMakeOutlineDlg&) = delete;
    CMakeOutlineDlg& operator=(const CMakeOutlineDlg&) = delete;

    // Copies the picture in: grey levels and the mean level as density, or
    // for a two-colour picture grey entries and the level between its two
    // colours. FALSE when it cannot be copied.
    BOOL SetImage(const CDib* picture);

    // The opening values, with the client rectangle of the preview's group
    // box: FALSE without a picture (the dialog ends with Cancel).
    BOOL OnInitDialog(const CRect& groupBox);
    // Whether OK may be pressed: some contour exists.
    BOOL IsOkEnabled() const { return m_contours.GetSize() > 0 ? TRUE : FALSE; }
    // The density controls are hidden for a two-colour picture.
    BOOL HasDensityControls() const { return m_bTwoColors ? FALSE : TRUE; }

    // A thin-line slider position snapped to the page size.
    static int SnapThinLineSize(int position);
    // The sliders moved; the density change needs a repaint.
    void OnDensityScroll(int position);
    void OnThinLineScroll(int position);
    void OnItemsDisplayedChange(int index);

    // Replaces the contours by a new extraction; TRUE when the tracer found
    // contours (else the caller shows message 187).
    BOOL OnExtractContour(IProgress* progress = nullptr);
    void ExtractContours(IProgress* progress = nullptr);

    // The Bezier polyline of one contour (3n + 1 points closed, 3n - 2 open)
    // mapped into the picture rectangle; FALSE when it cannot be built.
    BOOL GetContourPoints(const CBezierPoint& contour, std::vector<CPoint>& points) const;
    // The preview inside its rectangle: the picture in two tones at the
    // density (or the button face without it), then the contours in blue.
    void Paint(DeviceContext* dc, COLORREF buttonFace) const;

    const CDibBitmap& GetPicture() const { return m_picture; }
    CBezierPointArray& GetContours() { return m_contours; }
    const CRect& GetPreviewRect() const { return m_rcPreview; }
    const CRect& GetPictureRect() const { return m_rcPicture; }
    double GetScale() const { return m_dScale; }

    BOOL m_bShowPicture = FALSE;
    BOOL m_bShowContours = FALSE;
    BOOL m_bRemoveThinLines = FALSE;
    int m_nItemsDisplayed = kShowBoth;
    BOOL m_bWeldContours = FALSE;
    int m_nDensity = 0;
    int m_nThinLineSize = kThinLineStart;

private:
    CDibBitmap m_picture;
    CRect m_rcPreview;
    CRect m_rcPicture;
    double m_dScale = 1.0;
    BOOL m_bTwoColors = FALSE;
    CBezierPointArray m_contours;
    CRect m_rcFrame;
};

// Registers the dialog's texts: 187 (nothing extracted) and 200-202 (the
// items displayed).
void EnsureOutlineStrings();
enum : UINT {
    IDS_OUTLINE_NOT_EXTRACTED = 187,
    IDS_OUTLINE_SHOW_BOTH = 200,
    IDS_OUTLINE_SHOW_PICTURE = 201,
    IDS_OUTLINE_SHOW_CONTOURS = 202,
};

// The density between a two-colour picture's two grey entries: half way
// plus one, so the darker entry lies below it and the lighter at or above.
int TwoColorDensity(const CDibBitmap& picture);
