/*
 * Drives a scan through the source manager in stages: library loaded, manager open, source open,
 * source enabled, each with its own flag. Acquire goes up through them, MessageLoop then hands
 * queue messages to ProcessEvent, and a finished transfer or a close request from the source leads
 * back down. A source cannot be closed while it is enabled, nor the manager while a source is
 * open, so the way down has to keep that order.
 */
#include "import/TwainSession.h"

#include <cstring>

namespace {

ISourceManager* g_pTwainManager = nullptr;
IMessagePump* g_pTwainPump = nullptr;

// Copies at most 33 characters into the cleared field, so a longer text is cut and the last of the
// 34 bytes stays zero. The field is a reference to the array because sizeof on a pointer would
// give the wrong length.
void CopyText(TW_STR32& field, const char* text)
{
    std::memset(field, 0, sizeof field);
    std::strncpy(field, text, sizeof field - 1);
}

}  // namespace

ISourceManager* GetTwainManager() { return g_pTwainManager; }
IMessagePump* GetTwainMessagePump() { return g_pTwainPump; }

void SetTwainEnvironment(ISourceManager* manager, IMessagePump* pump)
{
    g_pTwainManager = manager;
    g_pTwainPump = pump;
}

TW_UINT16 CTwainSession::Call(TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data)
{
    if (m_pManager == nullptr || !m_bModuleLoaded) return TWRC_FAILURE;
    return m_pManager->Entry(&m_appId, destination, group, dat, msg, data);
}

void CTwainSession::InitIdentity(TW_WINDOW parent)
{
    m_hParent = parent;
    m_appId.Id = 0;
    m_appId.Version.MajorNum = 1;
    m_appId.Version.MinorNum = 5;
    m_appId.Version.Language = TWLG_USA;
    m_appId.Version.Country = TWCY_USA;
    CopyText(m_appId.Version.Info, "Vantrelia");
    m_appId.ProtocolMajor = 1;
    m_appId.ProtocolMinor = 5;
    m_appId.SupportedGroups = DG_CONTROL | DG_IMAGE;
    CopyText(m_appId.Manufacturer, "Corvane Corporation");
    CopyText(m_appId.ProductFamily, "Corvane");
    CopyText(m_appId.ProductName, "Vantrelia");
}

// When the library loads but the manager refuses to open, the loaded flag stays set: a second try
// skips Load, and Close still unloads.
BOOL CTwainSession::OpenSourceManager()
{
    if (m_bSourceManagerOpen) return TRUE;
    if (!m_bModuleLoaded) {
        if (m_pManager == nullptr || !m_pManager->Load()) return FALSE;
        m_bModuleLoaded = TRUE;
    }
    if (Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &m_hParent) == TWRC_SUCCESS) m_bSourceManagerOpen = TRUE;
    return m_bSourceManagerOpen;
}

// Does not open the manager itself, so OpenSourceManager has to come first. A cancelled choice
// leaves m_sourceId as it was.
void CTwainSession::SelectSource()
{
    if (m_bSourceOpen) return;
    TW_IDENTITY chosen{};
    Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &chosen);
    if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen) == TWRC_SUCCESS) m_sourceId = chosen;
}

BOOL CTwainSession::CloseSourceManager()
{
    if (!m_bSourceManagerOpen || m_bSourceOpen) return FALSE;
    // A refusal keeps both flags set and the library loaded, so the close can be tried again.
    if (Call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &m_hParent) != TWRC_SUCCESS) return FALSE;
    m_bSourceManagerOpen = FALSE;
    if (m_bModuleLoaded && m_pManager != nullptr) m_pManager->Unload();
    m_bModuleLoaded = FALSE;
    m_sourceId.Id = 0;
    return TRUE;
}

BOOL CTwainSession::Acquire()
{
    m_strOpenFailure.clear();
    if (!m_bSourceOpen) {
        // The manager then opens its default source.
        m_sourceId.Id = 0;
        m_sourceId.ProductName[0] = '\0';
        m_appId.Id = 0;
    }
    m_nTransferState = 0;
    if (!OpenSourceManager()) return FALSE;
    if (!m_bSourceOpen) {
        if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &m_sourceId) == TWRC_SUCCESS) m_bSourceOpen = TRUE;
        if (!m_bSourceOpen) {
            // Asked before the manager closes: it knows why.
            m_strOpenFailure = m_pManager != nullptr ? m_pManager->GetOpenFailure() : std::string();
            CloseSourceManager();
            return FALSE;
        }
    }
    // A refusal here leaves the source open; Close, which the destructor also calls, takes it
    // down.
    if (!SetNativeTransfer()) return FALSE;
    if (!m_bSourceEnabled) {
        EnableSource(8);
        // ProcessEvent ignores a ready image while the state is 0, so it has to change before
        // MessageLoop runs.
        m_nTransferState = 3;
        if (!m_bSourceEnabled && DisableSource() && CloseSource() && CloseSourceManager()) m_nTransferState = 0;
    }
    return m_bSourceEnabled;
}

