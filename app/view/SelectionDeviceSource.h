// The view's cutting and print devices, read from the application's two printer selections.
#pragma once

#include "app/view/ViewDevice.h"

class CRegPrinter;

// Measures the selections' devices for the view: resolution and sizes from
// the printer's information context, and for the cutting device its
// capability flags and the crop-mark area its driver reports.
class CSelectionDeviceSource : public IViewDeviceSource {
public:
    CSelectionDeviceSource(CRegPrinter& cuttingDevice, CRegPrinter& printDevice)
        : m_cuttingDevice(cuttingDevice), m_printDevice(printDevice)
    {
    }

    BOOL GetCuttingDevice(tagViewDevice& device) override;
    BOOL GetPrintDevice(tagViewDevice& device) override;

private:
    CRegPrinter& m_cuttingDevice;
    CRegPrinter& m_printDevice;
};
