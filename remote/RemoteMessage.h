#pragma once
// The few messages the libraries show. A library has no window of its own
// here, so a message goes to a handler: standard error unless a test put
// another in place.

#include <functional>
#include <string>

using RemoteMessageHandler = std::function<void(const std::string& text, const std::string& caption)>;

void ShowRemoteMessage(const std::string& text, const std::string& caption);
void SetRemoteMessageHandlerForTesting(RemoteMessageHandler handler);
