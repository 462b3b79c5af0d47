/*
 * Measures a device's paper and unprintable margins through an information context. The size goes
 * back to the caller, while the margins stay in the shared object until the next successful
 * measurement or a Reset.
 */
#include "output/PrintinfoOperation.h"

#include "output/PrinterDriver.h"
#include "platform/DeviceContext.h"
#include "platform/MathUtil.h"

void CPrintinfoOperation::Reset()
{
    m_strName.clear();
    m_rcMargins = CRect();
}

CSize CPrintinfoOperation::GetPaperSize(const HGLOBAL& devMode, const HGLOBAL& devNames)
{
    auto ic = CreatePrinterIC(DevNamesDriver(devNames), DevNamesDevice(devNames), DevNamesOutput(devNames), devMode);
    if (!ic) return CSize(0, 0);
    const int dpi = ic->GetDeviceCaps(LOGPIXELSX);
    if (dpi <= 0) return CSize(0, 0);
    // Integer division: 600 dpi gives 42, so 4960 dots become 208320 micrometres.
    const std::int64_t k = 25400 / dpi;
    auto um = [k](std::int64_t dots) { return ClampToInt32(dots * k); };
    const int width = ic->GetDeviceCaps(PHYSICALWIDTH);
    const int height = ic->GetDeviceCaps(PHYSICALHEIGHT);
    const int offsetX = ic->GetDeviceCaps(PHYSICALOFFSETX);
    const int offsetY = ic->GetDeviceCaps(PHYSICALOFFSETY);
    // The far margins are what remains after printable area and near offset: 4960 - 4760 - 100
    // leaves 100 dots.
    m_rcMargins = CRect(um(offsetX), um(offsetY), um(std::int64_t{width} - ic->GetDeviceCaps(HORZRES) - offsetX),
                        um(std::int64_t{height} - ic->GetDeviceCaps(VERTRES) - offsetY));
    return CSize(um(width), um(height));
}

CPrintinfoOperation& GetPrintinfoOperation()
{
    static CPrintinfoOperation operation;
    return operation;
}
