#pragma once

#include <string>

// One instance per data directory: an exclusive flock on a file in it, held
// for the life of the program (the kernel drops it when the process ends, however
// it ends). Two instances would overwrite each other's statistics and leave
// saves that mix two games.
class DataDirectoryLock {
public:
    static constexpr const char* kFileName = "quillmoor-desk.lock";

    DataDirectoryLock() = default;
    ~DataDirectoryLock();
    DataDirectoryLock(const DataDirectoryLock&) = delete;
    DataDirectoryLock& operator=(const DataDirectoryLock&) = delete;

    enum class Result { Locked, HeldByAnother, Failed };
    // `dir` ends with '/'. `why` gets the reason of Failed.
    Result acquire(const std::string& dir, std::string& why);

private:
    int m_fd = -1;
};
