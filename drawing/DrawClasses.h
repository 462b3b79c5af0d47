#pragma once

// Registers the serializable drawing classes with the archive's class
// registry, so that documents, symbols and the clipboard can create them by
// name. The program calls it at start-up; calling it again does no harm. It
// also keeps the linker from dropping classes that nothing else refers to.
void RegisterDrawingClasses();

#include <string_view>

class CObject;

// Whether the object belongs to the registered drawing class of that name or
// to a class derived from it. Lists and frames use it for the shape kinds
// they must recognise without depending on those classes' code.
bool IsKindOfNamed(const CObject* object, std::string_view className);
