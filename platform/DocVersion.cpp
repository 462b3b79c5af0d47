/*
 * Defines the shared document version and its reset to current.
 */
#include "DocVersion.h"

int g_nDocVersion = kCurrentDocVersion;

void ResetDocVersion() { g_nDocVersion = kCurrentDocVersion; }
