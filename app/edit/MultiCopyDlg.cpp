/*
 * Checks the values of the Multiple Copy dialog and leaves showing it to the installed runner,
 * which receives the dialog itself. Counts are range-checked during the data exchange; gaps are
 * only read there and are clamped later by OnOK.
 */
#include "app/edit/MultiCopyDlg.h"

#include "app/shell/LengthField.h"
#include "platform/Prompter.h"

namespace {

CMultiCopyDlgRunner* g_multiCopyRunner = nullptr;

// Sets a gap beyond the limits to the nearer one; whether it had to.
bool ClampSpace(int& space)
{
    if (space >= -CMultiCopyDlg::kSpaceLimit && space <= CMultiCopyDlg::kSpaceLimit) return false;
    // The sign picks the limit: 1200000 becomes 1000000 and -1200000 becomes -1000000.
    space = space < 0 ? -CMultiCopyDlg::kSpaceLimit : CMultiCopyDlg::kSpaceLimit;
    return true;
}

}  // namespace

CMultiCopyDlgRunner* SetMultiCopyDlgRunner(CMultiCopyDlgRunner* runner)
{
    CMultiCopyDlgRunner* previous = g_multiCopyRunner;
    g_multiCopyRunner = runner;
    return previous;
}

int CMultiCopyDlg::DoModal()
{
    if (g_multiCopyRunner == nullptr) return IDCANCEL;
    return g_multiCopyRunner->Run(*this);
}

void CMultiCopyDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Int(pDX, IDC_HORZ_COUNT, m_nHorzCount);
    DDV_MinMaxInt(pDX, m_nHorzCount, 1, kMaxCount);
    DDX_Int(pDX, IDC_VERT_COUNT, m_nVertCount);
    DDV_MinMaxInt(pDX, m_nVertCount, 1, kMaxCount);
    DDX_Length(pDX, IDC_HORZ_SPACE, m_nHorzSpace, m_bInch);
    DDX_Length(pDX, IDC_VERT_SPACE, m_nVertSpace, m_bInch);
}

int CMultiCopyDlg::OnOK()
{
    int marked = 0;
    if (ClampSpace(m_nVertSpace)) marked = IDC_VERT_SPACE;
    // Comes second so that its id replaces the vertical one when both gaps were clamped.
    if (ClampSpace(m_nHorzSpace)) marked = IDC_HORZ_SPACE;
    return marked;
}
