#include "engine/core/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace engine {

namespace {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string parentDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string executableDirectory() {
    std::string buffer(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return "./";
    buffer.resize(static_cast<size_t>(n));
    return withTrailingSlash(parentDirectory(buffer));
}

std::string defaultWritableDirectory() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        base = std::string(home) + "/.local/share";
    } else {
        base = "/tmp";
    }
    return withTrailingSlash(withTrailingSlash(base) + "quillmoor-desk");
}

void makeDirectories(const std::string& dir) {
    struct stat st {};
    if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            const std::string prefix = dir.substr(0, pos);
            if (!prefix.empty()) mkdir(prefix.c_str(), 0755);
        }
    }
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Makes a rename or an unlink in `dir` durable. Best effort: some file systems
// cannot sync a directory at all, and the change itself has already happened.
void syncDirectory(const std::string& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils* instance = new FileUtils();
    return instance;
}

FileUtils::FileUtils() : m_resourceRoot(executableDirectory()) {
    resolveSearchPaths();
}

void FileUtils::setResourceRoot(const std::string& dir) {
    m_resourceRoot = withTrailingSlash(dir);
    resolveSearchPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    m_searchPaths = paths;
    resolveSearchPaths();
}

void FileUtils::resolveSearchPaths() {
    m_resolvedSearchPaths.clear();
    for (const std::string& entry : m_searchPaths) {
        m_resolvedSearchPaths.push_back(withTrailingSlash(isAbsolute(entry) ? entry : m_resourceRoot + entry));
    }
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (isAbsolute(name)) return isRegularFile(name) ? name : "";
    for (const std::string& dir : m_resolvedSearchPaths) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    return "";
}

std::string FileUtils::resolveForReading(const std::string& path) const {
    return isAbsolute(path) ? path : fullPathForFilename(path);
}

bool FileUtils::isFileExist(const std::string& path) const {
    return isRegularFile(resolveForReading(path));
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::string out;
    getDataFromFile(path, out, kDefaultMaxFileBytes);
    return out;
}

bool FileUtils::getDataFromFile(const std::string& path, std::string& out, size_t maxBytes) const {
    out.clear();
    const std::string full = resolveForReading(path);
    if (full.empty()) return false;
    // Non-blocking so that a FIFO planted under the name cannot stall the open.
    const int fd = open(full.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        close(fd);
        return false;
    }
    out.reserve(static_cast<size_t>(st.st_size));
    // The file may grow while it is read: never take more than maxBytes.
    char chunk[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ok = false;
            break;
        }
        out.append(chunk, static_cast<size_t>(n));
    }
    close(fd);
    if (!ok) out.clear();
    return ok;
}

std::string FileUtils::getWritablePath() const {
    const std::string dir = m_writablePath.empty() ? defaultWritableDirectory() : m_writablePath;
    makeDirectories(dir);
    return dir;
}

void FileUtils::setWritablePath(const std::string& dir) {
    m_writablePath = dir.empty() ? "" : withTrailingSlash(dir);
}

void FileUtils::setWriteFaultInjector(WriteFaultInjector injector) {
    m_faultInjector = std::move(injector);
}

bool FileUtils::injectedFault(const std::string& path, int step) const {
    return m_faultInjector && !m_faultInjector(path, step);
}

bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    if (path.empty() || path.back() == '/') return false;
    // One fixed name per target: a temporary left by a killed process is simply
    // truncated by the next write instead of piling up.
    const std::string temp = path + ".tmp";
    if (injectedFault(path, WRITE_STEP_OPEN)) return false;
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return false;
    auto abandon = [&] {
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return false;
    };
    if (injectedFault(path, WRITE_STEP_WRITE)) {
        // As a full disk would: part of the data lands, then the write fails.
        writeAll(fd, data.data(), data.size() / 2);
        return abandon();
    }
    if (!writeAll(fd, data.data(), data.size())) return abandon();
    if (injectedFault(path, WRITE_STEP_SYNC) || fdatasync(fd) != 0) return abandon();
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) return abandon();
    if (injectedFault(path, WRITE_STEP_RENAME) || rename(temp.c_str(), path.c_str()) != 0) return abandon();
    syncDirectory(parentDirectory(path));
    return true;
}

bool FileUtils::removeFile(const std::string& path) {
    if (path.empty()) return false;
    if (unlink(path.c_str()) != 0) return errno == ENOENT;
    syncDirectory(parentDirectory(path));
    return true;
}

}  // namespace engine
