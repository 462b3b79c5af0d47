// The Tiling dialog: columns, rows and the inner margin of a design cut over several sheets.
#pragma once

#include <cstdint>

#include "app/shell/DialogModel.h"

class CRegPrinter;

// Splits the sheet into columns and rows of segments the size of the cutting
// device's paper, overlapping by one inner margin. The opener sets the
// counts and the margin, runs the dialog, and on OK takes them back.
// "Change Size..." changes the cutting device's paper at once, through the
// driver's own settings, whether the dialog is then confirmed or not.
class CTilingDlg : public CDialogModel {
public:
    static constexpr int kTemplateId = 296;
    enum : int {
        IDC_UNIT_FIRST = 1001,
        IDC_UNIT_LAST = 1005,
        IDC_COLUMNS = 1010,
        IDC_ROWS = 1011,
        IDC_ROWS_LABEL = 1102,
        IDC_COLUMNS_LABEL = 1106,
        IDC_TILED = 1159,
        IDC_COLUMNS_SPACER = 1162,
        IDC_ROWS_SPACER = 1163,
        IDC_PICTURE = 1164,
        IDC_CHANGE_SIZE = 1238,
        IDC_OVERLAP = 1239,
        IDC_OVERLAP_LABEL = 1240,
        IDC_SEGMENT_WIDTH = 1241,
        IDC_SEGMENT_LENGTH = 1242,
        IDC_OVERALL_WIDTH = 1243,
        IDC_OVERALL_LENGTH = 1244,
    };
    // The pictures: untiled, tiled from the upper side, tiled from the lower side.
    static constexpr int kPictureSingle = 298;
    static constexpr int kPictureTiledUpper = 299;
    static constexpr int kPictureTiledLower = 295;
    static constexpr int kMaxOverlap = 20000;

    // `cuttingDevice` is the application's cutting-device selection (null:
    // no device, segments of 0 x 0).
    CTilingDlg(BOOL originLower, CRegPrinter* cuttingDevice);

    void OnInitDialog() override;
    void OnClicked(int id) override;
    void OnKillFocus(int id) override;
    bool OnOK() override;

    // Reads (save) or shows the values; FALSE after a refusal.
    BOOL UpdateData(BOOL save);
    // Columns x segment less the overlaps (one segment for one column), in
    // 64 bits: counts read without their range check may be large.
    static std::int64_t OverallSize(int count, int segment, int overlap);

    BOOL m_bTiled = FALSE;
    int m_nColumns = 1;
    int m_nRows = 1;
    int m_nOverlap = 0;
    int m_nSegmentWidth = 0;
    int m_nSegmentLength = 0;
    std::int64_t m_nOverallWidth = 0;
    std::int64_t m_nOverallLength = 0;
    BOOL m_bOriginLower;
    BYTE m_bValidate = 1;
    BYTE m_bInch = 0;
    // Change Size gave the cutting device new paper (the view lays out again
    // even when the dialog is cancelled).
    bool m_bDeviceChanged = false;

private:
    void DoDataExchange(CDataExchange* pDX);
    void UpdateControls();
    void ComputeOverall();
    void OnChangeSize();

    CRegPrinter* m_pDevice;
};
