#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/Canvas.h"

// Packs frames into one texture and writes the sprite-sheet property list the
// engine's frame cache reads: no rotation, no trimming, a transparent border
// around every frame so scaled drawing never samples a neighbour.
namespace assetgen {

inline constexpr int kFramePadding = 2;

struct AtlasFrame {
    std::string name;
    cairo_surface_t* image = nullptr;  // not owned
    int x = 0, y = 0;                  // placed by packAtlas
    int width = 0, height = 0;
};

struct Atlas {
    std::vector<AtlasFrame> frames;  // in the order given to packAtlas
    int width = 0, height = 0;
};

// Places the frames (shelves of falling height, ties kept in the given order) at
// the texture width that wastes least. The same input gives the same layout.
Atlas packAtlas(std::vector<AtlasFrame> frames);

// The texture of a packed atlas.
Surface renderAtlas(const Atlas& atlas);

// Where one frame lies when the atlas is cut into several textures: the
// texture's file and the atlas row it starts at.
struct AtlasPiece {
    std::string texture;
    int top = 0;
};

// The XML property list of a packed atlas whose texture file is `textureName`;
// with `pieces` (one per frame, in order), each frame names its own texture
// and its rectangle is in that texture.
std::string atlasPlist(const Atlas& atlas, const std::string& textureName, const std::vector<AtlasPiece>& pieces = {});

}  // namespace assetgen
