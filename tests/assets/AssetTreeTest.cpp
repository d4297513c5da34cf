/*
 * Checks a generated asset tree on disk against the asset manifest, which is the single source of
 * expected names, kinds and sizes. Sprite sheets go through readSheet, which turns a plist and the
 * PNG it names into one Sheet value; the tests then compare its fields, geometry and pixels. A
 * field that cannot be read is left at a default or placeholder instead of stopping the read, so
 * the failing expectation points at that field. Stand-alone images, sounds and fonts are opened
 * directly by manifest name. The tests share no state and may run in any order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tests/assets/AssetTestSupport.h"
#include "tools/assetgen/AssetManifest.h"

using namespace assettest;
using assets::AssetKind;

namespace {

// The size and offset fields stay as raw text because the tests compare them with exact strings.
// Rotation starts as true, the value the tests reject, so a missing or non-boolean "rotated" entry
// fails just as a rotated frame does.
struct SheetFrame {
    Rect rect;
    std::string sourceSize, sourceColorRect, offset;
    bool rotated = true;
};

// Format 0 and a null texture are the values left when a read fails part way; neither passes the
// checks made on them.
struct Sheet {
    std::map<std::string, SheetFrame> frames;
    std::string textureName, sizeText;
    uint64_t format = 0;
    Image texture;
};

// Reads a generated sheet the way the engine's frame cache does, collecting
// every field so a test can say which one is wrong.
Sheet readSheet(const std::string& plistName) {
    Sheet sheet;
    Plist root = loadPlist(pathOf(plistName));
    // An unreadable plist gives back an empty sheet. Callers must assert on frames or texture
    // before looping, since loops over nothing would pass.
    if (!root) return sheet;
    plist_t frames = plist_dict_get_item(root.get(), "frames");
    if (frames && plist_get_node_type(frames) == PLIST_DICT) {
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(frames, &it);
        // The iteration ends when the library hands back a null key. Each key is a fresh
        // allocation that this loop must free, while the value still belongs to the dictionary and
        // must not be freed.
        for (;;) {
            char* key = nullptr;
            plist_t val = nullptr;
            plist_dict_next_item(frames, it, &key, &val);
            if (!key) break;
            SheetFrame f;
            // Text that does not parse becomes an empty rectangle at -1,-1. Grown by the 2-pixel
            // border its corner lies at -3,-3, so the inside-the-texture check reports it.
            if (auto r = stringAt(val, "frame")) f.rect = parseRect(*r).value_or(Rect{-1, -1, 0, 0});
            f.sourceSize = stringAt(val, "sourceSize").value_or("");
            f.sourceColorRect = stringAt(val, "sourceColorRect").value_or("");
            f.offset = stringAt(val, "offset").value_or("");
            plist_t rot = plist_dict_get_item(val, "rotated");
            if (rot && plist_get_node_type(rot) == PLIST_BOOLEAN) {
                uint8_t b = 1;
                plist_get_bool_val(rot, &b);
                f.rotated = b != 0;
            }
            // The map makes its own std::string from the key, which is why the C string can be
            // freed on the next line.
            sheet.frames.emplace(key, f);
            std::free(key);
        }
        std::free(it);
    }
    plist_t meta = plist_dict_get_item(root.get(), "metadata");
    sheet.textureName = stringAt(meta, "textureFileName").value_or("");
    sheet.sizeText = stringAt(meta, "size").value_or("");
    plist_t format = meta ? plist_dict_get_item(meta, "format") : nullptr;
    if (format && plist_get_node_type(format) == PLIST_UINT) plist_get_uint_val(format, &sheet.format);
    // The texture is looked up under the name the plist gives, not the manifest's, so a wrong name
    // in the metadata shows up here as a texture that does not load.
    if (!sheet.textureName.empty()) sheet.texture = loadPng(pathOf(sheet.textureName));
    return sheet;
}

// Gives the plist's spelling without spaces: 160 and 224 become "{160,224}". The comparisons are
// on text, so a change of spacing here or in the generator breaks them.
std::string sizeText(int w, int h) {
    return "{" + std::to_string(w) + "," + std::to_string(h) + "}";
}

// The comparisons are strict, so rectangles that only touch do not overlap: one covering x 0 to 9
// and one starting at x 10 give 10 < 10, which is false.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The size grows by twice the margin because the origin moves out by one margin as well:
// {10,10,160,224} grown by 2 is {8,8,164,228}.
Rect grown(const Rect& r, int by) {
    return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

}  // namespace

// Compares in both directions: each manifest frame must be in its sheet, and each frame in the
// sheet must be in the manifest. A failed ASSERT inside the loop ends the whole test, so later
// sheets are not looked at in that run.
TEST(AssetTree, EverySheetHoldsExactlyItsManifestFramesInsideItsTexture) {
    for (const auto& sheetName : assets::sheetNames()) {
        SCOPED_TRACE(sheetName);
        Sheet sheet = readSheet(sheetName);
        ASSERT_FALSE(sheet.frames.empty()) << "no frames parsed";
        EXPECT_EQ(sheet.format, 2u);
        EXPECT_EQ(sheet.textureName, assets::textureNameOfSheet(sheetName));
        ASSERT_TRUE(sheet.texture) << "texture is not a readable PNG";
        const int tw = cairo_image_surface_get_width(sheet.texture.get());
        const int th = cairo_image_surface_get_height(sheet.texture.get());
        // The size written in the plist must agree with the real PNG, since frame rectangles are
        // only meaningful against the actual texture.
        EXPECT_EQ(sheet.sizeText, sizeText(tw, th));

        std::set<std::string> expected;
        for (const auto& e : assets::manifest()) {
            // For a frame entry, "where" holds the name of the sheet it belongs to.
            if (e.kind != AssetKind::Frame || e.where != sheetName) continue;
            expected.insert(e.name);
            auto it = sheet.frames.find(e.name);
            ASSERT_NE(it, sheet.frames.end()) << e.name << " missing";
            const SheetFrame& f = it->second;
            EXPECT_EQ(f.rect.w, e.width) << e.name;
            EXPECT_EQ(f.rect.h, e.height) << e.name;
            EXPECT_EQ(f.sourceSize, sizeText(e.width, e.height)) << e.name;
            // The colour rectangle covers the full source, as in "{{0,0},{160,224}}", and the
            // offset below is zero: frames are stored untrimmed.
            EXPECT_EQ(f.sourceColorRect, "{{0,0}," + sizeText(e.width, e.height) + "}") << e.name;
            EXPECT_EQ(f.offset, "{0,0}") << e.name;
            EXPECT_FALSE(f.rotated) << e.name;
        }
        for (const auto& [name, f] : sheet.frames)
            EXPECT_TRUE(expected.count(name)) << name << " is not in the manifest";

        // Each frame and its transparent border lie inside the texture, apart from the others.
        std::vector<std::pair<std::string, Rect>> cells;
        // Comparing each cell with those already collected tests every pair once. Borders may
        // touch but not be shared, so two frames side by side are at least 4 pixels apart: one
        // ending at x 100 has a cell up to 102, and the next cell starts there with its frame at
        // 104.
        for (const auto& [name, f] : sheet.frames) {
            const Rect cell = grown(f.rect, 2);
            EXPECT_TRUE(cell.x >= 0 && cell.y >= 0 && cell.x + cell.w <= tw && cell.y + cell.h <= th) << name;
            for (const auto& [other, otherCell] : cells)
                EXPECT_FALSE(overlaps(cell, otherCell)) << name << " / " << other;
            cells.emplace_back(name, cell);
        }
    }
}

// Scaled drawing can blend in pixels just outside a frame's rectangle, so the 2-pixel ring around
// it must have alpha 0 throughout; even a faint pixel counts.
TEST(AssetTree, FramesHaveATransparentBorderSoScaledDrawingDoesNotBleed) {
    for (const auto& sheetName : assets::sheetNames()) {
        Sheet sheet = readSheet(sheetName);
        ASSERT_TRUE(sheet.texture) << sheetName;
        const int tw = cairo_image_surface_get_width(sheet.texture.get());
        const int th = cairo_image_surface_get_height(sheet.texture.get());
        for (const auto& [name, f] : sheet.frames) {
            const Rect ring = grown(f.rect, 2);
            int opaque = 0;
            for (int y = ring.y; y < ring.y + ring.h; ++y)
                for (int x = ring.x; x < ring.x + ring.w; ++x) {
                    const bool inside =
                        x >= f.rect.x && x < f.rect.x + f.rect.w && y >= f.rect.y && y < f.rect.y + f.rect.h;
                    // Positions off the texture are skipped so that a misplaced frame does not
                    // lead to a read outside the surface; the placement itself is judged in the
                    // test above.
                    if (!inside && x >= 0 && y >= 0 && x < tw && y < th && alphaAt(sheet.texture.get(), x, y) != 0)
                        ++opaque;
                }
            EXPECT_EQ(opaque, 0) << sheetName << " " << name;
        }
    }
}

TEST(AssetTree, ImageFilesAndIconsArePngsOfTheirManifestSize) {
    int checked = 0;
    for (const auto& e : assets::manifest()) {
        if (e.kind != AssetKind::ImageFile && e.kind != AssetKind::Icon) continue;
        Image img = loadPng(pathOf(e.name));
        ASSERT_TRUE(img) << e.name << " is missing or not a PNG";
        EXPECT_EQ(cairo_image_surface_get_width(img.get()), e.width) << e.name;
        EXPECT_EQ(cairo_image_surface_get_height(img.get()), e.height) << e.name;
        ++checked;
    }
    // Guards against a manifest without such entries, for which the loop would pass without
    // opening one file.
    EXPECT_GT(checked, 0);
}

TEST(AssetTree, EverySoundFontAndLicenceFileExists) {
    for (const auto& e : assets::manifest()) {
        if (e.kind != AssetKind::Sound && e.kind != AssetKind::Font && e.kind != AssetKind::Licence) continue;
        auto bytes = readBytes(pathOf(e.name));
        ASSERT_TRUE(bytes) << e.name;
        // A size over 100 bytes rules out an empty or stub file; it says nothing about the
        // content.
        EXPECT_GT(bytes->size(), 100u) << e.name;
    }
}

// The font ships under the name arial.ttf, so only a byte-for-byte comparison with the Liberation
// file shows what it really is.
TEST(AssetTree, FontIsLiberationSansRegularWithItsLicenceBesideIt) {
    auto shipped = readBytes(pathOf("fonts/arial.ttf"));
    auto original = readBytes(std::string(QD_LIBERATION_DIR) + "/LiberationSans-Regular.ttf");
    ASSERT_TRUE(shipped && original);
    EXPECT_TRUE(*shipped == *original) << "fonts/arial.ttf differs from the Liberation Sans Regular file";
    auto licence = readBytes(pathOf("fonts/LICENSE-LiberationSans.txt"));
    ASSERT_TRUE(licence);
    EXPECT_NE(licence->find("SIL OPEN FONT LICENSE Version 1.1"), std::string::npos);
    EXPECT_NE(licence->find("Copyright"), std::string::npos);
    EXPECT_EQ(licence->find("GNU General Public License"), std::string::npos)
        << "only the font's own stanza belongs here";
}

// Seven cards of 160 take 1120 of the 1280 units, leaving 160, which is eight gaps of 20: one
// before each card and one after the last. Changing the card width breaks this sum.
TEST(AssetTree, SevenCardsAndEightTwentyUnitGapsFillTheTableWidth) {
    Sheet sheet = readSheet(std::string(assets::kSheetCard));
    auto it = sheet.frames.find("card_size.png");
    ASSERT_NE(it, sheet.frames.end());
    EXPECT_EQ(it->second.rect.w, 160);
    EXPECT_EQ(it->second.rect.h, 224);
    EXPECT_EQ(1280 - 7 * it->second.rect.w, 8 * 20);
}

// The face composition puts the rank label in the top-left corner, the suit symbol
// against the right edge on the label's line and the centre picture on the bottom
// edge; the three must share the card without covering one another.
TEST(AssetTree, CardFacePartsShareTheCardWithoutOverlapping) {
    const int w = assets::kCardWidth, h = assets::kCardHeight;
    const auto* bg = assets::findAsset("card_bg_0.png");
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->width, w);
    EXPECT_EQ(bg->height, h);
    for (const auto& suit : assets::suitWords()) {
        const auto* symbol = assets::findAsset(suit + "_m_0.png");
        ASSERT_TRUE(symbol);
        // The centre picture is either the suit's own large picture or one of its face pictures,
        // so each of them has to fit with each label.
        std::vector<const assets::AssetEntry*> pictures = {assets::findAsset(suit + "_b_0.png")};
        for (const auto& face : assets::faceWords())
            pictures.push_back(assets::findAsset(face + "_" + suit + "_0.png"));
        for (const auto& rank : assets::rankTexts()) {
            for (const char* colour : {"_b_0.png", "_r_0.png"}) {
                const auto* label = assets::findAsset(rank + colour);
                ASSERT_TRUE(label) << rank << colour;
                EXPECT_LE(label->width + symbol->width, w) << rank << " " << suit;
                // The symbol must be no taller than the label. That lets the height check below
                // use the label alone and still keep the picture clear of both.
                EXPECT_LE(symbol->height, label->height) << suit;
                for (const auto* p : pictures) {
                    ASSERT_TRUE(p);
                    EXPECT_LE(label->height + p->height, h) << p->name;
                    EXPECT_LE(p->width, w) << p->name;
                    // Big enough to read on a phone: most of the corner, most of the lower card.
                    EXPECT_GE(p->width, 120) << p->name;
                }
                EXPECT_GE(label->width, 60);
                EXPECT_GE(label->height, 70);
            }
        }
    }
}

// Above its middle a pill button draws nothing outside its rounded shape
// (an 8-unit margin, round ends of half its height): anything there shows
// over the dark table as a grey crescent above the corners.
TEST(AssetTree, PillButtonsDrawNothingOutsideTheirShapeAboveTheirMiddle) {
    auto clearOutside = [](cairo_surface_t* image, const Rect& r, const std::string& name) {
        // For a frame 99 high the body is 99 - 16 - 3 = 80 high and the radius 40.
        const double m = 8, bh = r.h - 2 * m - 3, radius = bh / 2;
        int stray = 0;
        for (int y = 0; y < r.h / 2; ++y)
            for (int x = 0; x < r.w; ++x) {
                // The nearest point on the pill's centre line is found by clamping; the distance
                // to it less the radius is how far the pixel lies outside. In a 300 by 99 frame
                // the line runs from x 48 to 252 at y 48, so pixel 0,0 is about 67 away and 27
                // outside. The frame must be at least as wide as its body plus both margins, or
                // the lower clamp bound would exceed the upper, which std::clamp does not allow.
                const double cx = std::clamp(x + 0.5, m + radius, r.w - m - radius);
                const double cy = std::clamp(y + 0.5, m + radius, m + bh - radius);
                const double outside = std::hypot(x + 0.5 - cx, y + 0.5 - cy) - radius;
                // Two units of distance and an alpha of 8 out of 255 are tolerated, which leaves
                // room for smoothed edges.
                if (outside > 2 && alphaAt(image, r.x + x, r.y + y) > 8) ++stray;
            }
        EXPECT_EQ(stray, 0) << name;
    };
    Sheet sheet = readSheet(std::string(assets::kSheetMenu1));
    ASSERT_TRUE(sheet.texture);
    // The at() lookup throws for a missing frame, which fails the test instead of measuring an
    // empty rectangle.
    for (const char* name : {"btn_newgame.png", "btn_replay.png", "auto_complete.png", "btn_newgame_press.png"})
        clearOutside(sheet.texture.get(), sheet.frames.at(name).rect, name);
    // This button is a file of its own, so its rectangle starts at 0,0 and spans the whole image.
    Image moreGames = loadPng(pathOf("public/more_games.png"));
    ASSERT_TRUE(moreGames);
    clearOutside(
        moreGames.get(),
        {0, 0, cairo_image_surface_get_width(moreGames.get()), cairo_image_surface_get_height(moreGames.get())},
        "public/more_games.png");
}

TEST(AssetTree, OnlyTheCardBackgroundsAreCardShapedTheFacePartsAreTransparentBacked) {
    Sheet sheet = readSheet(std::string(assets::kSheetCard));
    ASSERT_TRUE(sheet.texture);
    auto frame = [&](const std::string& n) { return sheet.frames.at(n).rect; };
    // An opaque centre with a clear top-left corner pixel is the sign of a filled card with
    // rounded corners.
    for (const char* name : {"card_bg_0.png", "card_back_1.png"}) {
        const Rect r = frame(name);
        EXPECT_EQ(alphaAt(sheet.texture.get(), r.x + r.w / 2, r.y + r.h / 2), 255) << name;
        EXPECT_EQ(alphaAt(sheet.texture.get(), r.x, r.y), 0) << name << " has square corners";
    }
    // Two opposite corners are sampled; a part drawn on its own filled rectangle would show there
    // and hide the card beneath it.
    for (const char* name : {"A_b_0.png", "10_r_0.png", "heart_m_0.png", "spade_b_0.png", "King_club_0.png"}) {
        const Rect r = frame(name);
        EXPECT_EQ(alphaAt(sheet.texture.get(), r.x, r.y), 0) << name;
        EXPECT_EQ(alphaAt(sheet.texture.get(), r.x + r.w - 1, r.y + r.h - 1), 0) << name;
    }
    // The tints let the card show through.
    for (const char* name : {"card_red_0.png", "card_yellow_0.png"}) {
        const Rect r = frame(name);
        // The centre alpha must lie from 1 to 127: visible, yet covering less than half of what is
        // beneath.
        const int a = alphaAt(sheet.texture.get(), r.x + r.w / 2, r.y + r.h / 2);
        EXPECT_GT(a, 0) << name;
        EXPECT_LT(a, 128) << name;
    }
}
