#pragma once
// A file opened for reading and handed to a transport's PrintFile: the
// transports either stream its bytes (spooler, print port) or pass its full
// path on (simulator).

#include <string>

class RemoteFile {
public:
    RemoteFile() = default;
    ~RemoteFile();
    RemoteFile(const RemoteFile&) = delete;
    RemoteFile& operator=(const RemoteFile&) = delete;

    // Opens `path` for reading and takes a shared lock on it so that writers
    // who lock the file wait until the job has read it. False when the file
    // cannot be opened; errno tells why.
    bool Open(const std::string& path);
    void Close();
    // Bytes read (0 at the end), or -1 on a read error.
    int Read(void* buffer, int length);
    // The absolute path of the open file.
    const std::string& GetFilePath() const { return path_; }
    bool IsOpen() const { return fd_ >= 0; }

private:
    int fd_ = -1;
    std::string path_;
};