BOOL CTwainSession::SetNativeTransfer()
{
    TW_CAPABILITY cap{ICAP_XFERMECH, TWON_ONEVALUE, GlobalAlloc(sizeof(TW_ONEVALUE))};
    if (cap.hContainer == nullptr || GlobalSize(cap.hContainer) < sizeof(TW_ONEVALUE)) return FALSE;
    const TW_ONEVALUE value{TWTY_UINT16, TWSX_NATIVE};
    std::memcpy(cap.hContainer->data(), &value, sizeof value);
    const TW_UINT16 rc = Call(&m_sourceId, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &cap);
    // The source reads the value through this block during the call, so it is let go only
    // afterwards.
    cap.hContainer.reset();
    return rc == TWRC_SUCCESS ? TRUE : FALSE;
}

BOOL CTwainSession::EnableSource(TW_BOOL showUI)
{
    if (!m_bSourceOpen || m_bSourceEnabled) return m_bSourceEnabled;
    m_ui.ShowUI = showUI;
    m_ui.ModalUI = 0;
    m_ui.hParent = m_hParent;
    if (Call(&m_sourceId, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &m_ui) == TWRC_SUCCESS) m_bSourceEnabled = TRUE;
    return m_bSourceEnabled;
}

BOOL CTwainSession::DisableSource()
{
    if (!m_bSourceEnabled) return FALSE;
    TW_USERINTERFACE ui{0xFF, 0, m_hParent};
    if (Call(&m_sourceId, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui) == TWRC_SUCCESS) {
        m_bSourceEnabled = FALSE;
        return TRUE;
    }
    // After a refused disable, an enable that also fails is taken to mean that the source is no
    // longer enabled. With another answer the disable is tried once more. The flag has to be
    // cleared in both cases, or CloseSource would refuse.
    if (Call(&m_sourceId, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui) == TWRC_FAILURE ||
        Call(&m_sourceId, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui) == TWRC_SUCCESS) {
        m_bSourceEnabled = FALSE;
        return TRUE;
    }
    return FALSE;
}

BOOL CTwainSession::CloseSource()
{
    if (!m_bSourceOpen || m_bSourceEnabled) return FALSE;
    if (Call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &m_sourceId) != TWRC_SUCCESS) return FALSE;
    m_bSourceOpen = FALSE;
    m_sourceId.Id = 0;
    m_sourceId.ProductName[0] = '\0';
    return TRUE;
}

// Ends when ProcessEvent closes the source, which clears m_bSourceOpen. An image from an earlier
// run is dropped before waiting.
void CTwainSession::MessageLoop()
{
    m_hImage.reset();
    while (m_bSourceOpen) {
        TW_MSG msg;
        // Without an event queue, or once the program is quitting, nothing
        // can close the source any more: stop waiting.
        if (m_pPump == nullptr || !m_pPump->GetMessage(msg)) break;
        if (!ProcessEvent(msg)) m_pPump->DispatchMessage(msg);
    }
}

BOOL CTwainSession::ProcessEvent(TW_MSG& msg)
{
    if (!m_bSourceManagerOpen || !m_bSourceOpen) return FALSE;
    // Starts as MSG_NULL, so a source that fills in nothing causes no action in the switch.
    TW_EVENT event{&msg, MSG_NULL};
    const TW_UINT16 rc = Call(&m_sourceId, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &event);
    switch (event.TWMessage) {
    case MSG_XFERREADY:
        if (m_nTransferState != 0) TransferNativeImage();
        break;
    case MSG_CLOSEDSREQ:
        if (DisableSource() && CloseSource()) CloseSourceManager();
        break;
    default:
        break;
    }
    return rc == TWRC_DSEVENT ? TRUE : FALSE;
}

void CTwainSession::ShutDownAfterTransfer()
{
    if (!DisableSource()) return;
    m_nTransferState = 0;
    if (CloseSource()) CloseSourceManager();
}

void CTwainSession::TransferNativeImage()
{
    TW_PENDINGXFERS pending{0, 0};
    // Each transfer is ended, even a failed one, because that call also reports how many images
    // are left. With three pages the count goes 2, 1, 0: three passes, and the shutdown waits for
    // the last, as an earlier one would close the source under the images still to come.
    do {
        HGLOBAL handle;
        const TW_UINT16 rc = Call(&m_sourceId, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &handle);
        const TW_UINT16 ended = Call(&m_sourceId, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
        // A manager that cannot end the transfer has nothing more to give.
        if (ended != TWRC_SUCCESS) pending.Count = 0;
        if (rc == TWRC_XFERDONE) {
            if (pending.Count == 0 && handle != nullptr) ShutDownAfterTransfer();
            // Only the last image is kept; an earlier one is freed here.
            m_hImage = handle != nullptr && GlobalSize(handle) != 0 ? handle : HGLOBAL();
        } else if (pending.Count == 0) {
            ShutDownAfterTransfer();
        }
    } while (pending.Count != 0);
    m_nTransferState = 0;
}

// Goes down in the order the close methods demand, and may run twice because each step checks its
// flag. CloseSourceManager unloads the library itself, so the last step serves a library that was
// loaded without the manager being opened.
void CTwainSession::Close()
{
    m_hImage.reset();
    if (m_bSourceEnabled) DisableSource();
    if (m_bSourceOpen) CloseSource();
    if (m_bSourceManagerOpen) CloseSourceManager();
    if (m_bModuleLoaded && !m_bSourceManagerOpen) {
        if (m_pManager != nullptr) m_pManager->Unload();
        m_bModuleLoaded = FALSE;
    }
}
