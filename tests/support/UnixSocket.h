// Unix-domain sockets of the test servers: an address from a path, and a listening socket on it.
#pragma once

#include <sys/un.h>

#include <string>

// False where the path does not fit a socket address.
bool UnixAddress(const std::string& path, sockaddr_un& address);
// A socket listening on PATH, or -1.
int ListenOnUnixSocket(const std::string& path);
