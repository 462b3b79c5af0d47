/*
 * Connects the output dialog and the print and cut commands to the view and its document.
 * CViewOutputHost is the dialog's way back: its setters write straight into the view, and cut
 * conditions go into the document. RunOutputDialog builds host and dialog for one run and hands
 * the results to its caller only when the dialog is accepted. AddOutputCommands stores the dialog
 * runner in the view's hooks and registers the commands, whose update rules read the document's
 * current state each time.
 */
#include "app/view/ViewOutputCommands.h"

#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CommandIds.h"
#include "app/view/VantreliaView.h"
#include "output/AlineOperetion.h"
#include "output/PrintinfoOperation.h"
#include "platform/DeviceCapabilities.h"

const IOutputDocument& CViewOutputHost::GetOutputDocument() const { return m_doc; }
const CDivCut& CViewOutputHost::GetDivCut() const { return m_doc.m_divCut; }
int CViewOutputHost::GetOutputSelection() const { return m_view.m_nOutputFilter; }
void CViewOutputHost::SetOutputSelection(int selection) { m_view.m_nOutputFilter = selection; }
void CViewOutputHost::SetAllColors(bool all) { m_view.m_bAllColors = all ? 1 : 0; }
void CViewOutputHost::SetColorOrder(bool order) { m_view.m_bColorOrder = order ? 1 : 0; }
void CViewOutputHost::SetOutputColors(const std::vector<CColorListItemInfo>& colors) { m_view.m_outputColors = colors; }
unsigned int CViewOutputHost::GetDeviceFlags() const { return m_view.m_nDeviceFlags; }
// Points at the view's own member, so the reader sees later tile changes, but only while the view
// exists.
const int* CViewOutputHost::GetCurrentTile() const { return &m_view.m_nCurrentTile; }
bool CViewOutputHost::CanRunCutSetup() const { return static_cast<bool>(m_view.m_printHooks.runCutSetupDialog); }

// Carries the dialog's overlap count and quality into the document before the setup opens. The
// other cut settings are kept by starting from a copy, and the document is marked modified only if
// one of the two values really differs.
void CViewOutputHost::RunCutSetup(const tagCutConditions& conditions)
{
    CCutSettings settings = m_doc.m_cutSettings;
    settings.nOverlapCount = conditions.overlapCount;
    settings.nQuality = conditions.quality;
    if (!(settings == m_doc.m_cutSettings)) {
        m_doc.m_cutSettings = settings;
        m_doc.SetModifiedFlag(TRUE);
    }
    m_view.OnCuttingSetup();
}

// The dialog receives the host's address, so the host has to outlive it.
void InitOutputDialog(CAbstractOutputDlg& dialog, CVantreliaDoc& doc, CViewOutputHost& host)
{
    dialog.Init(&GetAlineOperetion(), &GetPrintinfoOperation(), doc.GetCurrentPageObjects(), &host,
                doc.m_rcOutputMargins, doc.m_nOutputCopies, doc.m_nOutputCopyGap, doc.m_nOutputCopyOrder);
}

bool RunOutputDialog(CVantreliaView& view, const OutputDialogRunner& run, tagCutConditions* settings,
                     bool* moveToOrigin)
{
    auto* doc = dynamic_cast<CVantreliaDoc*>(view.GetDocument());
    if (!doc || !run) return false;
    // Declared before the dialog and therefore destroyed after it.
    CViewOutputHost host(view, *doc);
    // The dialog can change the view's filter through the host while it is open, so a cancelled
    // run puts this value back.
    const int savedSelection = view.m_nOutputFilter;
    COutputDialog dialog(view.GetSettings().IsInch() != FALSE);
    InitOutputDialog(dialog, *doc, host);
    dialog.SetSettings(doc->GetCutConditions());
    if (!run(dialog)) {
        view.m_nOutputFilter = savedSelection;
        return false;
    }
    // Either result pointer may be null, and neither target is written when the function returns
    // false.
    if (settings) *settings = dialog.GetSettings();
    if (moveToOrigin) *moveToOrigin = dialog.GetMoveToOrigin();
    return true;
}

