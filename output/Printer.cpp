/*
 * Reads printer metrics from a device mode and moves cutting data to and from the private area at
 * its end. Both classes go through OpenDevice, which turns a print-dialog record into a device
 * name, an orientation and an information context that supplies the metrics. The cutter class then
 * swaps the device name for the spooler's driver name, because capability bits are looked up by
 * driver, and those bits select the words to read or write. InitFromDevMode collects the signature
 * flags and crop values 3 and 4 that WriteDevModeExtra puts back, so on one object reading comes
 * first.
 */
#include "output/Printer.h"

#include <cstring>
#include <memory>
#include <vector>

#include "drawing/DrawObject.h"
#include "drawing/DrawObjectList.h"
#include "output/AppPrinter.h"
#include "output/CutterModels.h"
#include "output/OutputDocument.h"
#include "output/PrintCutInfo.h"
#include "output/PrinterDriver.h"
#include "platform/DeviceContext.h"
#include "platform/InfoDC.h"
#include "platform/MathUtil.h"
#include "platform/PrintSystem.h"

namespace {

namespace X = DriverExtra;

// The equal length turns a prefix match into a match of the whole string: "AB" against "ABC"
// already fails on the size.
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && MatchesPrefix(a.c_str(), b);
}

// Converts dots to units: 2480 dots at 300 dpi with a unit of 25400 give 2480 * 25400 / 300, or
// 209973 micrometres. The test on the resolution keeps the division away from zero.
CSize Scaled(int cx, int cy, int unit, int dpi)
{
    if (dpi <= 0) return CSize(0, 0);
    return CSize(MulDiv(cx, unit, dpi), MulDiv(cy, unit, dpi));
}

// The perforated flag of the first perforated object of the page, in list order.
int FirstPerforation(const CDrawObjectList* objects)
{
    if (objects == nullptr) return 0;
    for (POSITION pos = objects->GetHeadPosition(); pos != nullptr;) {
        const CDrawObject* object = objects->GetNextObject(pos);
        // Objects with a flag of 0 are passed over, so a page with the flags 0, 2, 1 gives 2.
        if (object != nullptr && object->m_bPerforated != 0) return object->m_bPerforated;
    }
    return 0;
}

// The device of a print-dialog record, opened as the desktop opens it.
// `locked` is false when the blocks could not be read; the context is null
// when there is no device for them. `landscape` comes from the device mode.
struct OpenedDevice {
    bool locked = false;
    bool landscape = false;
    std::string device;
    std::unique_ptr<CInfoDC> context;
};

OpenedDevice OpenDevice(const PRINTDLG* pd)
{
    OpenedDevice opened;
    DEVMODEA dm;
    // A failure here leaves `locked` false and the other fields at their defaults. Past this point
    // the context can still be null, so it needs its own test before use.
    if (pd == nullptr || !pd->hDevNames || !ReadDevMode(pd->hDevMode, dm)) return opened;
    opened.locked = true;
    opened.landscape = dm.dmOrientation == DMORIENT_LANDSCAPE;
    opened.device = DevNamesDevice(pd->hDevNames);
    opened.context =
        CreatePrinterIC(DevNamesDriver(pd->hDevNames), opened.device, DevNamesOutput(pd->hDevNames), pd->hDevMode);
    return opened;
}

// The driver name the spooler gives the device, or `fallback`.
std::string DriverNameOf(const std::string& device, const std::string& fallback)
{
    tagPrinterInfo2 info;
    return GetPrintSystem().GetPrinter(device, info) ? info.driverName : fallback;
}

// The driver name of a queue whose driver is `name` (compared without
// regard to case), as the spooler spells it; empty when no queue has it.
std::string QueueDriver(const std::string& name)
{
    std::vector<tagPrinterInfo2> printers;
    // An empty name is turned away first, so that it cannot match a queue that reports an empty
    // driver name.
    if (name.empty() || !GetPrintSystem().EnumPrinters(printers)) return {};
    for (const tagPrinterInfo2& printer : printers) {
        if (EqualNoCase(printer.driverName, name)) return printer.driverName;
    }
    return {};
}

// Does not check the length of the area; the callers first make sure that it holds block 1.
bool SignatureIs(const BYTE* area, const char* signature)
{
    return std::memcmp(area + X::kSignature, signature, X::kSignatureCompare) == 0;
}

}  // namespace

// ---------------------------------------------------------------- CPrinter

BOOL CPrinter::InitFromAppPrinter()
{
    PRINTDLG pd;
    if (!GetAppPrinter().GetPrinterDeviceDefaults(&pd)) return FALSE;
    return InitFromDevMode(&pd);
}

CSize CPrinter::GetPrintableSize(int unit) const { return Scaled(m_nHorzRes, m_nVertRes, unit, m_nDpi); }

CSize CPrinter::GetPhysicalSize(int unit) const { return Scaled(m_nPhysWidth, m_nPhysHeight, unit, m_nDpi); }

