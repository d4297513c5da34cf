/*
 * Turns the manifest into finished pictures held in memory. draw() gathers the drawers, paints
 * each picture entry on its own surface, then checks the reverse way for art nobody asked for, so
 * a misspelt name fails on one side or the other. get() lends out surfaces the object still owns.
 */
#include "tools/assetgen/Pictures.h"

#include "tools/assetgen/ArtRegistry.h"

namespace assetgen {

bool isPicture(const assets::AssetEntry& e) {
    return e.kind == assets::AssetKind::Frame || e.kind == assets::AssetKind::ImageFile ||
           e.kind == assets::AssetKind::Icon;
}

bool Pictures::draw(std::string& error) {
    ArtRegistry art;
    addCardArt(art);
    addFaceArt(art);
    addMenuArt(art);
    addTableArt(art);
    for (const auto& e : assets::manifest()) {
        if (!isPicture(e)) continue;
        const Drawer* d = art.find(e.name);
        if (!d) {
            error = "no art for " + e.name;
            return false;
        }
        Surface s = newSurface(e.width, e.height);
        {
            // The inner scope ends the context before the surface is flushed and stored.
            Ctx cr(s.get());
            (*d)(cr, e.width, e.height);
            if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
                error = "drawing " + e.name + " failed: " + cairo_status_to_string(cairo_status(cr));
                return false;
            }
        }
        cairo_surface_flush(s.get());
        // Pictures stored before a later failure stay in the map.
        byName_.emplace(e.name, std::move(s));
    }
    for (const auto& [name, drawer] : art.all()) {
        if (!assets::findAsset(name)) {
            error = "art for " + name + " has no manifest entry";
            return false;
        }
    }
    return true;
}
cairo_surface_t* Pictures::get(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

}  // namespace assetgen
