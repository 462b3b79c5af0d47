#pragma once

#include <optional>

// The locale's measurement system, in place of the Windows "intl"/"iMeasure"
// value: 0 metric, 1 U.S. units. It follows LC_ALL, then LC_MEASUREMENT,
// then LANG, as the C library resolves them.
int GetLocaleMeasure();

// The measurement of a named locale (for example "en_US.UTF-8"); when the
// locale is not installed, the territory in its name decides (only "US" uses
// U.S. units). "C" and "POSIX" are metric.
int GetMeasureOfLocale(const char* localeName);

// Makes GetLocaleMeasure return a fixed value (tests); nullopt ends it.
void SetLocaleMeasureOverride(std::optional<int> measure);
