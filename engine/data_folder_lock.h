#pragma once
// One process per data folder: an exclusive flock on the lock file
// "tessily.lock" in the folder, held while the object lives. Two processes
// on one folder would overwrite each other's saves; the second one is
// refused instead, with the folder and the holder's process id. The kernel
// drops the lock with its process, so a killed holder frees the folder.

#include <sys/types.h>

#include <string>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "tessily.lock";

    // Makes the folder when missing and takes its lock; ok() tells whether it did.
    explicit DataFolderLock(std::string folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    bool ok() const { return fd_ >= 0; }
    // "the data folder /a/b is in use by process 1234"; empty when ok().
    const std::string& error() const { return error_; }
    // The process holding the folder when refused (0: unknown).
    pid_t holder() const { return holder_; }

private:
    std::string folder_;
    int fd_ = -1;
    pid_t holder_ = 0;
    std::string error_;
};

}  // namespace engine
