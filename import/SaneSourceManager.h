// CSaneSourceManager: the scanner source manager on SANE, with the frame-to-bitmap conversion of its native transfer.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "import/Twain.h"
#include "platform/DevMode.h"
#include "platform/Types.h"

// One frame as SANE delivers it: its format, depth and layout, and the
// bytes read.
struct tagSaneFrame {
    int format = 0;  // SANE_FRAME_GRAY, _RGB, _RED, _GREEN, _BLUE
    int depth = 8;   // 1, 8 or 16 bits per sample
    int pixelsPerLine = 0;
    int bytesPerLine = 0;
    int lines = 0;
    std::vector<BYTE> data;
};

// Makes a packed bitmap (bottom row first, rows padded to 4 bytes) of the
// frames of one scan: grey 8 bits with a grey table; grey 1 bit with SANE's
// 1 (black) as the table's black; colour as 24 bits from one RGB frame or
// from the three frames of a three-pass scan; 16-bit samples reduced to 8.
// Null for frames that do not fit together or hold fewer bytes than their
// layout says.
HGLOBAL BuildPackedDibFromFrames(const std::vector<tagSaneFrame>& frames);

// What the scanner windows and the Acquire command say when SANE lists no
// device.
inline constexpr const char* kNoScannerText = "No scanner was found.";

// A scanner device as the selection list shows it.
struct tagSaneDevice {
    std::string name;    // what sane_open takes
    std::string vendor;
    std::string model;
    std::string type;
};

// What the source's window offers and what the user chose there.
struct tagSaneScanChoice {
    std::vector<std::string> modes;  // the device's scan modes; empty: none to choose
    std::string mode;
    int minResolution = 0;  // 0 when the device has no resolution option
    int maxResolution = 0;
    int resolution = 0;
};

class CSaneSourceManager;

// The windows of the adapter: the selection list and the source's own
// window (Qt dialogs in the program, scripts in tests).
class ISaneSourceUi {
public:
    virtual ~ISaneSourceUi() = default;
    // Lets the user pick a device; its index, or -1 when cancelled.
    virtual int SelectDevice(const std::vector<tagSaneDevice>& devices, int current) = 0;
    // Shows the source's window without waiting: its Scan calls
    // manager.OnScan, its Cancel and any other way of closing it call
    // manager.OnCloseRequest.
    virtual void ShowSource(CSaneSourceManager& manager, const std::string& device, const tagSaneScanChoice& choice) = 0;
    virtual void HideSource() = 0;
};

// The source manager over SANE: opening the manager initialises SANE, the
// SANE devices are the sources, and the adapter remembers the chosen
// default device in a file of its own. The source's window raises
// MSG_XFERREADY (Scan) or MSG_CLOSEDSREQ (Cancel, or closed otherwise),
// delivered when the program offers its next message. A native transfer
// scans the device and hands over a packed bitmap; a device with a
// document feeder reports the pages still waiting.
class CSaneSourceManager : public ISourceManager {
public:
    // `defaultFile` holds the default device's name; empty: the file under
    // $XDG_CONFIG_HOME (or ~/.config) of the program's maker.
    explicit CSaneSourceManager(ISaneSourceUi* ui, std::string defaultFile = {});
    ~CSaneSourceManager() override;
    CSaneSourceManager(const CSaneSourceManager&) = delete;
    CSaneSourceManager& operator=(const CSaneSourceManager&) = delete;

    TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data) override;
    // "No scanner was found." when SANE lists no device to open, or the
    // device's name with the reason SANE gave for not opening it.
    std::string GetOpenFailure() const override { return m_strOpenFailure; }

    // From the source's window.
    void OnScan(const tagSaneScanChoice& choice);
    void OnCloseRequest();

    // The default device (the file's, else the first SANE lists); empty when none.
    std::string GetDefaultDevice();
    static std::string DefaultDeviceFile();

private:
    TW_UINT16 OnIdentity(TW_UINT16 msg, TW_IDENTITY* identity);
    TW_UINT16 OpenSource(TW_IDENTITY* identity);
    void CloseSource();
    TW_UINT16 ShowSource();
    TW_UINT16 Transfer(HGLOBAL* image);
    // Reads every frame of a started scan.
    bool ReadFrames(std::vector<tagSaneFrame>& frames);
    std::vector<tagSaneDevice> ListDevices();
    void ReadChoice(tagSaneScanChoice& choice);
    void ApplyChoice(const tagSaneScanChoice& choice);
    bool HasFeeder();
    int FindOption(const char* name);

    ISaneSourceUi* m_pUi;
    std::string m_strDefaultFile;
    bool m_bInitialised = false;
    void* m_hDevice = nullptr;  // SANE_Handle
    std::string m_strDevice;
    bool m_bUiShown = false;
    bool m_bStarted = false;  // the next page of the feeder is started
    TW_UINT16 m_nPendingMessage = MSG_NULL;
    TW_UINT16 m_nPendingCount = 0;
    tagSaneScanChoice m_choice;
    std::string m_strOpenFailure;
};
