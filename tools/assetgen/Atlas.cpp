/*
 * Packs named pictures into one texture and describes the result as a property list. packAtlas
 * tries a range of widths, keeps the best layout and writes each frame's position into the frame;
 * renderAtlas and atlasPlist read those positions, so packing comes first. Frames stay in the
 * caller's order throughout, which lets other lists refer to them by index.
 */
#include "tools/assetgen/Atlas.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace assetgen {
namespace {

struct Layout {
    std::vector<std::pair<int, int>> origins;  // per frame, in input order
    int width = 0, height = 0;
};

// Fills rows from left to right and opens a new one when the next padded frame would pass the
// edge. Width must be at least that of the widest padded frame, or it would stick out.
Layout shelfPack(const std::vector<AtlasFrame>& frames, const std::vector<size_t>& order, int width) {
    Layout l;
    l.width = width;
    l.origins.resize(frames.size());
    int x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const int cw = frames[i].width + 2 * kFramePadding;
        const int ch = frames[i].height + 2 * kFramePadding;
        if (x + cw > width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // The origin is that of the picture itself, inside its padding, so neighbours stand two
        // paddings apart.
        l.origins[i] = {x + kFramePadding, y + kFramePadding};
        x += cw;
        shelf = std::max(shelf, ch);
    }
    // A height in steps of four keeps block-compressed uploads possible.
    l.height = (y + shelf + 3) / 4 * 4;
    return l;
}

// Formatted with snprintf: GCC 12 warns falsely (-Wrestrict) on literal + to_string chains.
std::string rect(int x, int y, int w, int h) {
    // Four ints of up to 11 characters, 9 of punctuation and the terminator come to 54, so nothing
    // is cut off.
    char buf[96];
    std::snprintf(buf, sizeof buf, "{{%d,%d},{%d,%d}}", x, y, w, h);
    return buf;
}

std::string size(int w, int h) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "{%d,%d}", w, h);
    return buf;
}

}  // namespace

Atlas packAtlas(std::vector<AtlasFrame> frames) {
    std::vector<size_t> order(frames.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Tallest first, so that frames of like height share a shelf and waste little. Indices are
    // sorted, not frames, and equal heights keep their input order, so the same input packs the
    // same way.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return frames[a].height > frames[b].height; });

    int widest = 0;
    long area = 0;
    for (const auto& f : frames) {
        widest = std::max(widest, f.width + 2 * kFramePadding);
        area += long(f.width + 2 * kFramePadding) * (f.height + 2 * kFramePadding);
    }
    Layout best;
    long bestArea = -1;
    // Starts at a width that holds the widest frame, rounded up to a multiple of four; steps of 32
    // keep it one.
    for (int w = (widest + 3) / 4 * 4; w <= std::max(widest, 4096); w += 32) {
        Layout l = shelfPack(frames, order, w);
        const long a = long(l.width) * l.height;
        // Prefer squarer textures when the area is close: they suit GPU limits better.
        const long score = a + long(std::abs(l.width - l.height)) * 16;
        // Despite its name, bestArea holds the score. 1024 x 1024 scores 1048576; 2048 x 500 has
        // less area, 1024000, but its penalty of 1548 * 16 brings it to 1048768, so the square
        // wins. On a tie the narrower one stays.
        if (bestArea < 0 || score < bestArea) {
            best = l;
            bestArea = score;
        }
        // Stops once the width passes twice the side of a square with the frames' total area.
        // Tested after the layout, so at least one has been tried.
        if (long(w) * w > area * 4) break;
    }

    Atlas atlas;
    atlas.width = best.width;
    atlas.height = best.height;
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].x = best.origins[i].first;
        frames[i].y = best.origins[i].second;
    }
    atlas.frames = std::move(frames);
    return atlas;
}

Surface renderAtlas(const Atlas& atlas) {
    Surface tex = newSurface(atlas.width, atlas.height);
    Ctx cr(tex.get());
    // Copies pixels with their alpha instead of blending them; the rectangle below keeps the paint
    // out of the padding.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (const auto& f : atlas.frames) {
        cairo_set_source_surface(cr, f.image, f.x, f.y);
        cairo_rectangle(cr, f.x, f.y, f.width, f.height);
        cairo_fill(cr);
    }
    return tex;
}

std::string atlasPlist(const Atlas& atlas, const std::string& textureName, const std::vector<AtlasPiece>& pieces) {
    plist_t root = plist_new_dict();
    plist_t frames = plist_new_dict();
    for (size_t i = 0; i < atlas.frames.size(); ++i) {
        const AtlasFrame& f = atlas.frames[i];
        // Pieces run parallel to the frames. With a piece starting at row 2048, a frame at y 2100
        // is written as 52; a frame without a piece keeps its place in the whole texture.
        const int top = i < pieces.size() ? pieces[i].top : 0;
        plist_t d = plist_new_dict();
        plist_dict_set_item(d, "frame", plist_new_string(rect(f.x, f.y - top, f.width, f.height).c_str()));
        if (i < pieces.size()) plist_dict_set_item(d, "textureFileName", plist_new_string(pieces[i].texture.c_str()));
        plist_dict_set_item(d, "offset", plist_new_string("{0,0}"));
        plist_dict_set_item(d, "rotated", plist_new_bool(0));
        plist_dict_set_item(d, "sourceColorRect", plist_new_string(rect(0, 0, f.width, f.height).c_str()));
        plist_dict_set_item(d, "sourceSize", plist_new_string(size(f.width, f.height).c_str()));
        plist_dict_set_item(frames, f.name.c_str(), d);
    }
    // The dictionary takes over what is put into it, so freeing the root at the end frees the
    // whole tree.
    plist_dict_set_item(root, "frames", frames);
    plist_t meta = plist_new_dict();
    plist_dict_set_item(meta, "format", plist_new_uint(2));
    plist_dict_set_item(meta, "textureFileName", plist_new_string(textureName.c_str()));
    plist_dict_set_item(meta, "size", plist_new_string(size(atlas.width, atlas.height).c_str()));
    plist_dict_set_item(root, "metadata", meta);

    char* xml = nullptr;
    uint32_t len = 0;
    plist_to_xml(root, &xml, &len);
    // Copied by length before the buffer is freed; if no XML was produced, the result is empty.
    std::string out(xml ? xml : "", len);
    plist_to_xml_free(xml);
    plist_free(root);
    return out;
}

}  // namespace assetgen
