#pragma once

#include <functional>
#include <map>
#include <string>

#include "tools/assetgen/Canvas.h"

// Maps each picture name of the manifest to the code that draws it. A drawer gets
// a fresh transparent surface of the manifest's size and paints the whole picture.
namespace assetgen {

using Drawer = std::function<void(cairo_t* cr, int width, int height)>;

class ArtRegistry {
public:
    void add(const std::string& name, Drawer drawer) { drawers_[name] = std::move(drawer); }
    const Drawer* find(const std::string& name) const {
        auto it = drawers_.find(name);
        return it == drawers_.end() ? nullptr : &it->second;
    }
    const std::map<std::string, Drawer>& all() const { return drawers_; }

private:
    std::map<std::string, Drawer> drawers_;
};

void addCardArt(ArtRegistry& art);
void addFaceArt(ArtRegistry& art);
void addMenuArt(ArtRegistry& art);
void addTableArt(ArtRegistry& art);  // backgrounds, their choice buttons, app icons

// The whole face background of a card, shared by the card frame and the app icon.
void drawCardFace(cairo_t* cr, double x, double y, double w, double h);
void drawCardBack(cairo_t* cr, double x, double y, double w, double h);
// A rank label as on the card corner: `text` in the suit colour, centred in the box.
void drawRankText(cairo_t* cr, const std::string& text, Rgba colour, double cx, double capTop, double capHeight,
                  double maxWidth);

}  // namespace assetgen
