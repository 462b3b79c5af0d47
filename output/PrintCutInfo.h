#pragma once

#include "platform/Object.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CArchive;

// The crop-mark area as a device or an import reports it: width and length,
// then the margins left, top, right, bottom (micrometres).
struct tagCropArea {
    LONG width = 0;
    LONG length = 0;
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

// The print-and-cut record of a document: whether print-and-cut is on, where
// the crop-mark area lies on the printed sheet, the fine adjustment of the
// crop-mark positions and the crop-mark layout. Lengths in micrometres.
class CPrintCutInfo : public CObject {
    DECLARE_DYNAMIC(CPrintCutInfo)
public:
    CPrintCutInfo() = default;
    CPrintCutInfo(const CPrintCutInfo&) = default;
    CPrintCutInfo& operator=(const CPrintCutInfo&) = default;

    int m_nLayoutPoints = 1;     // 0 three crop marks, 1 four, 2 not applicable
    CRect m_rcMargins;           // crop-mark area's distance from the sheet's edges
    int m_nWidth = 0;            // crop-mark area width (W)
    int m_nLength = 0;           // crop-mark area length (L)
    int m_nBaseX = 5000;         // fine adjustment: base point
    int m_nBaseY = 5000;
    int m_nWidthCopy = 0;        // fine adjustment: W and L as adjusted
    int m_nLengthCopy = 0;
    int m_bPrintAndCut = 0;      // any non-zero value counts as on
    int m_bFineAdjustment = 0;
    int m_bInitialised = 0;      // the area has been set up

    // Without keepArea, also forgets the area and switches print-and-cut off.
    // Always puts the fine adjustment back to follow the area.
    virtual void Reset(bool keepArea);
    // Sets the area (from the device's report, or the standard A4 layout)
    // unless the record is set up already.
    virtual void InitDefaults(const tagCropArea* area);
    // 48 bytes, or 52 with the layout choice in files above version 130.
    void Serialize(CArchive& ar) override;

    // Fit the area to the paper; the result says whether it changed.
    bool ClampWidth(int paperWidth, bool fourMarks);
    bool ClampLength(int paperLength, bool fourMarks);

    static constexpr int kMaxWidth = 1626000;
    static constexpr int kMaxLength = 3200000;
    static constexpr int kMinSize = 50000;
};
