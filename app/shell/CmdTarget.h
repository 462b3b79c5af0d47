// Command targets: command and update handlers by id, and the route between targets.
#pragma once

#include <functional>
#include <vector>

#include "app/shell/CmdUI.h"
#include "platform/Types.h"

// An object that handles commands by id: a table of handlers, each for an id
// or a range of ids, with an optional update handler that enables and checks
// the command's menu items and buttons.
class CCmdTarget {
public:
    using Handler = std::function<void(UINT id)>;
    using UpdateHandler = std::function<void(CCmdUI* cmdUI)>;

    virtual ~CCmdTarget() = default;

    // Adds a command (or the ids first..last). Without an update handler the
    // command is simply enabled while this target is in the route.
    void OnCommand(UINT first, UINT last, Handler handler, UpdateHandler update = {});
    void OnCommand(UINT id, Handler handler, UpdateHandler update = {})
    {
        OnCommand(id, id, std::move(handler), std::move(update));
    }
    // An update handler alone (for a command another target carries out).
    void OnUpdate(UINT first, UINT last, UpdateHandler update);

    // Runs the command (cmdUI null) or its update; FALSE when this target
    // has nothing for the id.
    virtual BOOL OnCmdMsg(UINT id, CCmdUI* cmdUI);
    // Whether some entry carries the command out.
    bool HasHandler(UINT id) const;

private:
    struct Entry {
        UINT first;
        UINT last;
        Handler handler;
        UpdateHandler update;
    };
    std::vector<Entry> m_entries;
};

// The route of commands: the view first, then the document, the frame and
// the application. A command goes to the first target that has a handler;
// an update to the first that has an update handler, or else the command is
// enabled when some target would carry it out and disabled otherwise.
class CCommandRouter {
public:
    // Targets in routing order; null entries (no view, no document) are skipped.
    void SetRoute(std::vector<CCmdTarget*> route) { m_route = std::move(route); }
    const std::vector<CCmdTarget*>& GetRoute() const { return m_route; }

    // Runs the command when its update enables it; FALSE when it is
    // disabled or nobody carries it out.
    BOOL Execute(UINT id);
    // Fills the state of the command's items and buttons.
    void Update(CCmdUI* cmdUI);

private:
    std::vector<CCmdTarget*> m_route;
};