// A null document counts as print and cut being off, which leaves the decision to the setting
// alone.
void UpdatePrintingCommand(CCmdUI* ui, const CVantreliaDoc* doc, const CAppSettings& settings)
{
    const bool on = doc != nullptr && doc->m_printCutInfo.m_bPrintAndCut != 0;
    ui->Enable(on || settings.m_bAlwaysEnablePrint ? TRUE : FALSE);
}

void AddOutputCommands(CCmdTarget& target, CVantreliaView& view, OutputDialogRunner run)
{
    CVantreliaView* v = &view;
    // The runner is moved into the view, so `run` must not be used below this line.
    v->m_printHooks.runOutputDialog = std::move(run);
    target.OnCommand(ID_FILE_PRINT_DIRECT, [v](UINT) { v->OnFilePrintDirect(); });
    target.OnCommand(
        ID_FILE_CUTTING, [v](UINT) { v->OnCutting(); },
        [v](CCmdUI* ui) {
            auto* doc = dynamic_cast<CVantreliaDoc*>(v->GetDocument());
            const CDrawObjectList* page = doc ? doc->GetCurrentPageObjects() : nullptr;
            ui->Enable(page != nullptr && !page->IsEmpty());
        });
    // Looked up again at each call, so the update rules follow a change of document. A document of
    // another type gives null, which the rules treat as print and cut being off.
    auto docOf = [v] { return dynamic_cast<CVantreliaDoc*>(v->GetDocument()); };
    auto printAndCutOn = [docOf] {
        const CVantreliaDoc* doc = docOf();
        return doc != nullptr && doc->m_printCutInfo.m_bPrintAndCut != 0;
    };
    target.OnCommand(ID_FILE_CUTTING_PREVIEW, [v](UINT) { v->OnCuttingPreview(); });
    target.OnCommand(ID_FILE_CUTTING_SETUP, [v](UINT) { v->OnCuttingSetup(); });
    target.OnCommand(
        ID_PRINT_AND_CUT, [v](UINT) { v->OnPrintAndCut(); },
        [v, printAndCutOn](CCmdUI* ui) {
            // The device's capability decides whether the command is available, the document
            // whether it is checked; the two are independent.
            ui->Enable((v->m_nDeviceFlags & DEVCAP_CROP_MARKS) != 0 ? TRUE : FALSE);
            ui->SetCheck(printAndCutOn() ? 1 : 0);
        });
    target.OnCommand(
        ID_FILE_PRINT, [v](UINT) { v->OnFilePrint(); },
        [v, printAndCutOn](CCmdUI* ui) { ui->Enable(v->m_bPreview || printAndCutOn() ? TRUE : FALSE); });
    target.OnCommand(
        ID_FILE_PRINT_PREVIEW, [v](UINT) { v->OnFilePrintPreview(); },
        [v, docOf](CCmdUI* ui) { UpdatePrintingCommand(ui, docOf(), v->GetSettings()); });
    target.OnCommand(
        ID_FILE_PRINT_SETUP, [v](UINT) { v->OnFilePrintSetup(); },
        [v, docOf](CCmdUI* ui) { UpdatePrintingCommand(ui, docOf(), v->GetSettings()); });
    target.OnCommand(
        ID_TILING, [v](UINT) { v->OnTiling(); },
        [docOf, printAndCutOn](CCmdUI* ui) {
            // Tiling and print and cut exclude each other here. The check mark needs more than one
            // tile in some direction: 2 by 1 is checked, 1 by 1 is not.
            const CVantreliaDoc* doc = docOf();
            ui->Enable(printAndCutOn() ? FALSE : TRUE);
            ui->SetCheck(doc != nullptr && (doc->m_divCut.m_ptTiles.x > 1 || doc->m_divCut.m_ptTiles.y > 1) ? 1 : 0);
        });
}
