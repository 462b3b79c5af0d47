/*
 * Maps named POSIX shared memory in two layouts. Create and Open put the data at byte 0, while
 * OpenOrCreate puts a 64-byte header before it, so the users of one name must keep to one layout.
 * Mapping and descriptor are held together until Close, which the three opening methods call
 * first; a failed attempt thus leaves the object closed.
 */
#include "SharedMemory.h"

#include "IpcName.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// Marks an object whose `init` has run to its end.
constexpr std::uint32_t kReadyMagic = 0x56524331;  // "VRC1"

struct InitHeader {
    std::uint32_t magic;
    std::uint32_t reserved;
};
constexpr std::size_t kInitHeaderSize = 64;  // keeps the payload well aligned

}  // namespace

SharedMemory::~SharedMemory() { Close(); }

void SharedMemory::Close() {
    if (data_) munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
    // The offset must return to 0 along with the size, or Size() would wrap around below zero.
    offset_ = 0;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void SharedMemory::Remove(const std::string& name) {
    std::string posix = IpcName::ToPosix(name);
    // Only the name goes; existing mappings keep working until they are unmapped.
    if (!posix.empty()) shm_unlink(posix.c_str());
}

bool SharedMemory::Create(const std::string& name, std::size_t size) {
    Close();
    std::string posix = IpcName::ToPosix(name);
    if (posix.empty() || size == 0) return false;
    int fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Cutting to 0 first drops old contents, so the regrown object reads as zeros.
    if (ftruncate(fd, 0) != 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
        ::close(fd);
        return false;
    }
    void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    data_ = p;
    size_ = size;
    return true;
}

bool SharedMemory::Open(const std::string& name) {
    Close();
    std::string posix = IpcName::ToPosix(name);
    if (posix.empty()) return false;
    int fd = shm_open(posix.c_str(), O_RDWR | O_CLOEXEC, 0);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ | PROT_WRITE,
                   MAP_SHARED, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    data_ = p;
    size_ = static_cast<std::size_t>(st.st_size);
    return true;
}

bool SharedMemory::OpenOrCreate(const std::string& name, std::size_t size,
                                const std::function<void(void*)>& init) {
    Close();
    std::string posix = IpcName::ToPosix(name);
    if (posix.empty()) return false;
    int fd = shm_open(posix.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Held from the size check until the magic is set, so one user builds while the others wait.
    if (flock(fd, LOCK_EX) != 0) {
        ::close(fd);
        return false;
    }
    std::size_t total = kInitHeaderSize + size;
    struct stat st {};
    bool ok = fstat(fd, &st) == 0;
    // The object grows but never shrinks; a size of 16 needs 80 bytes with the header.
    if (ok && static_cast<std::size_t>(st.st_size) < total)
        ok = ftruncate(fd, static_cast<off_t>(total)) == 0;
    void* p = ok ? mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    if (p == MAP_FAILED) {
        flock(fd, LOCK_UN);
        ::close(fd);
        return false;
    }
    auto* header = static_cast<InitHeader*>(p);
    void* payload = static_cast<char*>(p) + kInitHeaderSize;
    // The magic is written last. If a builder dies earlier, its lock goes with it, and the next
    // user finds no magic, clears the leftovers and runs init again.
    if (header->magic != kReadyMagic) {
        std::memset(payload, 0, size);
        init(payload);
        header->magic = kReadyMagic;
    }
    flock(fd, LOCK_UN);
    fd_ = fd;
    data_ = p;
    // The header is counted because munmap needs the whole length; Size() subtracts it again.
    size_ = total;
    offset_ = kInitHeaderSize;
    return true;
}