CRect CPrinter::GetMargins(int unit) const
{
    if (m_nDpi <= 0) return CRect();
    return CRect(MulDiv(m_rcMargins.left, unit, m_nDpi), MulDiv(m_rcMargins.top, unit, m_nDpi),
                 MulDiv(m_rcMargins.right, unit, m_nDpi), MulDiv(m_rcMargins.bottom, unit, m_nDpi));
}

BOOL CPrinter::InitFromDevMode(PRINTDLG* pd)
{
    const OpenedDevice opened = OpenDevice(pd);
    if (!opened.locked) return FALSE;
    m_bLandscape = opened.landscape ? TRUE : FALSE;
    const CInfoDC* ic = opened.context.get();
    if (ic == nullptr) return TRUE;
    m_nDpi = ic->GetDeviceCaps(LOGPIXELSX);
    m_nHorzRes = ic->GetDeviceCaps(HORZRES);
    m_nVertRes = ic->GetDeviceCaps(VERTRES);
    m_nPhysWidth = ic->GetDeviceCaps(PHYSICALWIDTH);
    m_nPhysHeight = ic->GetDeviceCaps(PHYSICALHEIGHT);
    m_strName = opened.device;
    const int offsetX = ic->GetDeviceCaps(PHYSICALOFFSETX);
    const int offsetY = ic->GetDeviceCaps(PHYSICALOFFSETY);
    // The rectangle holds four distances, not corner coordinates. The far margins are what the
    // near offset and the printable size leave of the sheet: 2480 dots with 2400 printable and an
    // offset of 30 leave 50 on the right.
    m_rcMargins = CRect(offsetX, offsetY, m_nPhysWidth - m_nHorzRes - offsetX, m_nPhysHeight - offsetY - m_nVertRes);
    return TRUE;
}

// ---------------------------------------------------------------- CVantreliaPrinter

BOOL CVantreliaPrinter::InitFromDevMode(PRINTDLG* pd)
{
    // Lives until the return, so the spooler queries below fall within one reading.
    const PrintSystem::Reading reading;
    const OpenedDevice opened = OpenDevice(pd);
    if (!opened.locked) return FALSE;
    m_bLandscape = opened.landscape ? TRUE : FALSE;
    const CInfoDC* ic = opened.context.get();
    if (ic == nullptr) return FALSE;

    // Must come before GetCapabilities, which gives 0 for an empty name and searches the queues by
    // driver name. If the spooler does not know the device, the former name stays.
    m_strName = DriverNameOf(opened.device, m_strName);
    m_nDpi = ic->GetDeviceCaps(LOGPIXELSX);
    m_nHorzRes = ic->GetDeviceCaps(HORZRES);
    m_nVertRes = ic->GetDeviceCaps(VERTRES);

    // Used when no document is attached, so that the model lookup has a layout to go by: the
    // default of four crop marks.
    const CPrintCutInfo fresh;
    const int caps = GetCapabilities(m_pDocument != nullptr ? &m_pDocument->GetPrintCutRecord() : &fresh);

    int length = 0;
    const BYTE* area = DevModeDriverExtra(pd->hDevMode, length);
    // Each block has its own length test, so a private area too short for a block is not read
    // there.
    const bool block1 = area != nullptr && length >= X::kBlock1Size;
    const bool block2 = area != nullptr && length >= X::kBlock2Size;
    if ((caps & DEVCAP_CROP_MARKS) != 0 && block1) {
        m_nCropValue3 = X::ReadWord(area, X::kReportedCropValue3);
        m_nCropValue4 = X::ReadWord(area, X::kReportedCropValue4);
        if (SignatureIs(area, X::kVantreliaSignature)) m_bSignatureFound = TRUE;
    }
    if ((caps & DEVCAP_SHARED_AREA) != 0) {
        if (block1) {
            m_nCropValue3 = X::ReadWord(area, X::kReportedCropValue3);
            m_nCropValue4 = X::ReadWord(area, X::kReportedCropValue4);
            m_rcArea = CRect(X::ReadWord(area, X::kAreaLeft), X::ReadWord(area, X::kAreaTop),
                             X::ReadWord(area, X::kAreaRight), X::ReadWord(area, X::kAreaBottom));
            if (SignatureIs(area, X::kAreaCheckSignature)) m_bAreaFound = TRUE;
        }
    } else {
        // Margins from an earlier read must not survive on a model that reports no shared area.
        m_rcArea = CRect();
    }
    if ((caps & DEVCAP_RED_PERFORATION) != 0 && block2) {
        // FillCutterArea puts -1 here for a driver that takes no perforation force and 0 for one
        // that does, so 0 counts as support.
        m_bPerforationForce = X::ReadWord(area, X::Word(13)) != -1 ? TRUE : FALSE;
    }
    return TRUE;
}

