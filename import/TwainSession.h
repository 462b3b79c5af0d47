// CTwainSession: one scanner command's conversation with the source manager and a source.
#pragma once

#include <string>

#include "import/Twain.h"
#include "platform/DevMode.h"
#include "platform/Types.h"

// The manager and event queue the scanner commands use (the program
// installs the SANE adapter and the Qt event loop); null when none.
ISourceManager* GetTwainManager();
IMessagePump* GetTwainMessagePump();
// Installs both; returns nothing (tests restore what they replaced).
void SetTwainEnvironment(ISourceManager* manager, IMessagePump* pump);

// Lives on the stack for one Select Source or Acquire command: opens the
// source manager, lets the user choose a source or opens the default one,
// asks for a native transfer, lets the source show its own window, pumps
// messages until the source has delivered or been closed, and closes
// everything again.
class CTwainSession {
public:
    CTwainSession(ISourceManager* manager, IMessagePump* pump) : m_pManager(manager), m_pPump(pump) {}
    ~CTwainSession() { Close(); }
    CTwainSession(const CTwainSession&) = delete;
    CTwainSession& operator=(const CTwainSession&) = delete;

    // The program's identity and the parent window (null for none).
    void InitIdentity(TW_WINDOW parent);
    BOOL OpenSourceManager();
    // The manager's selection of a source (its default source afterwards).
    void SelectSource();
    BOOL CloseSourceManager();
    // Opens the (default) source, asks for native transfer and enables it
    // with its own window; TRUE when enabled.
    BOOL Acquire();
    BOOL SetNativeTransfer();
    BOOL EnableSource(TW_BOOL showUI);
    BOOL DisableSource();
    BOOL CloseSource();
    // Pumps messages while a source is open.
    void MessageLoop();
    // Offers a message to the source; TRUE when it was the source's.
    BOOL ProcessEvent(TW_MSG& msg);
    // Takes every pending image; the last one is kept.
    void TransferNativeImage();
    // Frees the image and closes what is still open.
    void Close();

    // The image transferred (a packed bitmap), or null.
    const HGLOBAL& GetImage() const { return m_hImage; }
    // Why Acquire could not open the source, as the manager put it; empty
    // when it opened or the manager gave no reason.
    const std::string& GetOpenFailure() const { return m_strOpenFailure; }

    BOOL m_bSourceManagerOpen = FALSE;
    BOOL m_bModuleLoaded = FALSE;
    TW_IDENTITY m_appId{};
    TW_IDENTITY m_sourceId{};
    BOOL m_bSourceOpen = FALSE;
    BOOL m_bSourceEnabled = FALSE;
    TW_USERINTERFACE m_ui{};
    TW_WINDOW m_hParent = nullptr;
    // 0 idle, 3 source enabled and waiting for a transfer.
    TW_UINT16 m_nTransferState = 0;
    HGLOBAL m_hImage;

private:
    TW_UINT16 Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data);
    // Disable, close the source, close the manager, each only after the
    // step before succeeded; the state is 0 once the disable succeeded.
    void ShutDownAfterTransfer();

    ISourceManager* m_pManager;
    IMessagePump* m_pPump;
    std::string m_strOpenFailure;
};
