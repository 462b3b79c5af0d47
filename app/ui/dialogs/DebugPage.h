// The Debug page of the preferences (CDebugPage): debugging switches, the splash time and the default record.
#pragma once

#include "app/ui/dialogs/PreferenceSheetPage.h"

// Dialog 204, shown only when debugging is enabled or the sheet's hidden
// gesture asked for it. Its fields go straight into the working copy;
// "Resore &Default" makes the whole working copy the default record.
class CDebugPage : public CPreferenceSheetPage {
public:
    enum : int {
        IDC_ENABLE_DEBUG = 1021,
        IDC_SPLASH_TIMER = 1023,
        IDC_CURVE_MIN_LENGTH = 1026,
        IDC_SHOW_DEBUG = 1027,
        IDC_USE_SPI = 1028,
        IDC_RESTORE_DEFAULT = 1029,
        IDC_ALWAYS_ENABLE_PRINT = 1093,
        IDC_DISABLE_OUTPUT_SORT = 1157,
    };

    CDebugPage(CPreferencePropSheet* sheet, bool inch);

    void OnRestoreDefault();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
