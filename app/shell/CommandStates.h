// The count of changes that may alter a command's state (enabled, checked).
#pragma once

#include <cstdint>

// A command's state follows the document, the selection (objects and curve
// nodes), the current drawing tool and the view's devices and previews.
// Whatever changes one of them calls CommandStatesChanged(); the frame brings
// its buttons and keys up to date at the next idle pass only when the count
// moved, so that an idle window costs nothing however large the document is.
// A command and the user's input count as changes; so does every call posted
// to run later, since it runs outside both.
void CommandStatesChanged();
// Grows by one at every call of CommandStatesChanged; never goes back.
std::uint64_t GetCommandStateSerial();
