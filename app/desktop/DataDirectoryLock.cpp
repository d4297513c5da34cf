#include "app/desktop/DataDirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

DataDirectoryLock::~DataDirectoryLock() {
    if (m_fd >= 0) close(m_fd);
}

DataDirectoryLock::Result DataDirectoryLock::acquire(const std::string& dir, std::string& why) {
    const std::string path = dir + kFileName;
    // Non-blocking and not through a link: nothing planted under the name can stall or redirect it.
    m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (m_fd < 0) {
        why = std::strerror(errno);
        return Result::Failed;
    }
    // A lock on anything else (a FIFO, a device) proves nothing about another instance.
    struct stat st {};
    const bool statted = fstat(m_fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        why = statted ? "not a regular file" : std::strerror(errno);
        close(m_fd);
        m_fd = -1;
        return Result::Failed;
    }
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) return Result::Locked;
    const int error = errno;
    close(m_fd);
    m_fd = -1;
    if (error == EWOULDBLOCK) return Result::HeldByAnother;
    why = std::strerror(error);
    return Result::Failed;
}
