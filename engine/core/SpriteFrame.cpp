/*
 * Turns XML sprite sheets into named SpriteFrame objects held by one process-wide cache.
 * addSpriteFramesWithFile() finds and reads the file, then passes its bytes and directory to
 * addSpriteFramesWithData(). That method works in two passes: it first parses each entry into a
 * ParsedFrame and checks it against its loaded texture, and only then writes to m_frames. A sheet
 * refused at some point in the first pass therefore leaves the cached frames as they were.
 */
#include "engine/core/SpriteFrame.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/core/FileUtils.h"

namespace engine {
namespace {

// 8 MiB. The limit holds for sheets from memory as well as from files, and keeps the size within
// the uint32_t that plist_from_xml takes.
constexpr size_t kMaxSheetBytes = 8u << 20;
// Bounds the magnitude of each parsed number, so offsets may run from -16384 to 16384.
constexpr float kMaxExtent = 16384;

// Freeing the root frees the whole tree; nodes fetched from its dictionaries are borrowed and must
// not be freed on their own.
struct PlistDeleter {
    void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistDeleter>;

// A string holding a NUL byte is refused like any malformed value: no name or
// rectangle of ours has one, and libplist's own getter asserts on it.
std::string stringValue(plist_t node) {
    // An absent key gives the same empty string as a malformed value. The callers refuse both,
    // since "" holds no numbers and is no file name.
    if (!node || plist_get_node_type(node) != PLIST_STRING) return {};
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text || std::memchr(text, '\0', static_cast<size_t>(length))) return {};
    return std::string(text, static_cast<size_t>(length));
}

// "{{x,y},{w,h}}", "{x,y}": the numbers in order, nothing else but braces,
// commas and blanks around them.
bool parseNumbers(const std::string& text, size_t count, std::vector<float>& out) {
    // Lets a caller reuse one vector for several values, as parseFrame() does.
    out.clear();
    const char* p = text.c_str();
    while (*p) {
        // Separators are skipped wherever they stand: "{{2,4},{30,20}}" gives 2, 4, 30, 20, and
        // the nesting is not looked at.
        if (*p == '{' || *p == '}' || *p == ',' || *p == ' ') {
            ++p;
            continue;
        }
        char* end = nullptr;
        float v = std::strtof(p, &end);
        // end == p means that no number starts here. strtof also accepts "inf" and "nan", and
        // returns infinity on overflow, so the finite check is needed beside the range.
        if (end == p || !std::isfinite(v) || std::fabs(v) > kMaxExtent) return false;
        out.push_back(v);
        p = end;
    }
    return out.size() == count;
}

// The return value says whether the entry is acceptable, `out` what it says. An absent entry is
// acceptable and means false; one of another type is refused.
bool boolValue(plist_t node, bool& out) {
    if (!node) {
        out = false;
        return true;
    }
    if (plist_get_node_type(node) != PLIST_BOOLEAN) return false;
    uint8_t b = 0;
    plist_get_bool_val(node, &b);
    out = b != 0;
    return true;
}

// The name is appended to the sheet's directory, so separators and the dot names are refused to
// keep the texture beside the sheet.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name != "..";
}

// Holds one entry between the two passes, before a SpriteFrame is made of it.
struct ParsedFrame {
    std::string name;
    std::string texture;  // empty: the sheet's own
    Rect rect;
    bool rotated = false;
    Vec2 offset;
    Size sourceSize;
};

// Only "frame" is required. The other entries may be absent, but one that is present and malformed
// refuses the frame, and with it the sheet. On false, `f` may be partly filled and must be
// dropped.
bool parseFrame(const char* key, plist_t dict, ParsedFrame& f) {
    if (plist_get_node_type(dict) != PLIST_DICT) return false;
    std::vector<float> n;
    f.name = key;
    if (f.name.empty() || !parseNumbers(stringValue(plist_dict_get_item(dict, "frame")), 4, n)) return false;
    // The right and bottom edges cannot be checked until the texture's size is known;
    // addSpriteFramesWithData() does that.
    if (n[2] <= 0 || n[3] <= 0 || n[0] < 0 || n[1] < 0) return false;
    f.rect = Rect(n[0], n[1], n[2], n[3]);
    if (!boolValue(plist_dict_get_item(dict, "rotated"), f.rotated)) return false;
    if (plist_t t = plist_dict_get_item(dict, "textureFileName")) {
        f.texture = stringValue(t);
        if (!isPlainFileName(f.texture)) return false;
    }
    if (plist_t o = plist_dict_get_item(dict, "offset")) {
        if (!parseNumbers(stringValue(o), 2, n)) return false;
        f.offset = {n[0], n[1]};
    }
    f.sourceSize = f.rotated ? Size(f.rect.size.height, f.rect.size.width) : f.rect.size;
    if (plist_t s = plist_dict_get_item(dict, "sourceSize")) {
        if (!parseNumbers(stringValue(s), 2, n) || n[0] <= 0 || n[1] <= 0) return false;
        f.sourceSize = {n[0], n[1]};
    }
    return true;
}

}  // namespace

