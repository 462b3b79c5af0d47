#include "output/RegPrinter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "output/AppPrinter.h"
#include "output/CutterModels.h"
#include "output/PrinterDriver.h"
#include "output/PrinterFunctions.h"
#include "platform/PrintSystem.h"
#include "platform/SettingsStore.h"

namespace {

constexpr const char kSection[] = "Settings";
// The settings text is read as a registry string of at most 260 characters.
constexpr std::size_t kMaxText = 260;

std::vector<std::size_t> CommasOf(const std::string& text)
{
    std::vector<std::size_t> commas;
    for (std::size_t at = text.find(','); at != std::string::npos; at = text.find(',', at + 1)) commas.push_back(at);
    return commas;
}

}  // namespace

CRegPrinter::~CRegPrinter()
{
    GetAppPrinter().SelectPrinter(nullptr, nullptr);
    m_hDevMode.reset();
    m_hDevNames.reset();
}

BOOL CRegPrinter::Load(const char* key)
{
    auto stored = GetProfileStore().GetString(kSection, key);
    if (!stored || stored->empty()) return FALSE;
    const std::string text = stored->substr(0, kMaxText);
    const PrintSystem::Reading reading;
    // The text splits at its first two commas into driver, device and port.
    const std::size_t first = text.find(',');
    if (first == std::string::npos) return FALSE;
    const std::size_t second = text.find(',', first + 1);
    // No port (the second comma missing or last) is no selection.
    if (second == std::string::npos || second + 1 >= text.size()) return FALSE;

    std::size_t driverEnd = first, deviceEnd = second;
    HGLOBAL mode = GetDriverDevMode(text.substr(first + 1, second - first - 1));
    if (!mode) {
        // CUPS driver names often hold a comma ("HP LaserJet 1020, hpcups
        // 3.22"), and queue names may: a later split is taken when its
        // device is a queue with exactly that driver, so such a selection
        // survives a restart instead of falling back to the default printer.
        const std::vector<std::size_t> commas = CommasOf(text);
        for (std::size_t i = 0; i < commas.size() && !mode; ++i) {
            for (std::size_t j = i + 1; j < commas.size() && !mode; ++j) {
                if (commas[j] + 1 >= text.size() || (commas[i] == first && commas[j] == second)) continue;
                const std::string device = text.substr(commas[i] + 1, commas[j] - commas[i] - 1);
                tagPrinterInfo2 info;
                if (!GetPrintSystem().GetPrinter(device, info) || info.driverName != text.substr(0, commas[i]))
                    continue;
                mode = GetDriverDevMode(device);
                driverEnd = commas[i];
                deviceEnd = commas[j];
            }
        }
        if (!mode) return FALSE;
    }

    // The two chosen commas end the driver and device texts.
    m_hDevNames = MakeDevNames(text.substr(0, driverEnd), text.substr(driverEnd + 1, deviceEnd - driverEnd - 1),
                               text.substr(deviceEnd + 1));
    m_hDevMode = mode;
    return TRUE;
}

BOOL CRegPrinter::Save(const char* key) const
{
    if (!m_hDevNames) {
        GetProfileStore().WriteString(kSection, key, "");
        return FALSE;
    }
    const std::string text =
        DevNamesDriver(m_hDevNames) + "," + DevNamesDevice(m_hDevNames) + "," + DevNamesOutput(m_hDevNames);
    return GetProfileStore().WriteString(kSection, key, text) ? TRUE : FALSE;
}

void CRegPrinter::LoadDefaults(bool forPrintDevice)
{
    const PrintSystem::Reading reading;
    std::string name = GetPrintSystem().GetDefaultPrinter();
    std::vector<tagPrinterInfo2> printers;
    if (GetPrintSystem().EnumPrinters(printers) &&
        std::none_of(printers.begin(), printers.end(), [](const tagPrinterInfo2& p) { return p.isDefault; })) {
        // Without a default queue the first one would do for both devices:
        // the first cut would then go to an office printer as a PDF, or the
        // pictures and crop marks to a cutter's roll. Each device takes the
        // first queue of its own kind, any queue only when there is none.
        const auto printer = std::find_if(printers.begin(), printers.end(), [forPrintDevice](const tagPrinterInfo2& p) {
            return IsCutterDriver(p.driverName) != forPrintDevice;
        });
        if (printer != printers.end()) name = printer->printerName;
    }
    if (name.empty()) return;
    HGLOBAL names, mode;
    if (!MakeDevModeAndNames(name, &names, &mode)) return;
    // The print dialog marks the names of its default printer.
    DEVNAMES header;
    if (ReadDevNames(names, header)) {
        header.wDefault = DN_DEFAULTPRN;
        std::memcpy(names->data(), &header, sizeof header);
    }
    m_hDevNames = names;
    m_hDevMode = mode;
}

std::string CRegPrinter::GetDeviceName() const { return DevNamesDevice(m_hDevNames); }

BOOL CRegPrinter::ReplaceDevMode(const std::string& deviceName, const HGLOBAL& newDevMode)
{
    if (!newDevMode) return FALSE;
    HGLOBAL mode = GetDriverDevMode(deviceName, newDevMode);
    if (!mode) return FALSE;
    m_hDevMode = mode;
    return TRUE;
}

CSize CRegPrinter::GetPaperSize() const
{
    return GetDevicePaperSize(m_hDevMode, DevNamesDriver(m_hDevNames), DevNamesDevice(m_hDevNames),
                              DevNamesOutput(m_hDevNames));
}

BOOL CRegPrinter::StampDriverExtra()
{
    namespace X = DriverExtra;
    DEVMODEA fields;
    if (!ReadDevMode(m_hDevMode, fields)) return FALSE;
    int length = 0;
    BYTE* area = DevModeDriverExtra(m_hDevMode, length);
    if (area != nullptr && length >= X::kBlock2Size && X::ReadWord(area, X::kBlock2Enable) >= 1) {
        X::WriteWord(area, X::Word(2), X::kLayoutStamp);
        // Opening the context and resetting it measure the same queue.
        const PrintSystem::Reading reading;
        if (auto ic = CreatePrinterIC(DevNamesDriver(m_hDevNames), DevNamesDevice(m_hDevNames),
                                      DevNamesOutput(m_hDevNames), m_hDevMode))
            ic->ResetDC(m_hDevMode);
    }
    return TRUE;
}
