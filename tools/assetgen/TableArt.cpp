/*
 * Draws the table backgrounds, small swatches of the same cloths and the app icon, and registers a
 * drawing function for each file name. Backgrounds and swatches share feltTile(), which paints a
 * gradient on its own image surface and then lets addClothTexture() alter the pixels, so a swatch
 * has the same colours as its table. The icon uses a plain gradient and stacks three cards on it.
 * Fixed seeds make the cloth repeatable.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "tools/assetgen/ArtRegistry.h"
#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/SuitShapes.h"

namespace assetgen {
namespace {

struct Felt {
    Rgba centre, edge;
    std::uint32_t seed;
};

// Calm tables: light enough in the middle for dark card backs to stand out, dark
// at the rim so the eye stays on the cards.
const Felt kGreen{hex(0x2E8753), hex(0x0E3F25), 0x6e11};
const Felt kBlue{hex(0x2C679E), hex(0x0D2A4C), 0xb10e};
const Felt kBrown{hex(0xAE6D3E), hex(0x532A13), 0x0a4e};

// Smooth value noise on a coarse grid, for the cloudy unevenness of cloth.
class Mottle {
public:
    // The 3 spare grid points cover the right and lower neighbours that at() reads: width 1000
    // with cell 90 gives 11 + 3 = 14 columns, and x = 999 reads columns 11 and 12. gw_ and gh_
    // must stay declared before grid_, whose size depends on them.
    Mottle(int w, int h, double cell, std::uint32_t seed)
        : cell_(cell), gw_(int(w / cell) + 3), gh_(int(h / cell) + 3), grid_(size_t(gw_) * gh_) {
        std::mt19937 gen(seed);
        for (auto& v : grid_) v = (gen() >> 8) * (2.0 / 16777216.0) - 1.0;
    }
    double at(double x, double y) const {
        const double gx = x / cell_, gy = y / cell_;
        const int ix = int(gx), iy = int(gy);
        // Smoothstep flattens the slope at each grid point, so no creases show along the cell
        // borders; 0.25 becomes 0.156.
        auto s = [](double t) { return t * t * (3 - 2 * t); };
        const double fx = s(gx - ix), fy = s(gy - iy);
        auto g = [&](int a, int b) { return grid_[size_t(b) * gw_ + a]; };
        const double top = g(ix, iy) + (g(ix + 1, iy) - g(ix, iy)) * fx;
        const double bot = g(ix, iy + 1) + (g(ix + 1, iy + 1) - g(ix, iy + 1)) * fx;
        return top + (bot - top) * fy;
    }

private:
    double cell_;
    int gw_, gh_;
    std::vector<double> grid_;
};

// Grain and mottling added straight to the pixels, from a fixed seed.
void addClothTexture(cairo_surface_t* s, std::uint32_t seed, double grain, double mottle, double scale) {
    // Cairo must finish pending drawing before the pixels are touched directly, and be told
    // afterwards with cairo_surface_mark_dirty().
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    Mottle coarse(w, h, 90 * scale, seed), fine(w, h, 14 * scale, seed ^ 0x5a5a);
    std::mt19937 gen(seed * 2654435761u);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            const std::uint32_t p = row[x];
            const int a = int(p >> 24);
            if (a == 0) continue;
            // One noise value, at most about 8 levels either way with the 3.0 and 5.0 from
            // feltTile(), goes to all three channels, so brightness varies and hue barely does.
            const double n = grain * ((gen() >> 8) * (2.0 / 16777216.0) - 1.0) +
                             mottle * (0.7 * coarse.at(x, y) + 0.3 * fine.at(x, y));
            auto ch = [&](int shift) {
                // Colours are premultiplied, so the noise shrinks with alpha and no channel may
                // exceed it: at alpha 128 a noise of 4 adds 2.
                const int v = int((p >> shift) & 0xff) + int(std::lround(n * a / 255.0));
                return std::uint32_t(std::clamp(v, 0, a)) << shift;
            };
            row[x] = (std::uint32_t(a) << 24) | ch(16) | ch(8) | ch(0);
        }
    }
    cairo_surface_mark_dirty(s);
}

// A textured piece of cloth of that size; `scale` shrinks the weave for small swatches.
Surface feltTile(int w, int h, const Felt& f, double scale, bool vignette) {
    Surface s = newSurface(w, h);
    Ctx cr(s.get());
    cairo_rectangle(cr, 0, 0, w, h);
    setRadialGradient(cr, w / 2.0, h * 0.42, std::hypot(w, h) * 0.62, f.centre, f.edge);
    cairo_fill(cr);
    if (vignette) {
        // A second, wide vignette keeps the corners quiet on tall screens.
        cairo_rectangle(cr, 0, 0, w, h);
        setRadialGradient(cr, w / 2.0, h * 0.45, h * 0.75, hex(0x000000, 0.0), hex(0x000000, 0.22));
        cairo_fill(cr);
    }
    // Texture comes last so that the vignette does not dim the grain.
    addClothTexture(s.get(), f.seed, 3.0, 5.0, scale);
    return s;
}

void drawBackground(cairo_t* cr, int w, int h, const Felt& f) {
    Surface tile = feltTile(w, h, f, 1.0, true);
    cairo_set_source_surface(cr, tile.get(), 0, 0);
    cairo_paint(cr);
}

void drawChoice(cairo_t* cr, int w, int h, const Felt& f) {
    const double m = 10, s = w - 2 * m, r = 28;
    roundedRect(cr, m, m + 2, s, h - 2 * m, r);
    softShadow(cr, 0, 3, 4, 0.3);
    cairo_new_path(cr);
    Surface tile = feltTile(int(s), int(h - 2 * m), f, 0.3, false);
    // Filling a rounded path with the tile as source, offset by m to line up, cuts the corners
    // that a plain paint would leave square.
    roundedRect(cr, m, m, s, h - 2 * m, r);
    cairo_set_source_surface(cr, tile.get(), m, m);
    cairo_fill(cr);
    // Two small cards say "table" without words.
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0 + 4);
    for (int k = 0; k < 2; ++k) {
        cairo_save(cr);
        cairo_rotate(cr, k == 0 ? -0.22 : 0.16);
        cairo_translate(cr, k == 0 ? -14 : 14, 0);
        roundedRect(cr, -24, -34, 48, 68, 7);
        fillStroke(cr, hex(0xFFFFFF, 0.16), hex(0xFFFFFF, 0.55), 2.5);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    // Inset by half the 4-wide stroke, so the outer edge of the border meets the edge of the
    // cloth.
    roundedRect(cr, m + 2, m + 2, s - 4, h - 2 * m - 4, r - 2);
    strokeWith(cr, hex(0xFFFFFF), 4);
}

// Draws in full card units from (0, 0), so the caller has to set scale and position first; suit
// has no effect when face is false.
void drawIconCard(cairo_t* cr, int suit, bool face) {
    const double w = assets::kCardWidth, h = assets::kCardHeight;
    roundedRect(cr, 0, 4, w, h, 14);
    softShadow(cr, 0, 0, 6, 0.35);
    cairo_new_path(cr);
    if (!face) {
        drawCardBack(cr, 0, 0, w, h);
        return;
    }
    drawCardFace(cr, 0, 0, w, h);
    drawRankText(cr, "A", suitColour(suit), 38, 14, 54, 56);
    drawSuit(cr, suit, 124, 40, 40);
    drawSuit(cr, suit, w / 2, 150, 92);
}

void drawAppIcon(cairo_t* cr, int size) {
    const double s = size;
    cairo_save(cr);
    roundedRect(cr, s * 0.02, s * 0.02, s * 0.96, s * 0.96, s * 0.2);
    // Keeps the path for the fill, while the clip holds the fanned cards inside the rounded tile.
    cairo_clip_preserve(cr);
    setRadialGradient(cr, s * 0.5, s * 0.35, s * 0.8, hex(0x37A065), hex(0x0F4A2A));
    cairo_fill(cr);
    // A fan of three cards turning about a point below the tile's centre.
    const double scale = s * 0.52 / assets::kCardHeight;
    const double angles[] = {-0.42, -0.02, 0.38};
    // -1 marks the face-down card; later entries are painted over earlier ones.
    const int suits[] = {-1, kSpade, kHeart};
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, s * 0.5, s * 0.86);
        cairo_rotate(cr, angles[i]);
        cairo_scale(cr, scale, scale);
        // Puts the middle of the card's lower edge 0.08 card heights above the pivot, so turning
        // spreads the cards like a hand-held fan. At size 256 a card is 133 pixels high.
        cairo_translate(cr, -assets::kCardWidth / 2.0, -assets::kCardHeight * 1.08);
        drawIconCard(cr, suits[i] < 0 ? 0 : suits[i], suits[i] >= 0);
        cairo_restore(cr);
    }
    cairo_restore(cr);
    roundedRect(cr, s * 0.02 + 0.5, s * 0.02 + 0.5, s * 0.96 - 1, s * 0.96 - 1, s * 0.2);
    strokeWith(cr, hex(0xFFFFFF, 0.18), std::max(1.0, s / 128));
}

}  // namespace

void addTableArt(ArtRegistry& art) {
    art.add("background_1.png", [](cairo_t* cr, int w, int h) { drawBackground(cr, w, h, kGreen); });
    art.add("background_2.png", [](cairo_t* cr, int w, int h) { drawBackground(cr, w, h, kBlue); });
    art.add("background_3.png", [](cairo_t* cr, int w, int h) { drawBackground(cr, w, h, kBrown); });
    art.add("green.png", [](cairo_t* cr, int w, int h) { drawChoice(cr, w, h, kGreen); });
    art.add("public/icon_bg2.png", [](cairo_t* cr, int w, int h) { drawChoice(cr, w, h, kBlue); });
    art.add("orange.png", [](cairo_t* cr, int w, int h) { drawChoice(cr, w, h, kBrown); });
    // Just the file name uses size; the lambda captures nothing and draws to the width it is
    // handed.
    for (int size : {48, 64, 128, 256, 512})
        art.add("icons/quillmoor-desk-" + std::to_string(size) + ".png",
                [](cairo_t* cr, int w, int) { drawAppIcon(cr, w); });
}

}  // namespace assetgen