// The frame is autoreleased, so a caller that wants to keep it must hold a reference, as m_frames
// does.
SpriteFrame* SpriteFrame::create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize) {
    auto* f = new SpriteFrame();
    f->m_texture = texture;
    f->m_rect = rect;
    f->m_rotated = rotated;
    f->m_offset = offset;
    f->m_originalSize = originalSize;
    f->autorelease();
    return f;
}

SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* s_cache = new SpriteFrameCache();
    return s_cache;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(plistName);
    std::string data;
    if (path.empty() || !FileUtils::getInstance()->getDataFromFile(path, data, kMaxSheetBytes)) {
        reportMissingResource("sprite sheet", plistName);
        return false;
    }
    // "res/ui/a.plist" has its last slash at 6, so 7 characters, "res/ui/", are kept. Without a
    // slash, npos + 1 wraps to 0 and the directory is empty.
    std::string dir = path.substr(0, path.find_last_of('/') + 1);
    if (!addSpriteFramesWithData(data, dir)) {
        reportMissingResource("sprite sheet", plistName);
        return false;
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithData(const std::string& data, const std::string& directory) {
    if (data.empty() || data.size() > kMaxSheetBytes) return false;
    plist_t raw = nullptr;
    plist_from_xml(data.data(), static_cast<uint32_t>(data.size()), &raw);
    // Takes ownership at once, so that each return below frees the tree.
    PlistPtr root(raw);
    if (!raw || plist_get_node_type(raw) != PLIST_DICT) return false;
    plist_t frames = plist_dict_get_item(raw, "frames");
    plist_t meta = plist_dict_get_item(raw, "metadata");
    if (!frames || plist_get_node_type(frames) != PLIST_DICT || !meta || plist_get_node_type(meta) != PLIST_DICT)
        return false;
    std::string textureName = stringValue(plist_dict_get_item(meta, "textureFileName"));
    // The sheet's own texture name is required even when all the frames name theirs.
    if (!isPlainFileName(textureName)) return false;

    std::vector<ParsedFrame> parsed;
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(frames, &it);
    bool ok = it != nullptr;
    while (ok) {
        char* key = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(frames, it, &key, &value);
        if (!key) break;
        ParsedFrame f;
        ok = value && parseFrame(key, value, f);
        // libplist allocates the key for the caller; parseFrame() has already copied it into
        // f.name.
        std::free(key);
        if (ok) parsed.push_back(f);
    }
    std::free(it);
    if (!ok) return false;

    // A sheet may be cut into several textures (the web's are, so that a few
    // frames drawn do not decode a whole sheet): a frame then names its own.
    std::map<std::string, Texture2D*> textures;
    for (auto& f : parsed) {
        if (f.texture.empty()) f.texture = textureName;
        // A new map slot starts as null, which marks a texture not asked for yet. Frames that
        // share a texture thus look it up once.
        Texture2D*& texture = textures[f.texture];
        if (!texture) texture = TextureCache::getInstance()->addImage(directory + f.texture);
        if (!texture) return false;
        Size ts = texture->getContentSize();
        // A rotated frame lies on its side in the texture: a rectangle of 30 by 20 covers 20
        // across and 30 down. Touching the texture's edge is allowed.
        float w = f.rotated ? f.rect.size.height : f.rect.size.width;
        float h = f.rotated ? f.rect.size.width : f.rect.size.height;
        if (f.rect.origin.x + w > ts.width || f.rect.origin.y + h > ts.height) return false;
    }
    // Nothing can be refused from here on. A name already cached, from this or an earlier sheet,
    // gets the new frame.
    for (const auto& f : parsed)
        m_frames[f.name] = SpriteFrame::create(textures[f.texture], f.rect, f.rotated, f.offset, f.sourceSize);
    return true;
}

// The pointer is borrowed from the cache; hold a reference to keep the frame past removeAll() or a
// replacement.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

// The names come out sorted, since m_frames is an ordered map.
std::vector<std::string> SpriteFrameCache::frameNames() const {
    std::vector<std::string> out;
    for (const auto& [name, _] : m_frames) out.push_back(name);
    return out;
}

}  // namespace engine
