#include "drawing/DrawToolQuery.h"

namespace {
// Constant-initialised, so an installer running during static
// initialisation never finds it unset later.
CurrentToolCommandQuery s_query = nullptr;
}  // namespace

void SetCurrentToolCommandQuery(CurrentToolCommandQuery query) { s_query = query; }

UINT GetCurrentToolCommand() { return s_query != nullptr ? s_query() : 0; }
