// The windows of the tiling, cutting setup, printing setup and crop-mark dialogs.
#pragma once

#include <memory>

#include "app/ui/dialogs/ModelDialog.h"

class CCropMarkDlg;
class CCutSetupDlg;
class CPrintSetupDlg;
class CTilingDlg;

// Each builds the window over the dialog's state, its pictures attached;
// Initialize() then opens it.
std::unique_ptr<CModelDialog> MakeTilingWindow(CTilingDlg& dialog, QWidget* parent);
std::unique_ptr<CModelDialog> MakeCutSetupWindow(CCutSetupDlg& dialog, QWidget* parent);
std::unique_ptr<CModelDialog> MakePrintSetupWindow(CPrintSetupDlg& dialog, QWidget* parent);
std::unique_ptr<CModelDialog> MakeCropMarkWindow(CCropMarkDlg& dialog, QWidget* parent);
