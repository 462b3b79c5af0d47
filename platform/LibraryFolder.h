// The folder the program's own shared libraries are loaded from.
#pragma once

#include <string>

// The libraries the program loads at run time (remote-control libraries, the
// port-information library) live in lib/vantrelia under the installation
// prefix, that is "../lib/vantrelia/" beside the executable's folder; the
// build tree has the same layout. The result ends with a slash; empty when
// the executable's own path cannot be read.
std::string ProgramLibraryFolder();

// Tests point the program at a folder of their own; an empty folder returns
// to the one beside the executable.
void SetProgramLibraryFolder(const std::string& folder);
