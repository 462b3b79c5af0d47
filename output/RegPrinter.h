// One printer selection of the application, kept in the settings as "driver,device,port".
#pragma once

#include <string>

#include "platform/DevMode.h"
#include "platform/Point.h"
#include "platform/Types.h"

// The cutting device and the print device are selections: a device mode
// and device names. The settings keep only the names (section "Settings",
// value "CuttingDevice" or "PrintDevice"); the device mode is the driver's
// default again at every start.
class CRegPrinter {
public:
    CRegPrinter() = default;
    // Detaches the application's printer (it may hold these blocks) and
    // frees both blocks.
    ~CRegPrinter();
    CRegPrinter(const CRegPrinter&) = delete;
    CRegPrinter& operator=(const CRegPrinter&) = delete;

    // Reads "driver,device,port" from the settings and opens the device.
    // The text splits at its first two commas; where that names no queue, a
    // split at later commas whose device is a queue with exactly that driver
    // name (driver and queue names may hold commas). FALSE for a missing or
    // malformed text (an empty port included) and for a device that is no
    // longer installed; the selection is unchanged.
    BOOL Load(const char* key);
    // Writes "driver,device,port"; without device names an empty text is
    // written and the result is FALSE.
    BOOL Save(const char* key) const;
    // The print dialog's default printer: the default queue where one is
    // marked; nothing changes when there is no queue. Where none is marked,
    // the cutting device is the first queue that is a cutter of the model
    // table and the print device the first that is none (either the first
    // queue when there is nothing of its kind).
    void LoadDefaults(bool forPrintDevice = false);

    // The device text of the device names; empty without them.
    std::string GetDeviceName() const;
    // The driver's answer to a changed device mode becomes the selection's.
    BOOL ReplaceDevMode(const std::string& deviceName, const HGLOBAL& newDevMode);
    // The physical paper in micrometres; (0, 0) without a device.
    CSize GetPaperSize() const;
    // Stamps block 2 of a driver that accepts it with the layout of the
    // cutting conditions and hands the device mode to the driver. FALSE only
    // when there is no device mode.
    BOOL StampDriverExtra();

    HGLOBAL m_hDevMode;
    HGLOBAL m_hDevNames;
};
