/*
 * Passes a spacing dialog to whichever runner is installed and checks the gap on OK; the dialog id
 * alone picks the caption and label.
 */
#include "app/shapes/AlignSpaceDlg.h"

#include "platform/Prompter.h"

namespace {
CAlignSpaceDlgRunner* g_alignSpaceRunner = nullptr;
}

CAlignSpaceDlgRunner* SetAlignSpaceDlgRunner(CAlignSpaceDlgRunner* runner)
{
    CAlignSpaceDlgRunner* previous = g_alignSpaceRunner;
    g_alignSpaceRunner = runner;
    return previous;
}

int CAlignSpaceDlg::DoModal()
{
    if (g_alignSpaceRunner == nullptr) return IDCANCEL;
    return g_alignSpaceRunner->Run(*this);
}

BOOL CAlignSpaceDlg::OnOK()
{
    // Both limits are accepted. For example, 1200000 becomes 1000000 and returns FALSE, so a
    // second OK passes.
    if (m_nSpacing >= -kLimit && m_nSpacing <= kLimit) return TRUE;
    m_nSpacing = m_nSpacing < 0 ? -kLimit : kLimit;
    return FALSE;
}

const char* CAlignSpaceDlg::GetCaption() const
{
    return m_nDialogId == CAlignVSpaceDlg::IDD ? "Vertical Spacing" : "Horizontal Spacing";
}

const char* CAlignSpaceDlg::GetLabel() const
{
    return m_nDialogId == CAlignVSpaceDlg::IDD ? "Vertical &Spacing" : "Horizontal &Spacing";
}
