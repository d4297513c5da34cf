/*
 * Resolves resource names to paths, reads whole files under a size cap and replaces files by way
 * of temporaries. Reading goes from a name through the resolved search paths to one open
 * descriptor that is checked and then read. Writing goes to a uniquely named temporary in the
 * target's directory, which is synced and then renamed over the target. Failing write, link,
 * rename and remove operations store their error number per thread through failWith, and lastError
 * turns it into words. The search paths are kept both as given and resolved, so that a new
 * resource root can be applied to them.
 */
#include "engine/core/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace engine {

namespace {

bool isAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// An empty string becomes "/", so a caller for whom empty means "none" has to test for that first,
// as setWritablePath does.
std::string withTrailingSlash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

// Gives "." for "a.txt", "/" for "/a.txt" and "/x" for "/x/a.txt", so the result can be opened as
// a directory in each case.
std::string parentDirectory(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string executableDirectory() {
    std::string buffer(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long target silently and adds no terminator. A result that fills the buffer
    // may be incomplete and is treated as a failure.
    if (n <= 0 || static_cast<size_t>(n) >= buffer.size()) return "./";
    buffer.resize(static_cast<size_t>(n));
    return withTrailingSlash(parentDirectory(buffer));
}

thread_local int t_lastErrno = 0;

// Returns false so that a caller can record the error and leave in one expression.
bool failWith(int error) {
    t_lastErrno = error;
    return false;
}

// $HOME, or the password database's entry when it is unset (a service, a cron
// job, `env -i`). Never a shared directory such as /tmp: other users could
// plant files there or read the statistics.
std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    const long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; the fixed size is used then.
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry yields 0 with a null `found`, so both are tested. The strings of the
    // entry lie in `buffer`, hence the copy into `dir`.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir) return "";
    std::string dir = found->pw_dir;
    struct stat st {};
    // "/" or a directory that is not there ("/nonexistent") is no home.
    if (dir.size() < 2 || dir[0] != '/' || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return "";
    return dir;
}

std::string defaultWritableDirectory() {
    std::string base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules ignore a relative value.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else if (const std::string home = homeDirectory(); !home.empty()) {
        base = home + "/.local/share";
    } else {
        return "";
    }
    return withTrailingSlash(withTrailingSlash(base) + "quillmoor-desk");
}

// Beside the target, unique to this process and write: "<name>.qdtmp.<pid>.<n>".
constexpr const char* kTemporaryMark = ".qdtmp.";

std::string temporaryNameFor(const std::string& path) {
    // Atomic because writes may come from a second thread, and two of them must not get the same
    // name.
    static std::atomic<unsigned> counter{0};
    return path + kTemporaryMark + std::to_string(getpid()) + "." + std::to_string(counter++);
}

// Creates each missing level in turn: "/a/b/" tries "/a", "/a/b" and "/a/b/". Results of mkdir are
// ignored, since levels that exist fail with EEXIST; a directory that could not be made shows up
// when a file in it is opened.
void makeDirectories(const std::string& dir) {
    struct stat st {};
    if (dir.empty() || (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode))) return;
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            const std::string prefix = dir.substr(0, pos);
            // Statistics are nobody else's business.
            if (!prefix.empty()) mkdir(prefix.c_str(), 0700);
        }
    }
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Loops because write may take only part of the data, and repeats a call that a signal
// interrupted. On failure the reason is already in t_lastErrno.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failWith(errno);
        }
        // A write that takes nothing without an error would otherwise loop forever.
        if (n == 0) return failWith(ENOSPC);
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
    // Never deleted, so it stays usable while static objects are destroyed at exit.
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
        // With the root "/opt/app/", the entry "res" becomes "/opt/app/res/", while "/data"
        // becomes "/data/". The slash lets lookups append a name directly.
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

// An absolute path is returned without a check, and a relative one that is not found gives "".
// Callers therefore still have to test the file itself.
std::string FileUtils::resolveForReading(const std::string& path) const {
    return isAbsolute(path) ? path : fullPathForFilename(path);
}

bool FileUtils::isFileExist(const std::string& path) const {
    return isRegularFile(resolveForReading(path));
}

std::string FileUtils::getStringFromFile(const std::string& path) const {
    std::string out;
    // The result can be ignored because `out` is empty after a failure.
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
    // Checked on the open descriptor, so the file that passes is the one that is read even if the
    // name is replaced meanwhile.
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
        // Exactly maxBytes is accepted. With a cap of 100000, chunks of 65536 and 40000 would make
        // 105536, so the second is refused and the first is dropped below.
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
    std::string dir = m_writablePath.empty() ? defaultWritableDirectory() : m_writablePath;
    makeDirectories(dir);
    return dir;
}

FileUtils::Presence FileUtils::probe(const std::string& path, std::string* why) const {
    struct stat st {};
    // lstat looks at the name itself, so a dangling link counts as present: the open below then
    // fails and gives Unreadable, not Missing.
    if (lstat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return Presence::Missing;
        if (why) *why = std::strerror(errno);
        return Presence::Unreadable;
    }
    // Non-blocking, so that a FIFO cannot stall the probe.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (why) *why = std::strerror(errno);
        return Presence::Unreadable;
    }
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular) {
        if (why) *why = "not a regular file";
        return Presence::Unreadable;
    }
    return Presence::Readable;
}

