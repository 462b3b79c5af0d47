// The scanner source-manager interface: records, values and the entry point of the TWAIN 1.x calls the program makes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/DevMode.h"
#include "platform/Types.h"

// The program's own copies of the records and values of the TWAIN 1.x
// standard that it uses; the manager behind them is the program's adapter.
using TW_UINT16 = std::uint16_t;
using TW_UINT32 = std::uint32_t;
using TW_BOOL = std::uint16_t;
using TW_MEMREF = void*;
using TW_STR32 = char[34];

enum : TW_UINT32 { DG_CONTROL = 0x1, DG_IMAGE = 0x2 };
enum : TW_UINT16 {
    DAT_CAPABILITY = 0x1,
    DAT_EVENT = 0x2,
    DAT_IDENTITY = 0x3,
    DAT_PARENT = 0x4,
    DAT_PENDINGXFERS = 0x5,
    DAT_USERINTERFACE = 0x9,
    DAT_IMAGENATIVEXFER = 0x104,
};
enum : TW_UINT16 {
    MSG_NULL = 0x0,
    MSG_GET = 0x1,
    MSG_GETDEFAULT = 0x3,
    MSG_SET = 0x6,
    MSG_XFERREADY = 0x101,
    MSG_CLOSEDSREQ = 0x102,
    MSG_OPENDSM = 0x301,
    MSG_CLOSEDSM = 0x302,
    MSG_OPENDS = 0x401,
    MSG_CLOSEDS = 0x402,
    MSG_USERSELECT = 0x403,
    MSG_DISABLEDS = 0x501,
    MSG_ENABLEDS = 0x502,
    MSG_PROCESSEVENT = 0x601,
    MSG_ENDXFER = 0x701,
};
enum : TW_UINT16 {
    TWRC_SUCCESS = 0,
    TWRC_FAILURE = 1,
    TWRC_CANCEL = 3,
    TWRC_DSEVENT = 4,
    TWRC_NOTDSEVENT = 5,
    TWRC_XFERDONE = 6,
};
enum : TW_UINT16 { ICAP_XFERMECH = 0x103, TWON_ONEVALUE = 5, TWTY_UINT16 = 4, TWSX_NATIVE = 0 };
enum : TW_UINT16 { TWLG_USA = 13, TWCY_USA = 1 };

#pragma pack(push, 2)
struct TW_VERSION {
    TW_UINT16 MajorNum;
    TW_UINT16 MinorNum;
    TW_UINT16 Language;
    TW_UINT16 Country;
    TW_STR32 Info;
};

struct TW_IDENTITY {
    TW_UINT32 Id;
    TW_VERSION Version;
    TW_UINT16 ProtocolMajor;
    TW_UINT16 ProtocolMinor;
    TW_UINT32 SupportedGroups;
    TW_STR32 Manufacturer;
    TW_STR32 ProductFamily;
    TW_STR32 ProductName;
};
static_assert(sizeof(TW_IDENTITY) == 156);

struct TW_ONEVALUE {
    TW_UINT16 ItemType;
    TW_UINT32 Item;
};
static_assert(sizeof(TW_ONEVALUE) == 6);

struct TW_PENDINGXFERS {
    TW_UINT16 Count;
    TW_UINT32 Reserved;
};
#pragma pack(pop)

// The main window, as the manager and the sources see it (null for none).
using TW_WINDOW = void*;

struct TW_USERINTERFACE {
    TW_BOOL ShowUI;
    TW_BOOL ModalUI;
    TW_WINDOW hParent;
};

// A capability with its container block (a TW_ONEVALUE for TWON_ONEVALUE).
struct TW_CAPABILITY {
    TW_UINT16 Cap;
    TW_UINT16 ConType;
    HGLOBAL hContainer;
};

// One message of the program's event queue, offered to the source.
struct TW_MSG {
    UINT message = 0;
};

struct TW_EVENT {
    TW_MSG* pEvent;
    TW_UINT16 TWMessage;
};

// The source manager, called like the standard's entry point: origin (the
// program), destination (a source; null for the manager itself), data
// group, data argument type, message and data. Native transfers hand the
// image as a packed bitmap block through an HGLOBAL* data; a null block is
// no image.
class ISourceManager {
public:
    virtual ~ISourceManager() = default;
    // Stands in for loading the manager's library: FALSE when there is none.
    virtual BOOL Load() { return TRUE; }
    virtual void Unload() {}
    virtual TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat,
                            TW_UINT16 msg, TW_MEMREF data) = 0;
    // Why the last source could not be opened, in words for the user; empty
    // when the manager has nothing to say (or the source was opened).
    virtual std::string GetOpenFailure() const { return {}; }
};

// The program's event queue during an acquisition: the Qt event loop in the
// program, a script in tests.
class IMessagePump {
public:
    virtual ~IMessagePump() = default;
    // Waits for the next message and returns it; FALSE when the program is
    // quitting (the acquisition then stops waiting).
    virtual BOOL GetMessage(TW_MSG& msg) = 0;
    // Handles a message that was not the source's.
    virtual void DispatchMessage(const TW_MSG& msg) { (void)msg; }
};
