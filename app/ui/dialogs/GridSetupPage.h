// The Grid page of the preferences (CGridSetupPage): the grid intervals and lines or points.
#pragma once

#include "app/ui/dialogs/PreferenceSheetPage.h"

class QButtonGroup;

// Dialog 205: the horizontal and vertical interval, lengths of 0 up to the
// limit, and the grid drawn as lines or points (bit 2 of the grid type).
class CGridSetupPage : public CPreferenceSheetPage {
public:
    enum : int {
        IDC_UNIT_X = 1001,
        IDC_UNIT_Y = 1002,
        IDC_INTERVAL_X = 1010,
        IDC_INTERVAL_Y = 1011,
        IDC_LINE = 1012,
        IDC_POINT = 1013,
    };
    static constexpr int kMaxInterval = 1000000;

    CGridSetupPage(CPreferencePropSheet* sheet, bool inch);

    // Corrects an interval outside 0 .. the limit: refilled, the focus on
    // the corrected field (the horizontal one when both were), the page kept.
    bool OnKillActive() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QButtonGroup* m_pType;
};
