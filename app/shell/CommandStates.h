// The count of changes that may alter a command's state (enabled, checked).
#pragma once

#include <cstdint>

// A command's state follows the document, the selection (objects and curve
// nodes) and the current drawing tool. Whatever changes one of them calls
// CommandStatesChanged(); the frame brings its buttons and keys up to date at
// the next idle pass only when the count moved, so that an idle window costs
// nothing however large the document is.
void CommandStatesChanged();
// Grows by one at every call of CommandStatesChanged; never goes back.
std::uint64_t GetCommandStateSerial();
