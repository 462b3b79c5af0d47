// Which drawing tool is current, as the drawing objects ask it.
#pragma once

#include "platform/Types.h"

// Command ids of the two tools whose being current changes what curves show.
inline constexpr UINT kSelectToolCommand = 32769;
inline constexpr UINT kEditPointToolCommand = 32770;

// The drawing tools live with the application; it installs the answer at
// start. Without one no tool is current.
using CurrentToolCommandQuery = UINT (*)();
void SetCurrentToolCommandQuery(CurrentToolCommandQuery query);

// The command id of the current drawing tool, 0 for none.
UINT GetCurrentToolCommand();
