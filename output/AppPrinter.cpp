/*
 * Holds one process-wide printer selection and puts its two handles into a print record, failing
 * when no device names are set.
 */
#include "output/AppPrinter.h"

void CAppPrinter::SelectPrinter(const HGLOBAL& devNames, const HGLOBAL& devMode)
{
    m_hDevNames = devNames;
    m_hDevMode = devMode;
}

BOOL CAppPrinter::GetPrinterDeviceDefaults(PRINTDLG* pd) const
{
    if (pd == nullptr || !m_hDevNames) return FALSE;
    pd->hDevNames = m_hDevNames;
    pd->hDevMode = m_hDevMode;
    return TRUE;
}

CAppPrinter& GetAppPrinter()
{
    static CAppPrinter printer;
    return printer;
}
