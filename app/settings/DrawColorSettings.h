// The preferences' colours handed to the drawing objects.
#pragma once

class CAppSettings;

// Copies the colours the drawing objects paint with (new and selected objects,
// perforated lines, the handle glyphs and the node marks of curves) from the
// preferences.
void ApplyDrawColors(const CAppSettings& settings);
