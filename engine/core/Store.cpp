/*
 * Keeps booleans and integers in memory and carries them to and from one XML property list.
 * Reading or changing a value goes through ensureLoaded(), which reads the file the first time;
 * readFile() then fills m_values through parse(), has a damaged file moved aside, or turns saving
 * off. m_onDisk mirrors what the file is known to hold, and changes are pending while it differs
 * from m_values. flush() runs snapshot(), writeSnapshot() and snapshotWritten() in that order, and
 * a writer with its own thread must keep to the same order.
 */
#include "engine/core/Store.h"

#include <plist/plist.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/FileUtils.h"

namespace engine {

namespace {

// Out-of-range values stop at the nearest limit instead of wrapping: 3000000000 becomes
// 2147483647.
int32_t clampToInt32(int64_t value) {
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Strict decimal with an optional sign; nothing else.
std::optional<int32_t> decimal(const std::string& text) {
    size_t i = 0;
    bool negative = false;
    // The index moves past the sign in the same step that tests it: "-12" sets negative and goes
    // on at "1".
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    // Refuses an empty text and a lone sign. Eighteen digits stay below 10^18, which an int64_t
    // holds, so the loop below cannot overflow.
    if (i == text.size() || text.size() - i > 18) return std::nullopt;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        magnitude = magnitude * 10 + (text[i] - '0');
    }
    return clampToInt32(negative ? -magnitude : magnitude);
}

// A value of another type than the store writes, read the obvious way where
// there is one: a hand-edited or foreign file keeps what it plainly means.
std::optional<Store::Value> readValue(plist_t node) {
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t flag = 0;
            plist_get_bool_val(node, &flag);
            return Store::Value{true, flag ? 1 : 0};
        }
        case PLIST_UINT: {
            // Negative integers come back as their two's-complement bits.
            uint64_t bits = 0;
            plist_get_uint_val(node, &bits);
            return Store::Value{false, clampToInt32(static_cast<int64_t>(bits))};
        }
        case PLIST_REAL: {
            double real = 0;
            plist_get_real_val(node, &real);
            if (!std::isfinite(real)) return std::nullopt;
            // Casting a double outside the int64_t range is undefined, so the value is first
            // brought within 4e18. The fraction is cut towards zero: 2.9 gives 2 and -2.9 gives
            // -2.
            const double bounded = std::fmax(std::fmin(std::trunc(real), 4e18), -4e18);
            return Store::Value{false, clampToInt32(static_cast<int64_t>(bounded))};
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* text = plist_get_string_ptr(node, &length);
            const std::string s = text ? std::string(text, static_cast<size_t>(length)) : "";
            // These words match in this exact case only; "yes" falls through to decimal(), which
            // refuses it.
            if (s == "true" || s == "YES") return Store::Value{true, 1};
            if (s == "false" || s == "NO") return Store::Value{true, 0};
            if (const std::optional<int32_t> n = decimal(s)) return Store::Value{false, *n};
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// Returns "" only when libplist gives no text; an empty store still makes a document with an empty
// dictionary.
std::string toXml(const Store::Values& values) {
    plist_t root = plist_new_dict();
    for (const auto& [key, value] : values) {
        // Widening through int64_t keeps the sign: -1 becomes 64 one-bits, which readValue() casts
        // back to -1.
        plist_t node = value.isBool ? plist_new_bool(value.number != 0)
                                    : plist_new_uint(static_cast<uint64_t>(static_cast<int64_t>(value.number)));
        // The dictionary takes over the node, so freeing the root below frees the values too.
        plist_dict_set_item(root, key.c_str(), node);
    }
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    plist_free(root);
    if (!xml) return "";
    std::string data(xml, length);
    plist_to_xml_free(xml);
    return data;
}

std::string fileName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

Store* Store::getInstance() {
    static Store* instance = new Store();
    return instance;
}

// Changes not yet flushed are lost, and an earlier refuseSaving() is undone because m_canSave
// starts as true again. The before-flush hook stays. m_path needs no reset, since ensureLoaded()
// sets or clears it.
void Store::reload() {
    m_values.clear();
    m_onDisk.clear();
    m_unusable.clear();
    m_problem.clear();
    m_refusal.clear();
    m_movedAside.clear();
    m_lastError.clear();
    m_canSave = true;
    m_loaded = false;
    ensureLoaded();
}

void Store::refuseSaving(const std::string& problem, const std::string& reason) {
    // Loading must come first: a later first load could put its own text in m_problem over the one
    // given here.
    ensureLoaded();
    m_canSave = false;
    m_problem = problem;
    m_refusal = reason;
}

const std::string& Store::getFilePath() {
    ensureLoaded();
    return m_path;
}

bool Store::canSave() {
    ensureLoaded();
    return m_canSave;
}

const std::string& Store::problem() {
    ensureLoaded();
    return m_problem;
}

const std::string& Store::movedAsidePath() {
    ensureLoaded();
    return m_movedAside;
}

void Store::ensureLoaded() {
    if (m_loaded) return;
    // Set before the outcome is known, so a failed load is not tried again until reload().
    m_loaded = true;
    FileUtils* files = FileUtils::getInstance();
    const std::string dir = files->getWritablePath();
    // Without a directory the store still works in memory; only saving is off.
    if (dir.empty()) {
        m_path.clear();
        m_canSave = false;
        m_problem = "There is no home directory to keep the game in, so nothing will be saved.";
        return;
    }
    m_path = dir + kFileName;
    readFile();
}

void Store::readFile() {
    FileUtils* files = FileUtils::getInstance();
    std::string why;
    const FileUtils::Presence presence = files->probe(m_path, &why);
    // Saving stays on here, so the first flush with a change creates the file.
    if (presence == FileUtils::Presence::Missing) return;
    if (presence == FileUtils::Presence::Unreadable) {
        m_canSave = false;
        m_problem = "The statistics in " + m_path + " cannot be read (" + why +
                    "). They are left as they are, and nothing will be saved until that is put right.";
        return;
    }
    struct stat st {};
    std::string data;
    // When stat fails, the size counts as acceptable and the read below decides. A file of exactly
    // kMaxFileBytes is still read.
    const bool oversized = stat(m_path.c_str(), &st) == 0 && static_cast<size_t>(st.st_size) > kMaxFileBytes;
    if (!oversized && !files->getDataFromFile(m_path, data, kMaxFileBytes)) {
        m_canSave = false;
        m_problem = "The statistics in " + m_path +
                    " cannot be read. They are left as they are, and nothing will be saved until that is put right.";
        return;
    }
    // An oversized file was never read, so `data` is empty and parse() is skipped; the file is
    // moved aside like a damaged one.
    if (oversized || !parse(data)) refuseUnparsable();
}

// False is returned only before m_values is touched. Once the root is a dictionary the file counts
// as parsed, whatever its single values hold.
bool Store::parse(const std::string& data) {
    // The store writes XML only, so a binary list is refused before the XML parser sees it. The
    // compare also copes with data shorter than six bytes.
    if (data.empty() || data.compare(0, 6, "bplist") == 0 ||
        plist_is_binary(data.data(), static_cast<uint32_t>(data.size())))
        return false;
    plist_t root = nullptr;
    plist_from_xml(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root) return false;
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return false;
    }
    bool dropped = false;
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
            const std::string name = key;
            // Readable and unusable keys share the one limit. Which keys fall beyond it depends on
            // the order in which libplist hands them out.
            if (name.size() > kMaxKeyBytes || m_values.size() + m_unusable.size() >= kMaxKeys) {
                dropped = true;
            } else if (const std::optional<Value> value = readValue(node)) {
                m_values[name] = *value;
            } else {
                m_unusable.insert(name);
            }
        }
        free(key);
    }
    free(it);
    plist_free(root);
    // Loading alone leaves nothing pending, even when values were converted or keys left out; the
    // file is rewritten only after a value changes.
    m_onDisk = m_values;
    if (dropped) {
        // The next flush leaves out what could not be taken: keep the file as it was.
        const std::string aside = FileUtils::getInstance()->asideName(m_path);
        // Unlike the rename in refuseUnparsable(), a link leaves the file in place at m_path,
        // where the store goes on using it.
        if (FileUtils::getInstance()->linkFile(m_path, aside)) m_movedAside = aside;
        m_problem =
            "The statistics file held more than this game keeps; a copy of it was kept as " + fileName(aside) + ".";
    }
    return true;
}

