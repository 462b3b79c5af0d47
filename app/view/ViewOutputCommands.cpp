#include "app/view/ViewOutputCommands.h"

#include "app/document/VantreliaDoc.h"
#include "app/settings/AppSettings.h"
#include "app/shell/CmdTarget.h"
#include "app/shell/CommandIds.h"
#include "app/view/VantreliaView.h"
#include "output/AlineOperetion.h"
#include "output/PrintinfoOperation.h"

const IOutputDocument& CViewOutputHost::GetOutputDocument() const { return m_doc; }
const CDivCut& CViewOutputHost::GetDivCut() const { return m_doc.m_divCut; }
int CViewOutputHost::GetOutputSelection() const { return m_view.m_nOutputFilter; }
void CViewOutputHost::SetOutputSelection(int selection) { m_view.m_nOutputFilter = selection; }
void CViewOutputHost::SetAllColors(bool all) { m_view.m_bAllColors = all ? 1 : 0; }
void CViewOutputHost::SetColorOrder(bool order) { m_view.m_bColorOrder = order ? 1 : 0; }
void CViewOutputHost::SetOutputColors(const std::vector<CColorListItemInfo>& colors) { m_view.m_outputColors = colors; }
unsigned int CViewOutputHost::GetDeviceFlags() const { return m_view.m_nDeviceFlags; }
const int* CViewOutputHost::GetCurrentTile() const { return &m_view.m_nCurrentTile; }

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
    CViewOutputHost host(view, *doc);
    const int savedSelection = view.m_nOutputFilter;
    COutputDialog dialog(view.GetSettings().IsInch() != FALSE);
    InitOutputDialog(dialog, *doc, host);
    dialog.SetSettings(doc->GetCutConditions());
    if (!run(dialog)) {
        view.m_nOutputFilter = savedSelection;
        return false;
    }
    if (settings) *settings = dialog.GetSettings();
    if (moveToOrigin) *moveToOrigin = dialog.GetMoveToOrigin();
    return true;
}

void AddOutputCommands(CCmdTarget& target, CVantreliaView& view, OutputDialogRunner run)
{
    CVantreliaView* v = &view;
    v->m_printHooks.runOutputDialog = std::move(run);
    target.OnCommand(ID_FILE_PRINT_DIRECT, [v](UINT) { v->OnFilePrintDirect(); });
    target.OnCommand(
        ID_FILE_CUTTING, [v](UINT) { v->OnCutting(); },
        [v](CCmdUI* ui) {
            auto* doc = dynamic_cast<CVantreliaDoc*>(v->GetDocument());
            const CDrawObjectList* page = doc ? doc->GetCurrentPageObjects() : nullptr;
            ui->Enable(page != nullptr && !page->IsEmpty());
        });
}