int CVantreliaPrinter::GetCapabilities(const CPrintCutInfo* printCut)
{
    if (m_strName.empty()) return 0;
    // -1 means not looked up yet. A search that finds no queue stores 0 and is not repeated, and
    // `printCut` matters only on the call that does the lookup.
    if (m_nCapabilities == -1) {
        const std::string driver = QueueDriver(m_strName);
        m_nCapabilities = driver.empty() ? 0 : GetModelCapabilities(driver, printCut);
    }
    if (m_bLandscape) m_nCapabilities |= DEVCAP_ROTATED;
    return m_nCapabilities;
}

BOOL CVantreliaPrinter::WriteDevModeExtra(PRINTDLG* pd)
{
    const PrintSystem::Reading reading;
    const OpenedDevice opened = OpenDevice(pd);
    if (opened.context == nullptr) return TRUE;
    CInfoDC* ic = opened.context.get();
    m_strName = DriverNameOf(opened.device, m_strName);
    int caps = 0;
    if (m_pDocument != nullptr) {
        // Forces a new lookup, since the document's crop-mark layout may have changed after the
        // bits were cached.
        m_nCapabilities = -1;
        caps = GetCapabilities(&m_pDocument->GetPrintCutRecord());
    } else {
        const CPrintCutInfo fresh;
        caps = GetCapabilities(&fresh);
    }

    int length = 0;
    BYTE* area = DevModeDriverExtra(pd->hDevMode, length);
    const bool block1 = area != nullptr && length >= X::kBlock1Size;
    const bool block2 = area != nullptr && length >= X::kBlock2Size;
    // Cleared before either signature is written; otherwise one left in the device mode would
    // remain when its flag is not set.
    if ((caps & (DEVCAP_CROP_MARKS | DEVCAP_AREA_CHECK)) != 0 && block1) {
        std::memset(area + X::kSignature, 0, X::kSignatureField);
    }
    if ((caps & DEVCAP_CROP_MARKS) != 0 && block1) {
        if (m_bSignatureFound) std::memcpy(area + X::kSignature, X::kVantreliaSignature, X::kSignatureCompare);
        X::WriteWord(area, X::kCropValue1, m_nCropValue1);
        X::WriteWord(area, X::kCropValue2, m_nCropValue2);
        X::WriteWord(area, X::kCropValue3, m_nCropValue3);
        X::WriteWord(area, X::kCropValue4, m_nCropValue4);
        X::WriteWord(area, X::kCropMarkCount, (caps & DEVCAP_FOUR_MARKS) != 0 ? 4 : 3);
    }
    // Shares the field with the crop-mark signature and is written later, so on a model with both
    // bits this signature wins when m_bAreaFound is set.
    if ((caps & DEVCAP_AREA_CHECK) != 0 && m_bAreaFound && block1) {
        std::memcpy(area + X::kSignature, X::kAreaCheckSignature, X::kSignatureCompare);
    }
    // The driver shows through this word that it accepts cutting conditions. Below 1, or without a
    // document, block 2 is left untouched.
    if (block2 && X::ReadWord(area, X::kBlock2Enable) >= 1 && m_pDocument != nullptr) {
        const tagCutConditions c = m_pDocument->GetCutConditions();
        X::WriteWord(area, X::Word(2), X::kLayoutStamp);
        X::WriteWord(area, X::Word(3), c.useMachineCut ? -1 : c.force);
        // The product is formed in 64 bits and then clamped: a speed of 30 becomes 300, while
        // 300000000 would become 3000000000, too large for a 32-bit integer.
        X::WriteWord(area, X::Word(4), c.useMachineCut ? -1 : ClampToInt32(std::int64_t{c.speed} * 10));
        X::WriteWord(area, X::Word(5), c.useMachineCut ? -1 : c.offset);
        X::WriteWord(area, X::Word(6), c.quality);
        X::WriteWord(area, X::Word(7), c.overlapCount);
        X::WriteWord(area, X::Word(8), 1);
        X::WriteWord(area, X::Word(9), FirstPerforation(m_pDocument->GetCurrentPageObjects()));
        // Integer division drops the remainder: lengths of 1000 and 1010 are both written as 40.
        X::WriteWord(area, X::Word(10), c.useMachinePerforation ? -1 : c.halfCutLength / 25);
        X::WriteWord(area, X::Word(11), c.useMachinePerforation ? -1 : c.halfCutForce);
        X::WriteWord(area, X::Word(12), c.useMachinePerforation ? -1 : c.perforationLength / 25);
        // -1 is the driver's way of saying it takes no perforation force.
        if (!c.useMachinePerforation && X::ReadWord(area, X::Word(13)) != -1) {
            X::WriteWord(area, X::Word(13), c.perforationForce);
        }
    }
    // Comes after the writes, so that the context receives the finished device mode.
    ic->ResetDC(pd->hDevMode);
    return TRUE;
}

// Expects m_strName to hold a driver name, as InitFromDevMode leaves it, not a device name. Only
// the beginning of the driver name has to match a model prefix.
bool CVantreliaPrinter::IsRemoteControlModel() const
{
    const std::string driver = QueueDriver(m_strName);
    return MatchesPrefix(g_modelPrefixes[kModelNB18], driver) || MatchesPrefix(g_modelPrefixes[kModelVT], driver);
}
