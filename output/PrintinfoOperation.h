// The paper size and unprintable margins of a printer, as the output dialogs show them.
#pragma once

#include <string>

#include "platform/DevMode.h"
#include "platform/Point.h"
#include "platform/Rect.h"

// One process-wide object: a name and the margins (micrometres) that the
// last GetPaperSize measured.
class CPrintinfoOperation {
public:
    virtual ~CPrintinfoOperation() = default;
    // Empties the name and the margins.
    virtual void Reset();

    // The physical paper of the device in whole micrometres per dot
    // (25400 / dpi, truncated), and the margins measured the same way;
    // (0, 0) and unchanged margins without a device or resolution.
    CSize GetPaperSize(const HGLOBAL& devMode, const HGLOBAL& devNames);

    std::string m_strName;
    CRect m_rcMargins;
};

// The single instance, made on first use.
CPrintinfoOperation& GetPrintinfoOperation();
