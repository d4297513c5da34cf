#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Finding resources through search paths, reading whole files with a size cap,
// the app's writable directory, and replacing files there so that a crash or a
// full disk never leaves a torn file behind. Main thread only.
class FileUtils {
public:
    // The steps of writeFileAtomically, in order, as handed to the fault injector.
    enum WriteStep : int {
        WRITE_STEP_OPEN = 0,
        WRITE_STEP_WRITE = 1,
        WRITE_STEP_SYNC = 2,
        WRITE_STEP_RENAME = 3,
        // linkFile's one step, handed the path of the link.
        WRITE_STEP_LINK = 4,
    };
    // Asked before each step; false makes the step fail as a real error would.
    using WriteFaultInjector = std::function<bool(const std::string& path, int step)>;

    // Cap of getStringFromFile and of getDataFromFile's callers that have no better figure.
    static constexpr size_t kDefaultMaxFileBytes = 64u << 20;

    static FileUtils* getInstance();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // The directory relative search paths hang from; the executable's directory
    // unless set. Changing it re-resolves the search paths.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return m_resourceRoot; }

    // Relative entries are taken from the resource root, absolute ones as they are.
    // getSearchPaths gives the resolved directories, each ending with '/'. Until
    // set, the single search path is the resource root itself.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return m_resolvedSearchPaths; }

    // The first search path holding a regular file of that name, joined to it; an
    // existing absolute path as it is; "" when nothing is found.
    std::string fullPathForFilename(const std::string& name) const;

    // Relative names are looked up through the search paths.
    bool isFileExist(const std::string& path) const;

    // "" when the file is missing, unreadable, not a regular file or larger than
    // kDefaultMaxFileBytes.
    std::string getStringFromFile(const std::string& path) const;
    // Whole regular file into `out`; false (and `out` empty) when it is missing,
    // unreadable or holds more than maxBytes.
    bool getDataFromFile(const std::string& path, std::string& out, size_t maxBytes) const;

    // What a file under a name is, for a caller that must tell a first launch
    // (nothing there) from a file it may not read and must not write over.
    enum class Presence { Missing, Readable, Unreadable };
    // `why` gets the reason of Unreadable ("Permission denied", "not a regular file").
    Presence probe(const std::string& path, std::string* why = nullptr) const;

    // Always ends with '/', or "" when there is no data directory at all (then
    // nothing may be saved). Defaults to $XDG_DATA_HOME (or the home directory
    // from $HOME or, without it, the password database, + "/.local/share") +
    // "/quillmoor-desk/"; the directory is created when asked for.
    std::string getWritablePath() const;
    bool hasWritablePath() const { return !getWritablePath().empty(); }
    void setWritablePath(const std::string& dir);

    // Writes `data` to a temporary file beside `path`, syncs it, renames it over
    // `path` and syncs the directory. On any failure the temporary file is
    // removed, the old file is left as it was and the result is false: false
    // always means the old file is untouched. Once the rename is done the result
    // is true even if the directory sync fails (the new content is in place, it
    // may only not outlive a power cut), so callers never roll back a file that
    // did change.
    //
    // The temporary file has a name of its own (pid and a counter) and is created
    // exclusively, without following links and without blocking, so that nothing
    // planted under a name (a FIFO, a link to another file) can stall the write
    // or be written through. Safe to call from one thread other than the main
    // one while the main thread does not change the fault injector.
    bool writeFileAtomically(const std::string& path, const std::string& data);
    // Makes `to` name the same bytes as `from` (a hard link, or a copy where the
    // file system has none), replacing `to` atomically. False leaves `to` as it was.
    bool linkFile(const std::string& from, const std::string& to);
    // rename(2), then the directory synced.
    bool renameFile(const std::string& from, const std::string& to);
    // Removes a file; true when it is gone afterwards (also when it never existed).
    bool removeFile(const std::string& path);
    // A name beside `path` for a copy kept aside, "<path>.bad-<UTC time>", that
    // no file has yet.
    std::string asideName(const std::string& path) const;
    // Temporaries of writeFileAtomically left in `dir` by a process that died
    // mid-write. Only for a directory no other process is writing to.
    void removeLeftoverTemporaries(const std::string& dir);

    // Why the last failed write, link, rename or removal on this thread failed,
    // in words ("No space left on device"); "" after a success.
    static std::string lastError();

    // Test seam for writeFileAtomically; nullptr clears it.
    void setWriteFaultInjector(WriteFaultInjector injector);

private:
    FileUtils();

    std::string resolveForReading(const std::string& path) const;
    void resolveSearchPaths();
    bool injectedFault(const std::string& path, int step) const;

    std::string m_resourceRoot;
    std::vector<std::string> m_searchPaths{""};
    std::vector<std::string> m_resolvedSearchPaths;
    std::string m_writablePath;
    WriteFaultInjector m_faultInjector;
};

}  // namespace engine