void Store::refuseUnparsable() {
    m_values.clear();
    m_onDisk.clear();
    m_unusable.clear();
    const std::string aside = FileUtils::getInstance()->asideName(m_path);
    // Once the old file is out of the way m_path is free, so saving stays on and a later flush
    // starts a new file.
    if (FileUtils::getInstance()->renameFile(m_path, aside)) {
        m_movedAside = aside;
        m_problem = "The statistics could not be read (the file is damaged). It was kept as " + fileName(aside) +
                    " and new statistics were started.";
        return;
    }
    // The damaged file is still at m_path, and a flush would replace it.
    m_canSave = false;
    m_problem = "The statistics in " + m_path + " are damaged and could not be moved aside (" + FileUtils::lastError() +
                "). Nothing will be saved until that is put right.";
}

// A key in m_unusable is not in m_values, so it reads as the default too.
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

bool Store::hasKey(const std::string& key) {
    ensureLoaded();
    return m_values.count(key) > 0 || m_unusable.count(key) > 0;
}

// Gives nullopt for an unusable key as well, although hasKey() is true for it.
std::optional<Store::Value> Store::value(const std::string& key) {
    ensureLoaded();
    const auto pos = m_values.find(key);
    if (pos == m_values.end()) return std::nullopt;
    return pos->second;
}

