// The application's current printer: the selection that printing, previews and print setup use now.
#pragma once

#include "platform/DevMode.h"
#include "platform/Types.h"

// Holds the device mode and device names of one of the application's two
// printer selections. It shares the selection's blocks: what a driver
// writes through it lands in the selection.
class CAppPrinter {
public:
    // Makes the blocks the current printer; null handles detach it. The
    // blocks stay the selection's; nothing is freed.
    void SelectPrinter(const HGLOBAL& devNames, const HGLOBAL& devMode);
    // Puts the current blocks into the record; FALSE when there is no printer.
    BOOL GetPrinterDeviceDefaults(PRINTDLG* pd) const;
    bool HasPrinter() const { return m_hDevNames != nullptr; }

    const HGLOBAL& GetDevMode() const { return m_hDevMode; }
    const HGLOBAL& GetDevNames() const { return m_hDevNames; }

private:
    HGLOBAL m_hDevMode;
    HGLOBAL m_hDevNames;
};

// The one current printer of the process.
CAppPrinter& GetAppPrinter();
