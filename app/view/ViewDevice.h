// What the view reads of the cutting and print devices.
#pragma once

#include "output/PrintCutInfo.h"
#include "platform/Types.h"

// What the view reads of an output device: resolution, printable and
// physical size in dots and the cutter's capability flags.
struct tagViewDevice {
    int dpi = 0;
    int printableWidth = 0;   // dots
    int printableHeight = 0;
    int physicalWidth = 0;    // dots
    int physicalHeight = 0;
    unsigned int flags = 0;   // capability flags (cutting device only)
    // The crop-mark area the cutter's driver reports (with flag 0x20).
    tagCropArea cropArea;
};

// Where the view finds the cutting device and the print device. The
// application object provides it from its two printer selections
// (CSelectionDeviceSource); without one the view has no printer and lays out
// its fallback sheet.
class IViewDeviceSource {
public:
    virtual ~IViewDeviceSource() = default;
    // FALSE when there is no such device or it cannot be initialised.
    virtual BOOL GetCuttingDevice(tagViewDevice& device) = 0;
    virtual BOOL GetPrintDevice(tagViewDevice& device) = 0;
};

// The process-wide source; null (the default) means no printer.
IViewDeviceSource* GetViewDeviceSource();
void SetViewDeviceSource(IViewDeviceSource* source);
