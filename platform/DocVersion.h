#pragma once

// The version of the document file being read; the serializers of the
// drawing objects, the print-and-cut record and the document consult it.
// It holds the version from the file's header while a file is read and the
// current version otherwise.
inline constexpr int kCurrentDocVersion = 140;
extern int g_nDocVersion;

// Back to the current version (after a read ends, and for tests).
void ResetDocVersion();
