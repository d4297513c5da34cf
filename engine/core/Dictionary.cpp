/*
 * Stores string pairs in a hash map, with a vector of pointers to the map's elements recording the
 * order of first insertion. Loading parses XML with libplist and feeds each string value through
 * setString(), while saving walks the order vector and writes the XML by hand. The map and the
 * vector must change together, because the vector points into the map. Numbers are kept as text
 * and parsed on each read.
 */
#include "engine/core/Dictionary.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/core/FileUtils.h"

namespace engine {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Strict decimal: an optional sign and at least one digit, nothing else but white space.
int parseClampedInt(const std::string& text) {
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const size_t firstDigit = i;
    int64_t magnitude = 0;
    // Once the magnitude reaches 2^32 further digits are checked but no longer added, so the
    // arithmetic cannot overflow 64 bits. Eleven nines stop growing at 9999999999, which is then
    // clamped to 2147483647.
    constexpr int64_t kSaturated = int64_t{1} << 32;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        if (magnitude < kSaturated) magnitude = magnitude * 10 + (text[i] - '0');
        ++i;
    }
    // A digit must follow the sign directly, so "+" and "- 5" both give 0.
    if (i == firstDigit) return 0;
    while (i < n && isSpace(text[i])) ++i;
    // Trailing text voids the whole number: "12 " gives 12, but "12abc" gives 0 rather than 12.
    if (i != n) return 0;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int>(value);
}

// XML 1.0 has no way at all to carry the C0 controls but tab, newline and
// carriage return, not even as character references: they are dropped. A bare
// carriage return would come back as a newline, so it goes as a reference.
void appendEscaped(std::string& out, const std::string& text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '\r':
                out += "&#13;";
                break;
            default:
                // The cast matters where char is signed: bytes of multi-byte UTF-8 characters
                // would be negative there and get dropped as controls.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n') out += c;
                break;
        }
    }
}

bool looksBinary(const std::string& data) {
    return data.compare(0, 6, "bplist") == 0 || plist_is_binary(data.data(), static_cast<uint32_t>(data.size())) != 0;
}

}  // namespace

bool Dictionary::loadFromFile(const std::string& path) {
    clear();
    std::string data;
    if (!FileUtils::getInstance()->getDataFromFile(path, data, kMaxFileBytes)) return false;
    return loadFromData(data);
}

bool Dictionary::loadFromData(const std::string& data, size_t maxBytes) {
    clear();
    // The size checks stand before looksBinary(), which narrows the size to 32 bits, as does the
    // parse below.
    if (data.empty() || data.size() > maxBytes || data.size() > UINT32_MAX || looksBinary(data)) return false;
    plist_t root = nullptr;
    plist_from_xml(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root) return false;
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return false;
    }
    m_values.reserve(plist_dict_get_size(root));
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    for (;;) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(root, it, &key, &value);
        // The iterator reports its end with a null value. The value belongs to root, while the key
        // is a copy that has to be freed on each round.
        if (!value) {
            free(key);
            break;
        }
        if (key && plist_get_node_type(value) == PLIST_STRING) {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(value, &length);
            // The text is owned by the tree, so it is copied before plist_free() below. The
            // explicit length spares a search for the terminator.
            if (text) setString(key, std::string(text, static_cast<size_t>(length)));
        }
        free(key);
    }
    free(it);
    plist_free(root);
    return true;
}

Dictionary::Dictionary(const Dictionary& other) {
    *this = other;
}

// A memberwise copy would leave m_order pointing into the other dictionary's map. Setting the
// pairs again in the other's order builds pointers to this map's own elements.
Dictionary& Dictionary::operator=(const Dictionary& other) {
    if (this == &other) return *this;
    clear();
    m_values.reserve(other.m_values.size());
    for (const Map::value_type* entry : other.m_order) setString(entry->first, entry->second);
    return *this;
}

void Dictionary::clear() {
    m_values.clear();
    m_order.clear();
}

// A key that already exists gets the new value but keeps its place: setting a, b, then a again is
// still written as a, b.
void Dictionary::setString(const std::string& key, const std::string& value) {
    auto [pos, inserted] = m_values.try_emplace(key, value);
    if (inserted) {
        m_order.push_back(&*pos);
    } else {
        pos->second = value;
    }
}

// The result points into the map: a later setString() on the same key changes the text behind it,
// and clear() leaves it dangling.
const std::string* Dictionary::find(const std::string& key) const {
    const auto pos = m_values.find(key);
    return pos == m_values.end() ? nullptr : &pos->second;
}

std::optional<std::string> Dictionary::get(const std::string& key) const {
    const std::string* value = find(key);
    if (!value) return std::nullopt;
    return *value;
}

std::vector<std::pair<std::string, std::string>> Dictionary::entries() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(m_order.size());
    for (const Map::value_type* entry : m_order) out.emplace_back(entry->first, entry->second);
    return out;
}

int Dictionary::intValue(const std::string& key) const {
    const std::string* value = find(key);
    return value ? parseClampedInt(*value) : 0;
}

// Words are not understood: "true" is no decimal number, so it reads as 0 and gives false.
bool Dictionary::boolValue(const std::string& key) const {
    return intValue(key) != 0;
}

// Written by hand rather than through a libplist tree: building the tree costs a
// microsecond per key, which a save of a long undo history feels, while the
// output is the same flat document libplist writes (and reads back).
std::string Dictionary::toXml() const {
    std::string out;
    size_t estimate = 256;
    // The tags, tabs and newlines around one pair take 32 bytes, so 40 leaves a little room for
    // escapes. A low estimate costs only a reallocation.
    for (const Map::value_type* entry : m_order) estimate += entry->first.size() + entry->second.size() + 40;
    out.reserve(estimate);
    out +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    if (m_order.empty()) {
        out += "<dict/>\n";
    } else {
        out += "<dict>\n";
        for (const Map::value_type* entry : m_order) {
            out += "\t<key>";
            appendEscaped(out, entry->first);
            out += "</key>\n\t<string>";
            appendEscaped(out, entry->second);
            out += "</string>\n";
        }
        out += "</dict>\n";
    }
    out += "</plist>\n";
    return out;
}

bool Dictionary::writeToFile(const std::string& path) const {
    const std::string xml = toXml();
    if (xml.empty()) return false;
    return FileUtils::getInstance()->writeFileAtomically(path, xml);
}

}  // namespace engine