// A nullopt removes the key, which undoes a set of a key that had no value before.
void Store::restoreValue(const std::string& key, const std::optional<Value>& value) {
    ensureLoaded();
    if (value) {
        m_values[key] = *value;
    } else {
        m_values.erase(key);
    }
}

void Store::set(const std::string& key, Value value) {
    ensureLoaded();
    m_values[key] = value;
    // The key now has a readable value, so it must not stay listed as unusable as well.
    m_unusable.erase(key);
}

void Store::setBoolForKey(const std::string& key, bool value) {
    set(key, Value{true, value ? 1 : 0});
}

void Store::setIntegerForKey(const std::string& key, int value) {
    set(key, Value{false, value});
}

// The values are copied along with the text, so later changes do not reach a snapshot that is
// still being written.
Store::Snapshot Store::snapshot() {
    ensureLoaded();
    return Snapshot{m_path, toXml(m_values), m_values};
}

// Touches no member of the store, which is what lets it run off the main thread. An empty path
// means there is no data directory, and empty text would leave an empty file.
bool Store::writeSnapshot(const Snapshot& snapshot) {
    if (snapshot.path.empty() || snapshot.xml.empty()) return false;
    return FileUtils::getInstance()->writeFileAtomically(snapshot.path, snapshot.xml);
}

std::optional<Store::Value> Store::valueOnDisk(const std::string& key) {
    ensureLoaded();
    const auto pos = m_onDisk.find(key);
    if (pos == m_onDisk.end()) return std::nullopt;
    return pos->second;
}

bool Store::hasPendingChanges() {
    ensureLoaded();
    return m_values != m_onDisk;
}

// Takes the snapshot's values, not the current ones. If 5 was in the snapshot and the key has
// since been set to 6, m_onDisk gets 5 and the 6 stays pending.
void Store::snapshotWritten(const Snapshot& snapshot) {
    m_onDisk = snapshot.values;
}

bool Store::flush() {
    ensureLoaded();
    // Runs before the checks below because the hook may finish a write and call snapshotWritten(),
    // which changes what is still pending.
    if (m_beforeFlush) m_beforeFlush();
    if (!m_canSave) {
        // A reason given to refuseSaving() comes before the store's own; an empty path tells a
        // missing directory from an unusable file.
        m_lastError = !m_refusal.empty() ? m_refusal
                      : m_path.empty()   ? "there is no data directory"
                                         : "the statistics file cannot be read";
        return false;
    }
    m_lastError.clear();
    // Nothing to write counts as success, and the error of an earlier flush has been cleared by
    // then.
    if (m_values == m_onDisk) return true;
    const Snapshot now = snapshot();
    if (!writeSnapshot(now)) {
        m_lastError = FileUtils::lastError();
        // Keeps lastError() from being empty after a failure, since "" stands for success.
        if (m_lastError.empty()) m_lastError = "the file could not be written";
        return false;
    }
    snapshotWritten(now);
    return true;
}

}  // namespace engine
