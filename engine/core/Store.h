#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace engine {

// The persistent key-value store of booleans and 32-bit integers. It lives in
// "store.plist" in the writable directory (an XML property list: <true/>,
// <false/>, <integer>) and is read on first use. Changes stay in memory until
// flush.
//
// What a launch finds decides what the store may do:
//   - no file: a first launch, every caller gets its default;
//   - a file that parses: its keys; a value of another type is read the obvious
//     way where there is one (a <string> or <real> holding a number), and
//     otherwise loses that key alone;
//   - a file that does not parse (cut short, a flipped bit, binary, too large):
//     it is moved aside as "store.plist.bad-<UTC time>" and the store starts
//     empty, so nothing in it is ever written over;
//   - a file that exists but cannot be read (permissions, not a regular file,
//     or one that could not be moved aside): it is left alone and the store never
//     flushes in this session, since a flush would replace what it could not read.
// problem() says which of the last two happened, once, in words for the player.
class Store {
public:
    static constexpr const char* kFileName = "store.plist";
    static constexpr size_t kMaxFileBytes = 1u << 20;
    // What is taken from a file, so that rewriting it always fits under
    // kMaxFileBytes (each key costs at most some 80 bytes around its name).
    static constexpr size_t kMaxKeys = 2048;
    static constexpr size_t kMaxKeyBytes = 256;

    struct Value {
        bool isBool = false;
        int32_t number = 0;
        bool operator==(const Value&) const = default;
    };
    using Values = std::map<std::string, Value>;

    // The document flush would write, and the values in it.
    struct Snapshot {
        std::string path;
        std::string xml;
        Values values;
    };

    static Store* getInstance();

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A key never written reads as the default. A boolean read as an integer is
    // 0 or 1; an integer read as a boolean is true when nonzero.
    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key, int defaultValue);
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    // True also for a key whose value had a type no getter could read.
    bool hasKey(const std::string& key);
    std::optional<Value> value(const std::string& key);
    // Puts a value back as value() gave it; nothing erases the key.
    void restoreValue(const std::string& key, const std::optional<Value>& value);

    // Writes the whole store atomically. False when the write failed or the store
    // may not save (see above); the file on disk is then as it was and the
    // changes stay pending. Nothing is written when the file already holds
    // exactly what is in memory.
    bool flush();
    // The value as the file holds it, as far as this process knows.
    std::optional<Value> valueOnDisk(const std::string& key);
    // Whether memory holds anything the file does not.
    bool hasPendingChanges();
    // Why the last flush failed, in words; "" after a success.
    const std::string& lastError() const { return m_lastError; }

    // For a writer that brackets the store with other files of its own and
    // writes them off the main thread: what flush would write now; writeSnapshot
    // writes it (from any one thread); snapshotWritten, on the main thread,
    // records that the file now holds it.
    Snapshot snapshot();
    static bool writeSnapshot(const Snapshot& snapshot);
    void snapshotWritten(const Snapshot& snapshot);

    // Called at the start of every flush: a writer with work in flight finishes
    // it first, so that no flush lands in the middle of its bracket.
    void setBeforeFlush(std::function<void()> hook) { m_beforeFlush = std::move(hook); }

    bool canSave();
    // Nothing is saved in this session although the file was read: `problem`
    // is said once (problem()), `reason` is why each save is refused (a data
    // directory whose lock could not be taken, which another program may be using).
    void refuseSaving(const std::string& problem, const std::string& reason);
    // Why saving was refused; "" when it was not, or for a reason of the store's own.
    const std::string& refusal() const { return m_refusal; }
    // One sentence about a file that was moved aside or could not be read; ""
    // when the store was read (or started) normally.
    const std::string& problem();
    // Where an unparsable file was moved; "" when none was.
    const std::string& movedAsidePath();

    // Forgets the in-memory map and reads the file again, from the writable
    // directory as it is now (tests switch it; so does a fresh launch).
    void reload();

    // The file the store was read from and flushes to.
    const std::string& getFilePath();

private:
    Store() = default;

    void ensureLoaded();
    void readFile();
    bool parse(const std::string& data);
    void refuseUnparsable();
    void set(const std::string& key, Value value);

    Values m_values;
    // What the file holds as far as this process knows: flush compares with it.
    Values m_onDisk;
    // Keys of the file whose values no getter can read: present, but unusable.
    std::set<std::string> m_unusable;
    std::string m_path;
    std::string m_problem;
    std::string m_refusal;
    std::string m_movedAside;
    std::string m_lastError;
    bool m_loaded = false;
    bool m_canSave = true;
    std::function<void()> m_beforeFlush;
};

}  // namespace engine
