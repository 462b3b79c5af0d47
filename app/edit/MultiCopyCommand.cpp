/*
 * Carries the Multiple Copy command from the selection to the finished grid: the stored answers
 * prefill the dialog, and an accepted dialog stores its values again before the copies are made
 * from them. The handler and the command's update rule test the same condition, a selection that
 * is not empty.
 */
#include "app/edit/MultiCopyCommand.h"

#include "app/edit/MultiCopyDlg.h"
#include "app/settings/AppSettings.h"
#include "app/shapes/SelectionWorkers.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CmdUI.h"
#include "app/shell/CommandIds.h"
#include "app/view/VantreliaView.h"
#include "platform/DeviceCapabilities.h"
#include "platform/Prompter.h"
#include "platform/WaitCursor.h"

void OnMultiCopy(CVantreliaView& view, CAppSettings& settings)
{
    if (view.GetSelectionCount() == 0) return;
    const BOOL originLower = (view.GetDeviceFlags() & DEVCAP_ORIGIN_LOWER) != 0 ? TRUE : FALSE;
    CMultiCopyDlg dialog(originLower, settings.IsInch());
    dialog.m_nHorzCount = settings.m_sizeMultiCopy.cx;
    dialog.m_nVertCount = settings.m_sizeMultiCopy.cy;
    dialog.m_nHorzSpace = settings.m_sizeMultiCopySpace.cx;
    dialog.m_nVertSpace = settings.m_sizeMultiCopySpace.cy;
    if (dialog.DoModal() != IDOK) return;

    CWaitCursor wait;
    // Reached only after OK, so Cancel leaves the stored grid as it was.
    settings.m_sizeMultiCopy = CSize(dialog.m_nHorzCount, dialog.m_nVertCount);
    settings.m_sizeMultiCopySpace = CSize(dialog.m_nHorzSpace, dialog.m_nVertSpace);
    MultipleCopy(view, dialog.m_nHorzCount, dialog.m_nVertCount, dialog.m_nHorzSpace, dialog.m_nVertSpace);
}

void AddMultiCopyCommand(CCmdTarget& target, CVantreliaView& view, CAppSettings& settings)
{
    CVantreliaView* v = &view;
    CAppSettings* s = &settings;
    // The lambdas keep plain pointers, so the view and the settings must outlive the command
    // target's use of them.
    target.OnCommand(ID_MULTI_COPY, [v, s](UINT) { OnMultiCopy(*v, *s); },
                     [v](CCmdUI* ui) { ui->Enable(v->GetSelectionCount() > 0); });
}
