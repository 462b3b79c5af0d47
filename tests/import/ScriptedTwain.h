// A scripted scanner source manager and event queue that log every call.
#pragma once

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "import/Twain.h"
#include "platform/DevMode.h"

// Answers every call with TWRC_SUCCESS unless told otherwise, and logs it by
// its message name. A source's events, images and pending counts come from
// queues.
class CScriptedSourceManager : public ISourceManager {
public:
    // A refused load is logged too, so a session that stops there leaves exactly one entry.
    BOOL Load() override
    {
        log.push_back("load");
        return loads ? TRUE : FALSE;
    }
    void Unload() override { log.push_back("unload"); }

    // The call is logged first, then a scripted answer may end it, and only then is the caller's
    // data read or filled. A call scripted to fail therefore appears in the log but leaves the
    // data untouched.
    TW_UINT16 Entry(TW_IDENTITY* origin, TW_IDENTITY* destination, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                    TW_MEMREF data) override
    {
        const std::string name = Name(group, dat, msg);
        log.push_back(name);
        // Stored by value, so later changes to the caller's identity do not show here. Calls
        // without an origin add nothing, while destinations gets an entry for every call.
        if (origin != nullptr) origins.push_back(*origin);
        destinations.push_back(destination != nullptr);
        auto fixed = answers.find(name);
        // The last answer in a queue is never removed and so repeats: {TWRC_FAILURE, TWRC_SUCCESS}
        // fails once and succeeds from then on, and a single TWRC_FAILURE fails each time. A
        // scripted TWRC_SUCCESS goes on to the normal handling below.
        if (fixed != answers.end() && !fixed->second.empty()) {
            const TW_UINT16 rc = fixed->second.front();
            if (fixed->second.size() > 1) fixed->second.pop_front();
            if (rc != TWRC_SUCCESS) return rc;
        }
        if (name == "USERSELECT") {
            auto* identity = static_cast<TW_IDENTITY*>(data);
            identity->Id = 7;
            std::strcpy(identity->ProductName, "Chosen scanner");
        } else if (name == "OPENDS") {
            auto* identity = static_cast<TW_IDENTITY*>(data);
            // Taken as the caller passed it, so a test can tell whether a particular source was
            // asked for.
            openedName = identity->ProductName;
            identity->Id = 9;
        } else if (name == "SET") {
            const auto* cap = static_cast<TW_CAPABILITY*>(data);
            TW_ONEVALUE value{};
            // The container must hold at least a whole TW_ONEVALUE; copying it out avoids relying
            // on the alignment of the block.
            std::memcpy(&value, cap->hContainer->data(), sizeof value);
            capability = {cap->Cap, cap->ConType, value.ItemType, value.Item};
        } else if (name == "ENABLEDS") {
            ui.push_back(*static_cast<TW_USERINTERFACE*>(data));
        } else if (name == "PROCESSEVENT") {
            auto* event = static_cast<TW_EVENT*>(data);
            // An empty queue and a queued MSG_NULL both mean the message was not the source's.
            // Queued MSG_NULLs thus set how many ordinary messages pass before the source speaks.
            event->TWMessage = events.empty() ? static_cast<TW_UINT16>(MSG_NULL) : events.front();
            if (!events.empty()) events.pop_front();
            return event->TWMessage != MSG_NULL ? TWRC_DSEVENT : TWRC_NOTDSEVENT;
        } else if (name == "GET") {
            auto* handle = static_cast<HGLOBAL*>(data);
            if (images.empty()) return TWRC_FAILURE;
            // The pair is copied and then popped, so the script keeps no reference to the block
            // and a test can count the remaining owners.
            auto [rc, image] = images.front();
            images.pop_front();
            *handle = image;
            return rc;
        } else if (name == "ENDXFER") {
            auto* pending = static_cast<TW_PENDINGXFERS*>(data);
            // With no counts scripted, nothing is pending after the first transfer.
            pending->Count = counts.empty() ? 0 : counts.front();
            if (!counts.empty()) counts.pop_front();
        }
        return TWRC_SUCCESS;
    }

    static std::string Name(TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg)
    {
        // Tested on the whole triplet; the other names depend on the message alone.
        if (group == DG_IMAGE && dat == DAT_IMAGENATIVEXFER && msg == MSG_GET) return "GET";
        switch (msg) {
        case MSG_OPENDSM: return "OPENDSM";
        case MSG_CLOSEDSM: return "CLOSEDSM";
        case MSG_GETDEFAULT: return "GETDEFAULT";
        case MSG_USERSELECT: return "USERSELECT";
        case MSG_OPENDS: return "OPENDS";
        case MSG_CLOSEDS: return "CLOSEDS";
        case MSG_SET: return "SET";
        case MSG_ENABLEDS: return "ENABLEDS";
        case MSG_DISABLEDS: return "DISABLEDS";
        case MSG_PROCESSEVENT: return "PROCESSEVENT";
        case MSG_ENDXFER: return "ENDXFER";
        default: return "?";
        }
    }

    struct Capability {
        TW_UINT16 cap, conType, itemType;
        TW_UINT32 item;
        bool operator==(const Capability&) const = default;
    };

    bool loads = true;
    // Keyed by the names that Name returns.
    std::map<std::string, std::deque<TW_UINT16>> answers;
    std::deque<TW_UINT16> events;
    std::deque<std::pair<TW_UINT16, HGLOBAL>> images;
    std::deque<TW_UINT16> counts;
    std::vector<std::string> log;
    std::vector<TW_IDENTITY> origins;
    std::vector<bool> destinations;
    std::vector<TW_USERINTERFACE> ui;
    Capability capability{};
    std::string openedName;
};

// Hands out messages until its limit (then reports the program quitting).
class CScriptedMessagePump : public IMessagePump {
public:
    BOOL GetMessage(TW_MSG& msg) override
    {
        // The refused call is counted too: with a limit of 2, the third call returns FALSE and got
        // is 3.
        msg.message = static_cast<UINT>(++got);
        return got <= limit ? TRUE : FALSE;
    }
    void DispatchMessage(const TW_MSG&) override { ++dispatched; }

    // Also stops a loop that no source event would end.
    int limit = 100;
    int got = 0;
    int dispatched = 0;
};

// A packed 8-bit grey bitmap of the size, every pixel `grey`.
inline HGLOBAL GreyPackedDib(int width, int height, BYTE grey)
{
    // Rows are padded to four bytes: a width of 4 stays 4, a width of 5 becomes 8.
    const int stride = (width + 3) & ~3;
    // Header, 256 palette entries of four bytes, then the rows: 4 by 2 pixels take 40 + 1024 + 8 =
    // 1072 bytes. All are filled with grey first, and the header and palette are written over the
    // front.
    std::vector<BYTE> bytes(40 + 256 * 4 + static_cast<std::size_t>(stride * height), grey);
    // The fourth word packs two 16-bit fields, one plane in the low half and 8 bits per pixel in
    // the high half, which relies on little-endian storage.
    const std::uint32_t header[10] = {40, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                                      1u | (8u << 16), 0, 0, 0, 0, 256, 0};
    std::memcpy(bytes.data(), header, sizeof header);
    for (int i = 0; i < 256; ++i) {
        // Entry i is the grey of level i, so a pixel's index is also its brightness.
        bytes[40 + i * 4] = bytes[41 + i * 4] = bytes[42 + i * 4] = static_cast<BYTE>(i);
        bytes[43 + i * 4] = 0;
    }
    return GlobalCopy(bytes.data(), bytes.size());
}
