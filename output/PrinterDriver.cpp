/*
 * Builds the device modes of the print queues and opens contexts on them. A cutter queue gets the
 * generic public fields plus a private area filled from the model's capabilities, the default
 * medium and the queue options; other queues keep the generic block. A caller's device mode is
 * then laid over these defaults, first its usable public fields and then its private area. The
 * driver name, looked up afresh in the print system, decides between the two kinds of queue, both
 * for the block's layout and for the kind of job context.
 */
#include "output/PrinterDriver.h"

#include <cstring>

#include "output/CutterModels.h"
#include "platform/PlotterJobDC.h"
#include "platform/PrintSystem.h"

namespace {

// The comparison is exact, so "True" or "YES" counts as false.
bool IsTrue(const std::string& value)
{
    return value == "true" || value == "yes" || value == "on" || value == "1";
}

// What the maker's driver puts into a new private area: whether it accepts
// the cutting conditions, whether it takes a perforation force, and the
// shared printing and cutting area of the models that report one.
void FillCutterArea(BYTE* area, int length, const tagPrinterInfo2& info, const tagPrinterMedia* media)
{
    namespace X = DriverExtra;
    // No print-and-cut record exists at this level, so the model is looked up without a crop-mark
    // layout.
    const int caps = GetModelCapabilities(info.driverName, nullptr);
    if (length >= X::kBlock1Size) {
        if ((caps & DEVCAP_MACHINE_SETTINGS) != 0) X::WriteWord(area, X::kBlock2Enable, 1);
        if ((caps & DEVCAP_SHARED_AREA) != 0 && media != nullptr) {
            // Hundredths of a millimetre to micrometres.
            X::WriteWord(area, X::kAreaTop, media->top * 10);
            X::WriteWord(area, X::kAreaBottom, media->bottom * 10);
            X::WriteWord(area, X::kAreaLeft, media->left * 10);
            X::WriteWord(area, X::kAreaRight, media->right * 10);
            // The size left inside the margins: a width of 21000 with 300 on either side gives
            // 20400 hundredths, written as 204000 micrometres.
            X::WriteWord(area, X::kReportedCropValue3, (media->width - media->left - media->right) * 10);
            X::WriteWord(area, X::kReportedCropValue4, (media->length - media->top - media->bottom) * 10);
        }
        if ((caps & DEVCAP_AREA_CHECK) != 0) {
            std::memcpy(area + X::kSignature, X::kAreaCheckSignature, X::kSignatureCompare);
        }
    }
    if (length >= X::kBlock2Size) {
        // A queue that does not declare the option is treated as taking no force. The -1 written
        // then makes WriteDevModeExtra leave this word alone.
        const auto declared = info.options.find(kPerforationForceOption);
        const bool takesForce = declared != info.options.end() && IsTrue(declared->second);
        X::WriteWord(area, X::Word(13), takesForce ? 0 : -1);
    }
}

// Public fields that a changed device mode may set: those it marks and
// fills with a usable value.
void MergePublicFields(DEVMODEA& out, const DEVMODEA& in)
{
    // Copies one field and marks it in the result, but only if the source marks it too. A marked
    // field with an unusable value, such as a paper width of 0, leaves the default in place.
    auto take = [&](DWORD field, std::int16_t DEVMODEA::*member, bool usable) {
        if ((in.dmFields & field) == 0 || !usable) return;
        out.*member = in.*member;
        out.dmFields |= field;
    };
    take(DM_ORIENTATION, &DEVMODEA::dmOrientation,
         in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE);
    take(DM_PAPERSIZE, &DEVMODEA::dmPaperSize, in.dmPaperSize > 0);
    take(DM_PAPERWIDTH, &DEVMODEA::dmPaperWidth, in.dmPaperWidth > 0);
    take(DM_PAPERLENGTH, &DEVMODEA::dmPaperLength, in.dmPaperLength > 0);
    take(DM_PRINTQUALITY, &DEVMODEA::dmPrintQuality, in.dmPrintQuality > 0);
    take(DM_YRESOLUTION, &DEVMODEA::dmYResolution, in.dmYResolution > 0);
    // The medium's keyword goes with the paper it names: a new size without
    // one is found by its size, not by the default's keyword.
    const bool newPaper = (in.dmFields & (DM_PAPERWIDTH | DM_PAPERLENGTH | DM_FORMNAME)) != 0;
    if (newPaper) SetDevModeFormName(out, DevModeFormName(in));
}

}  // namespace

