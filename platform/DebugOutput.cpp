/*
 * Diagnostic text goes to one process-wide sink, kept in a function-local static that writing and
 * replacing both reach.
 */
#include "DebugOutput.h"

#include <cstdio>
#include <utility>

namespace {
DebugOutputSink& Sink()
{
    static DebugOutputSink sink;
    return sink;
}
}  // namespace

void OutputDebugString(const std::string& text)
{
    if (Sink()) Sink()(text);
    else std::fputs(text.c_str(), stderr);
}

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) { return std::exchange(Sink(), std::move(sink)); }
