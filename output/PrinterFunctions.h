// Queue information, new selections, the driver's document properties and paper sizes.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/DevMode.h"
#include "platform/Point.h"
#include "platform/PrintSystem.h"

// The queue's information; with a null `info` only whether it can be read.
bool QueryPrinterInfo2(const std::string& printerName, tagPrinterInfo2* info);
// Reads the queue's information into `info`. A queue that cannot be opened
// gives true and leaves `info` empty: callers test it.
bool GetPrinterInfo2(const std::string& printerName, std::optional<tagPrinterInfo2>* info);
// Appends the name of every local queue; false when the spooler cannot be asked.
bool EnumLocalPrinters(std::vector<std::string>* names);

// A new selection for the queue: its driver's default device mode (the
// driver's own size, public part and private area) and device names
// (driver name, queue name, port). False when the queue cannot be read.
bool MakeDevModeAndNames(const std::string& printerName, HGLOBAL* devNames, HGLOBAL* devMode);

// Shows the driver's document properties for a device mode: the runner
// edits a copy and answers IDOK or IDCANCEL. The Qt program installs one.
class CDocumentPropertiesRunner {
public:
    virtual ~CDocumentPropertiesRunner() = default;
    virtual int Run(const tagPrinterInfo2& printer, HGLOBAL& devMode) = 0;
};
// Installs the runner (null removes it); returns the previous one.
CDocumentPropertiesRunner* SetDocumentPropertiesRunner(CDocumentPropertiesRunner* runner);

// The driver's document properties on a copy of the device mode. On OK a new
// block that the driver made from the edited copy; null on Cancel, without a
// runner or without the queue. The queue itself never changes: the result
// lives only in the caller's selection, so no administrator rights are needed.
HGLOBAL RunDocumentProperties(const std::string& deviceName, const HGLOBAL& devMode);

// The physical paper in micrometres; (0, 0) without a device or resolution.
CSize GetDevicePaperSize(const HGLOBAL& devMode, const std::string& driver, const std::string& device,
                         const std::string& output);
