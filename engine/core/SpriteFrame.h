#pragma once

#include <map>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Texture.h"

namespace engine {

// A named rectangle of a texture atlas.
class SpriteFrame : public Ref {
public:
    static SpriteFrame* create(Texture2D* texture, const Rect& rect, bool rotated, Vec2 offset, Size originalSize);
    Texture2D* getTexture() const { return m_texture.get(); }
    const Rect& getRect() const { return m_rect; }
    bool isRotated() const { return m_rotated; }
    Vec2 getOffset() const { return m_offset; }
    Size getOriginalSize() const { return m_originalSize; }

private:
    SpriteFrame() = default;
    RefPtr<Texture2D> m_texture;
    Rect m_rect;
    bool m_rotated = false;
    Vec2 m_offset;
    Size m_originalSize;
};

// Frames from sprite-sheet property lists: a "frames" dictionary of named
// rectangles and a "metadata" dictionary naming the texture beside the file.
class SpriteFrameCache {
public:
    static SpriteFrameCache* getInstance();
    // Refused as a whole (false, nothing added) when the file is missing,
    // malformed, or names rectangles outside its texture.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Parses a sheet held in memory; `directory` is where its texture lies.
    bool addSpriteFramesWithData(const std::string& data, const std::string& directory);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    bool hasFrame(const std::string& name) const { return m_frames.count(name) != 0; }
    size_t count() const { return m_frames.size(); }
    void removeAll() { m_frames.clear(); }
    std::vector<std::string> frameNames() const;

private:
    std::map<std::string, RefPtr<SpriteFrame>> m_frames;
};

}  // namespace engine
