#pragma once

#include <map>
#include <string>

#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/Canvas.h"

namespace assetgen {

bool isPicture(const assets::AssetEntry& e);

// FreeType is process-wide; this keeps the fonts open exactly as long as one run needs them.
class FontSession {
public:
    FontSession(const std::string& dir, std::string& error) : ok_(openFonts(dir, error)) {}
    ~FontSession() { closeFonts(); }
    FontSession(const FontSession&) = delete;
    FontSession& operator=(const FontSession&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

// Every picture of the manifest, drawn once, each on a surface of its manifest size.
class Pictures {
public:
    // False, with the reason, when a manifest picture has no art, art has no
    // manifest entry, or drawing fails.
    bool draw(std::string& error);
    cairo_surface_t* get(const std::string& name) const;

private:
    std::map<std::string, Surface> byName_;
};

}  // namespace assetgen
