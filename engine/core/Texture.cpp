/*
 * Loads images through the render backend and shares one texture per resolved path, so two names
 * that lead to the same file give the same object. The cache holds one reference to each texture,
 * and the backend's handle is released when the last reference goes. The file also keeps the
 * process-wide texture key and the missing-resource report that the loaders share.
 */
#include "engine/core/Texture.h"

#include <cstdio>
#include <set>

#include "engine/core/FileUtils.h"

namespace engine {

Texture2D::~Texture2D() {
    if (m_info.handle)
        if (RenderBackend* r = renderBackend()) r->releaseTexture(m_info.handle);
}

TextureCache* TextureCache::getInstance() {
    static TextureCache* s_cache = new TextureCache();
    return s_cache;
}

Texture2D* TextureCache::addImage(const std::string& name) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        reportMissingResource("image", name);
        return nullptr;
    }
    if (auto it = m_textures.find(path); it != m_textures.end()) return it->second.get();
    RenderBackend* r = renderBackend();
    TextureInfo info;
    // A failure is not cached, so the next call tries the load again.
    if (!r || !r->loadTexture(path, info) || info.width <= 0 || info.height <= 0) {
        reportMissingResource("image", name);
        return nullptr;
    }
    auto* t = new Texture2D(path, info);
    m_textures[path] = t;
    // Drops the reference from `new`; without this the texture would outlive its removal from the
    // cache.
    t->release();  // the cache's RefPtr holds it
    return t;
}

void TextureCache::removeTextureForKey(const std::string& name) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    // Holders of the texture keep it; a later addImage() loads a new one.
    if (!path.empty()) m_textures.erase(path);
}

void TextureCache::removeAllTextures() {
    m_textures.clear();
}

namespace {
std::array<uint32_t, 4> g_textureKey{};
}

void setTextureDecryptionKey(const std::array<uint32_t, 4>& key) {
    g_textureKey = key;
}
std::array<uint32_t, 4> getTextureDecryptionKey() {
    return g_textureKey;
}

void reportMissingResource(const std::string& kind, const std::string& name) {
    static std::set<std::string> reported;
    // insert() reports true only for a new kind and name pair, so repeats stay quiet.
    if (reported.insert(kind + ":" + name).second)
        std::fprintf(stderr, "engine: missing or unreadable %s \"%s\"\n", kind.c_str(), name.c_str());
}

}  // namespace engine
