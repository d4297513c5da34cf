#include "engine/core/Store.h"

#include <plist/plist.h>

#include <cstdlib>
#include <limits>

#include "engine/core/FileUtils.h"

namespace engine {

namespace {

int32_t clampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

}  // namespace

Store* Store::getInstance() {
    static Store* instance = new Store();
    return instance;
}

void Store::reload() {
    m_values.clear();
    m_loaded = false;
    m_dirty = false;
    ensureLoaded();
}

const std::string& Store::getFilePath() {
    ensureLoaded();
    return m_path;
}

void Store::ensureLoaded() {
    if (m_loaded) return;
    m_loaded = true;
    m_path = FileUtils::getInstance()->getWritablePath() + kFileName;

    std::string data;
    if (!FileUtils::getInstance()->getDataFromFile(m_path, data, kMaxFileBytes) || data.empty()) return;
    if (data.compare(0, 6, "bplist") == 0 || plist_is_binary(data.data(), static_cast<uint32_t>(data.size()))) return;
    plist_t root = nullptr;
    plist_from_xml(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root) return;
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(root, &it);
        for (;;) {
            char* key = nullptr;
            plist_t node = nullptr;
            plist_dict_next_item(root, it, &key, &node);
            if (!node) {
                free(key);
                break;
            }
            if (key) {
                const plist_type type = plist_get_node_type(node);
                if (type == PLIST_BOOLEAN) {
                    uint8_t flag = 0;
                    plist_get_bool_val(node, &flag);
                    m_values[key] = Value{true, flag ? 1 : 0};
                } else if (type == PLIST_UINT) {
                    // Negative integers come back as their two's-complement bits.
                    uint64_t bits = 0;
                    plist_get_uint_val(node, &bits);
                    m_values[key] = Value{false, clampToInt32(static_cast<int64_t>(bits))};
                }
            }
            free(key);
        }
        free(it);
    }
    plist_free(root);
}

bool Store::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    const auto pos = m_values.find(key);
    return pos == m_values.end() ? defaultValue : pos->second.number != 0;
}

int Store::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    const auto pos = m_values.find(key);
    return pos == m_values.end() ? defaultValue : pos->second.number;
}

void Store::set(const std::string& key, Value value) {
    ensureLoaded();
    auto [pos, inserted] = m_values.try_emplace(key, value);
    if (!inserted) {
        if (pos->second == value) return;
        pos->second = value;
    }
    m_dirty = true;
}

void Store::setBoolForKey(const std::string& key, bool value) {
    set(key, Value{true, value ? 1 : 0});
}

void Store::setIntegerForKey(const std::string& key, int value) {
    set(key, Value{false, value});
}

bool Store::flush() {
    ensureLoaded();
    if (!m_dirty) return true;
    plist_t root = plist_new_dict();
    for (const auto& [key, value] : m_values) {
        plist_t node = value.isBool ? plist_new_bool(value.number != 0)
                                    : plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value.number)));
        plist_dict_set_item(root, key.c_str(), node);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    plist_free(root);
    if (!xml) return false;
    const std::string data(xml, length);
    plist_to_xml_free(xml);
    if (!FileUtils::getInstance()->writeFileAtomically(m_path, data)) return false;
    m_dirty = false;
    return true;
}

}  // namespace engine
