// Printer metrics of one device, and the cutter as seen through its driver's private area.
#pragma once

#include <string>

#include "platform/DevMode.h"
#include "platform/Point.h"
#include "platform/Rect.h"
#include "platform/Types.h"

class CPrintCutInfo;
class IOutputDocument;

// The metrics of one printer read from an information context: resolution,
// printable and physical size and unprintable margins in dots.
class CPrinter {
public:
    CPrinter() = default;
    virtual ~CPrinter() = default;
    CPrinter(const CPrinter&) = default;
    CPrinter& operator=(const CPrinter&) = default;

    // The application's current printer, read with InitFromDevMode; FALSE
    // when the application has no printer.
    virtual BOOL InitFromAppPrinter();
    // Sizes scaled to `unit` per inch (25400: micrometres). (0, 0) and an
    // empty rectangle while the resolution is unknown.
    virtual CSize GetPrintableSize(int unit) const;
    virtual CSize GetPhysicalSize(int unit) const;
    virtual CRect GetMargins(int unit) const;
    // Reads the device of the record's device names with its device mode.
    // FALSE only when the record has no blocks; when no information context
    // can be made the metrics stay as they were and only the orientation is
    // taken (callers test the resolution).
    virtual BOOL InitFromDevMode(PRINTDLG* pd);

    int m_nDpi = 0;
    int m_nHorzRes = 0;
    int m_nVertRes = 0;
    int m_nPhysWidth = 0;
    int m_nPhysHeight = 0;
    std::string m_strName;
    BOOL m_bLandscape = FALSE;
    CRect m_rcMargins;
};

// The cutting device: its capabilities from the model table, and the
// driver's private area through which crop-mark positions and cutting
// conditions reach the driver. Short-lived: each command builds one from the
// application's current printer.
class CVantreliaPrinter : public CPrinter {
public:
    BOOL InitFromDevMode(PRINTDLG* pd) override;
    // The capability bits of the driver named m_strName, looked up once per
    // object (with the record's crop-mark layout); DEVCAP_ROTATED is added
    // for a landscape device mode. 0 while the name is empty.
    virtual int GetCapabilities(const CPrintCutInfo* printCut);
    // Writes signature, crop values and (with a document attached) the
    // cutting conditions into the private area and hands the device mode to
    // the driver. Always TRUE; nothing is written without a device.
    virtual BOOL WriteDevModeExtra(PRINTDLG* pd);
    // Whether a queue with this driver is a model the remote-control
    // libraries serve (the NB-18 and the VT series).
    bool IsRemoteControlModel() const;

    BOOL m_bSignatureFound = FALSE;
    BOOL m_bAreaFound = FALSE;
    int m_nCapabilities = -1;
    BOOL m_bPerforationForce = FALSE;
    int m_nCropValue1 = 0;
    int m_nCropValue2 = 0;
    int m_nCropValue3 = 0;
    int m_nCropValue4 = 0;
    CRect m_rcArea;  // shared printing and cutting area: margins in micrometres
    IOutputDocument* m_pDocument = nullptr;
};
