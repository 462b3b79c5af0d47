/*
 * A process-wide counter, starting at zero, that each reported change increments.
 */
#include "app/shell/CommandStates.h"

namespace {
std::uint64_t s_serial = 0;
}  // namespace

void CommandStatesChanged() { ++s_serial; }

std::uint64_t GetCommandStateSerial() { return s_serial; }
