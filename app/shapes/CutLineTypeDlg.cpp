/*
 * Forwards the dialog to the installed runner, which is held in one file-wide pointer, and answers
 * IDCANCEL while none is set.
 */
#include "app/shapes/CutLineTypeDlg.h"

#include "platform/Prompter.h"

namespace {
CCutLineTypeDlgRunner* g_cutLineTypeRunner = nullptr;
}

CCutLineTypeDlgRunner* SetCutLineTypeDlgRunner(CCutLineTypeDlgRunner* runner)
{
    CCutLineTypeDlgRunner* previous = g_cutLineTypeRunner;
    g_cutLineTypeRunner = runner;
    return previous;
}

int CCutLineTypeDlg::DoModal()
{
    if (g_cutLineTypeRunner == nullptr) return IDCANCEL;
    return g_cutLineTypeRunner->Run(*this);
}
