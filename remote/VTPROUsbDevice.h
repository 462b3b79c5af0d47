#pragma once
#include "UsbCutterDevice.h"

// The series' USB cutters: drivers named "Corvane VT..." or "Corvane NB-18...".
class VTPROUsbDevice : public UsbCutterDevice {
public:
    VTPROUsbDevice() : UsbCutterDevice("Corvane VT", "Corvane NB-18", "Corvane NB-18") {}
};
