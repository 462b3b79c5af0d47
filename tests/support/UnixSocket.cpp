/*
 * Turns a path into a Unix socket address and binds a listening socket to it, closing the socket
 * again if bind or listen fails.
 */
#include "tests/support/UnixSocket.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

bool UnixAddress(const std::string& path, sockaddr_un& address)
{
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The terminating null must fit too: with Linux's 108-byte sun_path the longest path is 107
    // characters.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

int ListenOnUnixSocket(const std::string& path)
{
    sockaddr_un address;
    if (!UnixAddress(path, address)) return -1;
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0) return -1;
    if (::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0) {
        ::close(listener);
        return -1;
    }
    return listener;
}
