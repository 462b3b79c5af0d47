// Registered clipboard formats by name and number.
#pragma once

#include <string>

#include "Types.h"

// Numbers of registered clipboard formats: the same name always gets the
// same number for the life of the process, starting at 0xC000 like the
// system's registered formats.
UINT RegisterClipboardFormat(const std::string& name);

// The name a registered format was given; empty for an unknown number.
std::string GetClipboardFormatName(UINT format);
