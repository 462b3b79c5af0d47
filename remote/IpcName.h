#pragma once
// Names of the cross-process objects (mutexes, events, shared memory).
//
// The design names its objects in the global Windows namespace ("Global\..."),
// often with a printer name in them. POSIX shared-memory names are single path
// components, so the name is escaped: a printer name must never be able to
// reach another file. Objects live in a per-user namespace; tests choose
// their own namespace through VANTRELIA_IPC_NAMESPACE so that parallel runs
// never meet.

#include <string>

namespace IpcName {

// The namespace prefix in force: VANTRELIA_IPC_NAMESPACE (escaped), else
// "vantrelia-<uid>".
std::string Namespace();

// The POSIX name ("/<namespace>.<escaped name>") of a named object, or an
// empty text when the result would be too long for the system.
std::string ToPosix(const std::string& name);

// Removes every shared-memory object of the given namespace (tests only).
void RemoveNamespace(const std::string& ns);

}  // namespace IpcName
