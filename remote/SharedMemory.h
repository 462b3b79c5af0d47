#pragma once
// A named shared-memory mapping (POSIX shm) in place of a Windows file
// mapping. The name is a design-level name; IpcName makes it a POSIX one.

#include <cstddef>
#include <functional>
#include <string>

class SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Creates (or truncates to `size` and zero-fills) the mapping: the
    // publishing side of a mapping, as the simulator program is.
    bool Create(const std::string& name, std::size_t size);
    // Maps all of an existing mapping; fails when it does not exist.
    bool Open(const std::string& name);
    // Opens the mapping, creating it with `size` bytes when missing. `init`
    // runs exactly once over the life of the object, under a file lock, so
    // concurrent first users never see a half-built object; a creator that
    // dies half-way leaves the next user to build it again.
    bool OpenOrCreate(const std::string& name, std::size_t size,
                      const std::function<void(void*)>& init);
    void Close();
    // Removes the name (the simulator program does so when it ends).
    static void Remove(const std::string& name);

    void* Data() const { return data_ ? static_cast<char*>(data_) + offset_ : nullptr; }
    std::size_t Size() const { return size_ - offset_; }
    bool IsOpen() const { return data_ != nullptr; }
    int Handle() const { return fd_; }

private:
    int fd_ = -1;
    void* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t offset_ = 0;
};
