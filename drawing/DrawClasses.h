#pragma once

// Registers the serializable drawing classes with the archive's class
// registry, so that documents, symbols and the clipboard can create them by
// name. The program calls it at start-up; calling it again does no harm. It
// also keeps the linker from dropping classes that nothing else refers to.
void RegisterDrawingClasses();