std::string FileUtils::lastError() {
    return t_lastErrno ? std::strerror(t_lastErrno) : "";
}

void FileUtils::setWritablePath(const std::string& dir) {
    // An empty `dir` brings back the default directory.
    m_writablePath = dir.empty() ? "" : withTrailingSlash(dir);
}

void FileUtils::setWriteFaultInjector(WriteFaultInjector injector) {
    m_faultInjector = std::move(injector);
}

bool FileUtils::injectedFault(const std::string& path, int step) const {
    // The injector answers true for "go on", so the result is inverted here; without an injector
    // no step fails.
    return m_faultInjector && !m_faultInjector(path, step);
}

// The order of steps carries the guarantee. Data is synced before the rename, because otherwise a
// power cut could leave the new name on incomplete content. Every failure up to and including the
// rename goes through `abandon` or happens before a temporary exists, so `path` still has its old
// content.
bool FileUtils::writeFileAtomically(const std::string& path, const std::string& data) {
    t_lastErrno = 0;
    if (path.empty() || path.back() == '/') return failWith(EINVAL);
    if (injectedFault(path, WRITE_STEP_OPEN)) return failWith(EIO);
    std::string temp;
    int fd = -1;
    // A name taken by a temporary of a dead process with the same pid: the next one.
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = temporaryNameFor(path);
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
        // Only a name collision is worth another attempt; other errors would repeat.
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return failWith(errno);
    // Takes the error as an argument, so it is saved before close and unlink can change errno.
    auto abandon = [&](int error) {
        if (fd >= 0) close(fd);
        unlink(temp.c_str());
        return failWith(error);
    };
    if (injectedFault(path, WRITE_STEP_WRITE)) {
        // As a full disk would: part of the data lands, then the write fails.
        writeAll(fd, data.data(), data.size() / 2);
        return abandon(ENOSPC);
    }
    if (!writeAll(fd, data.data(), data.size())) return abandon(t_lastErrno);
    if (injectedFault(path, WRITE_STEP_SYNC)) return abandon(EIO);
    if (fdatasync(fd) != 0) return abandon(errno);
    const int closed = close(fd);
    // Cleared before the result is examined, so that `abandon` does not close the descriptor a
    // second time, when its number might already belong to another file.
    fd = -1;
    if (closed != 0) return abandon(errno);
    if (injectedFault(path, WRITE_STEP_RENAME)) return abandon(EIO);
    if (rename(temp.c_str(), path.c_str()) != 0) return abandon(errno);
    syncDirectory(parentDirectory(path));
    return true;
}

// link refuses an existing target, so the link is made under a temporary name and renamed over
// `to`, which replaces it in one step.
bool FileUtils::linkFile(const std::string& from, const std::string& to) {
    t_lastErrno = 0;
    if (injectedFault(to, WRITE_STEP_LINK)) return failWith(EIO);
    std::string temp;
    int linked = -1;
    for (int attempt = 0; attempt < 16 && linked != 0; ++attempt) {
        temp = temporaryNameFor(to);
        linked = link(from.c_str(), temp.c_str());
        if (linked != 0 && errno != EEXIST) break;
    }
    if (linked == 0) {
        if (rename(temp.c_str(), to.c_str()) == 0) {
            // Where `to` already named the same file, rename does nothing and
            // leaves the temporary name behind.
            unlink(temp.c_str());
            return true;
        }
        const int error = errno;
        unlink(temp.c_str());
        return failWith(error);
    }
    // A file system without hard links (the web build's among them, whatever
    // it answers): copy. A missing original has nothing to copy.
    const int linkError = errno;
    if (linkError == ENOENT) return failWith(linkError);
    std::string bytes;
    // Where the copy cannot even be read, the link's reason is the one to give.
    if (!getDataFromFile(from, bytes, kDefaultMaxFileBytes * 4)) return failWith(linkError);
    return writeFileAtomically(to, bytes);
}

bool FileUtils::renameFile(const std::string& from, const std::string& to) {
    t_lastErrno = 0;
    if (rename(from.c_str(), to.c_str()) != 0) return failWith(errno);
    syncDirectory(parentDirectory(to));
    return true;
}

std::string FileUtils::asideName(const std::string& path) const {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    const std::string base = path + ".bad-" + stamp;
    std::string name = base;
    // Anything but Missing counts as taken, including files that cannot be read. A second copy
    // within the same second gets "-1", the next "-2".
    for (int n = 1; probe(name) != Presence::Missing && n < 1000; ++n) name = base + "-" + std::to_string(n);
    return name;
}

void FileUtils::removeLeftoverTemporaries(const std::string& dir) {
    DIR* d = opendir(dir.c_str());
    if (!d) return;
    while (const dirent* entry = readdir(d)) {
        const std::string name = entry->d_name;
        // Matches the mark anywhere in the name, whatever process id follows. The flag 0 makes
        // unlinkat refuse directories.
        if (name.find(kTemporaryMark) != std::string::npos) unlinkat(dirfd(d), name.c_str(), 0);
    }
    closedir(d);
}

bool FileUtils::removeFile(const std::string& path) {
    t_lastErrno = 0;
    if (path.empty()) return failWith(EINVAL);
    // A file that is already absent is a success: the error stays 0, and with no change made there
    // is nothing to sync.
    if (unlink(path.c_str()) != 0) return errno == ENOENT || failWith(errno);
    syncDirectory(parentDirectory(path));
    return true;
}

}  // namespace engine
