#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace engine {

// The persistent key-value store of booleans and 32-bit integers. It lives in
// "store.plist" in the writable directory (an XML property list: <true/>,
// <false/>, <integer>) and is read on first use. A missing or corrupt file reads
// as empty, so every caller gets its default. Changes stay in memory until flush.
class Store {
public:
    static constexpr const char* kFileName = "store.plist";
    static constexpr size_t kMaxFileBytes = 1u << 20;

    static Store* getInstance();

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // A key never written reads as the default. A boolean read as an integer is
    // 0 or 1; an integer read as a boolean is true when nonzero.
    bool getBoolForKey(const std::string& key, bool defaultValue);
    int getIntegerForKey(const std::string& key, int defaultValue);
    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);

    // Writes the whole store atomically. False when the write failed; the file on
    // disk is then the previous one and the changes stay pending for the next flush.
    // Nothing is written when nothing changed since the last load or flush.
    bool flush();

    // Forgets the in-memory map and reads the file again, from the writable
    // directory as it is now (tests switch it; so does a fresh launch).
    void reload();

    // The file the store was read from and flushes to.
    const std::string& getFilePath();

private:
    Store() = default;

    struct Value {
        bool isBool = false;
        int32_t number = 0;
        bool operator==(const Value&) const = default;
    };

    void ensureLoaded();
    void set(const std::string& key, Value value);

    std::map<std::string, Value> m_values;
    std::string m_path;
    bool m_loaded = false;
    bool m_dirty = false;
};

}  // namespace engine
