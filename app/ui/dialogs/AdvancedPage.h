// The Curve page of the preferences (CAdvancedPage): the tolerances of curve flattening.
#pragma once

#include "app/ui/dialogs/PreferenceSheetPage.h"

// Dialog 200: the curve tolerance (a length) and the angle tolerance in
// degrees with decimals, kept in hundredths; Reset Default puts both back.
class CAdvancedPage : public CPreferenceSheetPage {
public:
    enum : int {
        IDC_UNIT = 1001,
        IDC_TOLERANCE = 1019,
        IDC_ANGLE = 1020,
        IDC_RESET = 1029,
    };
    static constexpr int kMinTolerance = 100;
    static constexpr int kMaxTolerance = 1000000;
    static constexpr int kMinAngle = 10;
    static constexpr int kMaxAngle = 9000;

    CAdvancedPage(CPreferencePropSheet* sheet, bool inch);

    // Corrects the angle, then the tolerance, into their limits: refilled,
    // the focus on the corrected field (the tolerance when both were), the
    // page kept.
    bool OnKillActive() override;
    void OnResetDefault();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
