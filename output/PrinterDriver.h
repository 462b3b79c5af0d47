// The printer drivers of the queues: device modes, information contexts and job contexts.
#pragma once

#include <memory>
#include <string>

#include "platform/DevMode.h"
#include "platform/InfoDC.h"

class DeviceContext;

// Every queue's driver is the print system's generic one, except on queues
// made for a cutter of the model table: there a stand-in for the maker's
// driver keeps a private area of 128 bytes at the end of the device mode,
// filled as that driver fills it, and draws jobs as plotter-language text.

// The size of the driver's device mode; 0 when there is no such queue.
int GetDriverDevModeSize(const std::string& printerName);
// The driver's default device mode, or, with `in`, the driver's answer to a
// changed one: the public fields that `in` sets, and its private area when
// it has this driver's layout, over the defaults. Null without a queue.
HGLOBAL GetDriverDevMode(const std::string& printerName, const HGLOBAL& in = nullptr);

// An information context for the device; null when the queue is missing.
// The queue is found by its device name; the driver text is not needed.
std::unique_ptr<CInfoDC> CreatePrinterIC(const std::string& driver, const std::string& device,
                                         const std::string& output, const HGLOBAL& devMode);
// A job context: the plotter-language job of a cutter queue, or the painted
// pages of any other queue (when the Qt layer installed its page printer).
// Null when the queue is missing or cannot print.
std::unique_ptr<DeviceContext> CreatePrinterDC(const std::string& driver, const std::string& device,
                                               const std::string& output, const HGLOBAL& devMode);

// The queue option that says a cutter takes a perforation force
// ("lpadmin -p QUEUE -o perforation-force-default=true").
inline constexpr const char* kPerforationForceOption = "perforation-force";
