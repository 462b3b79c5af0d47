/*
 * Shows the dialog through an installed runner and reports a cancel without one; OK passes the
 * view and the chosen mode to the shared joiner, and does nothing when the view is null.
 */
#include "app/shapes/CurveCombineDialog.h"

#include "app/shapes/CurveJoiner.h"
#include "platform/Prompter.h"

namespace {
CCurveCombineDialogRunner* g_curveCombineRunner = nullptr;
}

CCurveCombineDialogRunner* SetCurveCombineDialogRunner(CCurveCombineDialogRunner* runner)
{
    CCurveCombineDialogRunner* previous = g_curveCombineRunner;
    g_curveCombineRunner = runner;
    return previous;
}

int CCurveCombineDialog::DoModal()
{
    if (g_curveCombineRunner == nullptr) return IDCANCEL;
    return g_curveCombineRunner->Run(*this);
}

void CCurveCombineDialog::OnOK()
{
    if (m_pView != nullptr) GetCurveJoiner()->ConnectSelectedCurves(m_pView, m_nMode);
}
