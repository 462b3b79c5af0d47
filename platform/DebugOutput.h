#pragma once

#include <functional>
#include <string>

// The debugger output channel: diagnostic dumps that no user sees. By default
// the text goes to standard error; tests capture it with a sink of their own.
void OutputDebugString(const std::string& text);

// Installs a sink (null: back to standard error); returns the previous one.
using DebugOutputSink = std::function<void(const std::string&)>;
DebugOutputSink SetDebugOutputSink(DebugOutputSink sink);
