#include "engine/core/Dictionary.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/core/FileUtils.h"

namespace engine {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Strict decimal: an optional sign and at least one digit, nothing else but white space.
int parseClampedInt(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t firstDigit = i;
    int64_t magnitude = 0;
    constexpr int64_t kSaturated = int64_t{1} << 32;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        if (magnitude < kSaturated) magnitude = magnitude * 10 + (text[i] - '0');
        ++i;
    }
    if (i == firstDigit) return 0;
    while (i < n && isSpace(text[i])) ++i;
    if (i != n) return 0;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

bool looksBinary(const std::string& data) {
    return data.compare(0, 6, "bplist") == 0 ||
           plist_is_binary(data.data(), static_cast<uint32_t>(data.size())) != 0;
}

}  // namespace

bool Dictionary::loadFromFile(const std::string& path) {
    clear();
    std::string data;
    if (!FileUtils::getInstance()->getDataFromFile(path, data, kMaxFileBytes)) return false;
    return loadFromData(data);
}

bool Dictionary::loadFromData(const std::string& data) {
    clear();
    if (data.empty() || data.size() > kMaxFileBytes || looksBinary(data)) return false;
    plist_t root = nullptr;
    plist_from_xml(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root) return false;
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return false;
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, it, &key, &value);
        if (!value) {
            free(key);
            break;
        }
        if (key && plist_get_node_type(value) == PLIST_STRING) {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(value, &length);
            if (text) setString(key, std::string(text, static_cast<size_t>(length)));
        }
        free(key);
    }
    free(it);
    plist_free(root);
    return true;
}

void Dictionary::clear() {
    m_entries.clear();
    m_index.clear();
}

void Dictionary::setString(const std::string& key, const std::string& value) {
    auto [pos, inserted] = m_index.try_emplace(key, m_entries.size());
    if (inserted) {
        m_entries.emplace_back(key, value);
    } else {
        m_entries[pos->second].second = value;
    }
}

const std::string* Dictionary::find(const std::string& key) const {
    const auto pos = m_index.find(key);
    return pos == m_index.end() ? nullptr : &m_entries[pos->second].second;
}

std::optional<std::string> Dictionary::get(const std::string& key) const {
    const std::string* value = find(key);
    if (!value) return std::nullopt;
    return *value;
}

int Dictionary::intValue(const std::string& key) const {
    const std::string* value = find(key);
    return value ? parseClampedInt(*value) : 0;
}

bool Dictionary::boolValue(const std::string& key) const { return intValue(key) != 0; }

std::string Dictionary::toXml() const {
    plist_t root = plist_new_dict();
    for (const auto& [key, value] : m_entries) plist_dict_set_item(root, key.c_str(), plist_new_string(value.c_str()));
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    plist_free(root);
    std::string out = xml ? std::string(xml, length) : std::string();
    if (xml) plist_to_xml_free(xml);
    return out;
}

bool Dictionary::writeToFile(const std::string& path) const {
    const std::string xml = toXml();
    if (xml.empty()) return false;
    return FileUtils::getInstance()->writeFileAtomically(path, xml);
}

}  // namespace engine
