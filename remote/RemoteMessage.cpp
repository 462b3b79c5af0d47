/*
 * Sends a message to the installed handler, or to standard error as "caption: text" while the
 * handler is empty; setting an empty one restores that.
 */
#include "RemoteMessage.h"

#include <cstdio>

namespace {
RemoteMessageHandler& Handler() {
    static RemoteMessageHandler handler;
    return handler;
}
}  // namespace

void ShowRemoteMessage(const std::string& text, const std::string& caption) {
    if (Handler()) {
        Handler()(text, caption);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

void SetRemoteMessageHandlerForTesting(RemoteMessageHandler handler) { Handler() = std::move(handler); }
