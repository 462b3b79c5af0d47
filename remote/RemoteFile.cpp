/*
 * Holds one locked, read-only descriptor at a time; Open drops the previous file first, and
 * closing releases the lock.
 */
#include "RemoteFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

RemoteFile::~RemoteFile() { Close(); }

bool RemoteFile::Open(const std::string& path) {
    Close();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Writers that play by the rules cannot change the file under us.
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
        // close may overwrite errno, which the caller reads to learn why opening failed.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return false;
    }
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) {
        path_ = resolved;
    } else {
        // A name that cannot be resolved is kept as given.
        path_ = path;
    }
    fd_ = fd;
    return true;
}

void RemoteFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
}

int RemoteFile::Read(void* buffer, int length) {
    if (fd_ < 0 || length < 0) return -1;
    for (;;) {
        ssize_t n = ::read(fd_, buffer, static_cast<size_t>(length));
        // A signal that arrives before any data is no error, so the read is tried again.
        if (n < 0 && errno == EINTR) continue;
        return n < 0 ? -1 : static_cast<int>(n);
    }
}
