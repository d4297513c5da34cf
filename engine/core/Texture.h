#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/RenderBackend.h"
#include "engine/core/Types.h"

namespace engine {

// An image the backend has loaded; sizes in pixels (= design units).
class Texture2D : public Ref {
public:
    const std::string& getPath() const { return m_path; }
    uintptr_t getHandle() const { return m_info.handle; }
    int getPixelsWide() const { return m_info.width; }
    int getPixelsHigh() const { return m_info.height; }
    Size getContentSize() const { return Size(static_cast<float>(m_info.width), static_cast<float>(m_info.height)); }
    ~Texture2D() override;

private:
    friend class TextureCache;
    Texture2D(std::string path, TextureInfo info) : m_path(std::move(path)), m_info(info) {}
    std::string m_path;
    TextureInfo m_info;
};

class TextureCache {
public:
    static TextureCache* getInstance();
    // Resolves the name through the search paths; nullptr (reported once)
    // when the file is missing or cannot be read as an image.
    Texture2D* addImage(const std::string& name);
    // Forgets the image of that name, so the next addImage reads its file
    // again (a file replaced under the same name); sprites keep what they hold.
    void removeTextureForKey(const std::string& name);
    void removeAllTextures();
    size_t count() const { return m_textures.size(); }

private:
    std::map<std::string, RefPtr<Texture2D>> m_textures;
};

// The key for encrypted compressed textures. Our images are plain PNG, so
// nothing reads it back but tests; it exists because the platform asks for it.
void setTextureDecryptionKey(const std::array<uint32_t, 4>& key);
std::array<uint32_t, 4> getTextureDecryptionKey();

// Reports a missing resource on stderr the first time it is asked for.
void reportMissingResource(const std::string& kind, const std::string& name);

}  // namespace engine
