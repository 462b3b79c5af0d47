// The Printing Setup page and its Crop Mark Adjustment page: the crop-mark area of print-and-cut on the printed sheet.
#pragma once

#include <climits>
#include <functional>

#include "app/shell/DialogModel.h"
#include "output/PrintCutInfo.h"
#include "platform/Rect.h"

class CVantreliaDoc;
class CVantreliaView;

// The fine adjustment of the crop-mark positions: base point and the
// distances W and L as the cutter measured them.
class CCropMarkDlg : public CDialogModel {
public:
    static constexpr int kTemplateId = 203;
    enum : int { IDC_BASE_X = 1058, IDC_BASE_Y = 1059, IDC_WIDTH = 1060, IDC_LENGTH = 1061, IDC_PICTURE = 1092 };

    explicit CCropMarkDlg(BOOL inch);

    void OnInitDialog() override;
    void OnClicked(int id) override;
    void OnKillFocus(int id) override;
    bool OnOK() override;
    BOOL UpdateData(BOOL save);
    // Forces the values into their ranges; true when one changed.
    bool ClampValues();

    BOOL m_bInch;
    CPrintCutInfo m_info;
    int m_nPicture = 249;

private:
    void DoDataExchange(CDataExchange* pDX);
};

// Places the crop-mark area on the print device's paper, inside its
// printable area and the cutter's limits; switches the fine adjustment and
// chooses the crop-mark layout. Works on a copy of the document's record.
class CPrintSetupDlg : public CDialogModel {
public:
    static constexpr int kTemplateId = 211;
    enum : int {
        IDC_WIDTH = 1060,
        IDC_LENGTH = 1061,
        IDC_TOP = 1083,
        IDC_BOTTOM = 1084,
        IDC_LEFT = 1085,
        IDC_RIGHT = 1086,
        IDC_FINE_ADJUSTMENT = 1088,
        IDC_ADJUST = 1089,
        IDC_PRINTER_SETUP = 1091,
        IDC_PICTURE = 1092,
        IDC_FIT = 1165,
        IDC_LAYOUT_POINTS = 1276,
    };

    CPrintSetupDlg(BOOL inch, CVantreliaDoc* document);

    void OnInitDialog() override;
    void OnClicked(int id) override;
    void OnEditChange(int id) override;
    void OnKillFocus(int id) override;
    void OnSelChange(int id) override;
    bool OnOK() override;
    BOOL UpdateData(BOOL save);

    // The print device's printable area and margins in micrometres, measured
    // with the print device as the application's printer for the moment.
    void MeasurePrintDevice();
    // Fits width and length to the paper; true when one changed (the fine
    // adjustment is then switched off).
    bool ClampWidth();
    bool ClampLength();
    // Raises each margin to at least the print device's unprintable margin
    // on that side, so that no crop mark falls where the printer cannot
    // print; true when one changed.
    bool KeepMarginsPrintable();

    // The adjustment page, modal; true on OK.
    std::function<bool(CCropMarkDlg& dialog)> m_runCropMarkDialog;
    // "Set up the printer...": the view's print setup, done before it returns.
    std::function<void()> m_runPrinterSetup;

    BOOL m_bInch;
    CVantreliaDoc* m_pDocument;
    CPrintCutInfo m_info;
    int m_nPrintableWidth = INT_MAX;
    int m_nPrintableHeight = INT_MAX;
    CRect m_rcPrinterMargins;
    int m_nAllowanceX = 10000;
    int m_nAllowanceY = 10000;
    BOOL m_bOriginLower = 1;
    BOOL m_bFourMarks = 0;

private:
    void DoDataExchange(CDataExchange* pDX);
    void ChoosePicture();
    void SwitchFineAdjustmentOff();
    void ShowFineAdjustment();
    void OnMarginLeft(int id);
    void OnFit();
    void OnAdjust();
    void OnPrinterSetup();
};

// "Printing Setup..." of the document: the page over a copy of the
// document's record with the view's origin and crop-mark flags; on OK the
// record goes into the document, the view reads its device flags again and
// repaints. `view` may be null. TRUE on OK.
BOOL RunPrintingSetup(CVantreliaDoc& document, CVantreliaView* view,
                      const std::function<bool(CPrintSetupDlg& dialog)>& run);