int GetDriverDevModeSize(const std::string& printerName)
{
    tagPrinterInfo2 info;
    if (!GetPrintSystem().GetPrinter(printerName, info)) return 0;
    // Has to agree with the block that GetDriverDevMode builds, which adds the same private size
    // for a cutter queue.
    return kDevModeSize + (IsCutterDriver(info.driverName) ? DriverExtra::kStandardSize : 0);
}

HGLOBAL GetDriverDevMode(const std::string& printerName, const HGLOBAL& in)
{
    PrintSystem& system = GetPrintSystem();
    const PrintSystem::Reading reading(system);
    tagPrinterInfo2 info;
    if (!system.GetPrinter(printerName, info)) return nullptr;
    HGLOBAL generic = system.GetDefaultDevMode(printerName);
    if (!generic) return nullptr;
    HGLOBAL block = generic;
    // The generic block has no room for the cutter's private area, so a new block is made from its
    // public fields with the extra size set, and the area is filled before anything from `in` is
    // laid over it.
    if (IsCutterDriver(info.driverName)) {
        DEVMODEA fields;
        ReadDevMode(generic, fields);
        fields.dmDriverExtra = DriverExtra::kStandardSize;
        block = NewDevMode(fields);
        tagPrinterMedia media;
        const bool haveMedia = system.GetDefaultMedia(printerName, media);
        int length = 0;
        BYTE* area = DevModeDriverExtra(block, length);
        FillCutterArea(area, length, info, haveMedia ? &media : nullptr);
    }
    DEVMODEA source;
    // Without `in`, or when it cannot be read, the defaults are returned as they are. `in` itself
    // is only read; the answer is a separate block.
    if (in && ReadDevMode(in, source)) {
        DEVMODEA fields;
        ReadDevMode(block, fields);
        MergePublicFields(fields, source);
        WriteDevMode(block, fields);
        // The private area is taken over only when it has this driver's layout.
        int ourLength = 0, theirLength = 0;
        BYTE* ours = DevModeDriverExtra(block, ourLength);
        const BYTE* theirs = DevModeDriverExtra(in, theirLength);
        // Equal length is the whole test of the layout. The copy replaces the complete area,
        // including the words that FillCutterArea has just set.
        if (ours != nullptr && theirs != nullptr && ourLength == theirLength) std::memcpy(ours, theirs, ourLength);
    }
    return block;
}

std::unique_ptr<CInfoDC> CreatePrinterIC(const std::string&, const std::string& device, const std::string&,
                                         const HGLOBAL& devMode)
{
    return GetPrintSystem().CreateInformationContext(device, devMode);
}

std::unique_ptr<DeviceContext> CreatePrinterDC(const std::string&, const std::string& device, const std::string&,
                                               const HGLOBAL& devMode)
{
    PrintSystem& system = GetPrintSystem();
    const PrintSystem::Reading reading(system);
    tagPrinterInfo2 info;
    tagDeviceMetrics metrics;
    // The metrics depend on the device mode as well as on the queue, so either lookup can fail and
    // give null.
    if (!system.GetPrinter(device, info) || !system.GetDeviceMetrics(device, devMode, metrics)) return nullptr;
    if (IsCutterDriver(info.driverName)) return std::make_unique<CPlotterJobDC>(device, metrics, devMode);
    const PagePrinterFactory& pages = GetPagePrinterFactory();
    // The factory is empty until one is installed; a queue that is not a cutter then has no job
    // context.
    return pages ? pages(device, metrics, devMode) : nullptr;
}
