#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// A flat dictionary of string keys to string values, kept on disk as an Apple
// XML property list with one <dict> of <string> values. Keys keep the order in
// which they were first set, and are written in that order.
class Dictionary {
public:
    // Anything larger is not a file this program wrote.
    static constexpr size_t kMaxFileBytes = 4u << 20;

    Dictionary() = default;
    Dictionary(const Dictionary& other);
    Dictionary& operator=(const Dictionary& other);
    // A move hands the map's nodes over, so the order keeps pointing at them.
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(Dictionary&&) noexcept = default;

    // Replace the contents with the file's (relative names through the search
    // paths). A missing or unreadable file, one over kMaxFileBytes, a binary
    // property list, malformed XML or a root that is not a dictionary gives
    // false and an empty dictionary. Values that are not strings are skipped.
    bool loadFromFile(const std::string& path);
    // A caller that knows how large its own files can grow passes that cap.
    bool loadFromData(const std::string& data, size_t maxBytes = kMaxFileBytes);

    void clear();
    void setString(const std::string& key, const std::string& value);
    std::optional<std::string> get(const std::string& key) const;
    // Decimal, optionally signed, surrounding white space allowed; clamped to the
    // 32-bit range. Missing or anything else reads as 0.
    int intValue(const std::string& key) const;
    // True for a value that reads as a nonzero integer.
    bool boolValue(const std::string& key) const;
    size_t size() const { return m_order.size(); }
    bool empty() const { return m_order.empty(); }
    // In the order the keys were first set.
    std::vector<std::pair<std::string, std::string>> entries() const;

    std::string toXml() const;
    // Atomic: the old file survives a failed write (see FileUtils::writeFileAtomically).
    bool writeToFile(const std::string& path) const;

private:
    const std::string* find(const std::string& key) const;

    using Map = std::unordered_map<std::string, std::string>;
    Map m_values;
    // Elements of an unordered_map keep their address when it grows.
    std::vector<const Map::value_type*> m_order;
};

}  // namespace engine
