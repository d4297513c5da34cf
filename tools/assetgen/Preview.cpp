/*
 * Builds three overview images from the generated pictures, so they can be judged side by side, as
 * whole cards and in a mock-up of the game screen. Each writer opens the fonts, draws all pictures
 * in memory, composes them on a new surface and saves it as a PNG, stopping with the error text at
 * the first step that fails. The fonts have to stay open after the pictures are done, because
 * captions and score labels are set here too. Helpers use either a top-left origin or, in Screen,
 * centres with y pointing up.
 */
#include "tools/assetgen/Preview.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/FileIO.h"
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/SuitShapes.h"

namespace assetgen {
namespace {

// Gives transparent parts of a picture a visible ground. Whole cells are drawn and the clip trims
// them: a width of 25 takes three cells of 10, of which the last shows only half.
void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    const double cell = 10;
    for (double yy = y; yy < y + h; yy += cell)
        for (double xx = x; xx < x + w; xx += cell) {
            const bool dark = (int((xx - x) / cell) + int((yy - y) / cell)) % 2;
            cairo_rectangle(cr, xx, yy, cell, cell);
            fillWith(cr, dark ? hex(0x8A9096) : hex(0xA3A9AE));
        }
    cairo_restore(cr);
}

// Places the three parts of a face as the card sprite does, the card's top-left at (x, y).
void composeCard(cairo_t* cr, const Pictures& p, int cardId, double x, double y, const char* tint = nullptr) {
    // A card id is value * 4 + suit, with value 0 for the ace and 12 for the king. Id 47 gives
    // suit 3 and value 11, which takes the second face word; values below 10 use the suit's own
    // picture instead.
    const int suit = cardId % 4, value = cardId / 4;
    const auto& suits = assets::suitWords();
    const std::string& s = suits[suit];
    std::string picture = value >= 10 ? assets::faceWords()[value - 10] + "_" + s + "_0.png" : s + "_b_0.png";
    std::string label = assets::rankTexts()[value] + (isRedSuit(suit) ? "_r_0.png" : "_b_0.png");
    const double w = assets::kCardWidth, h = assets::kCardHeight;

    // Turns a centre with y up into the top-left corner cairo needs. The names must be in the
    // manifest, because get() returns null for others and the result is used directly.
    auto put = [&](const std::string& name, double cx, double cy) {
        cairo_surface_t* img = p.get(name);
        const double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
        // Sprite positions are centres, y up, origin at the card centre.
        cairo_set_source_surface(cr, img, x + w / 2 + cx - iw / 2, y + h / 2 - cy - ih / 2);
        cairo_paint(cr);
    };
    put("card_bg_0.png", 0, 0);
    // The tint goes over the card's ground but under the label, suit and picture, so these keep
    // their own colours.
    if (tint) put(tint, 0, 0);
    cairo_surface_t* lab = p.get(label);
    const double lw = cairo_image_surface_get_width(lab), lh = cairo_image_surface_get_height(lab);
    // Puts the label's top edge on the card's top edge: in put, h / 2 - cy - lh / 2 comes to 0.
    // The small suit mark uses the same centre line, so the two stay level even if their heights
    // differ.
    const double labelY = h / 2 - lh / 2;
    put(label, lw / 2 - w / 2, labelY);
    const double sw = cairo_image_surface_get_width(p.get(s + "_m_0.png"));
    put(s + "_m_0.png", w / 2 - sw / 2, labelY);
    // Here the same sum comes to h - ph, which stands the picture on the card's bottom edge
    // whatever its height.
    const double ph = cairo_image_surface_get_height(p.get(picture));
    put(picture, 0, ph / 2 - h / 2);
}

// Takes the top-left corner with y down, unlike Screen::put, which takes a centre with y up.
void putImage(cairo_t* cr, cairo_surface_t* img, double x, double y) {
    cairo_set_source_surface(cr, img, x, y);
    cairo_paint(cr);
}

bool savePng(cairo_surface_t* s, const std::string& path, std::string& error) {
    return writeFileAtomic(path, encodePng(s), error);
}

// Draws pictures at design coordinates (y up, origin bottom-left) on a screen of
// the given design height, the way the scene graph would place centred sprites.
class Screen {
public:
    // Keeps the context and the pictures without owning them, so both must outlive the Screen. The
    // height is needed to turn y round: on a screen of 1920, y = 100 lands at 1820 from the top.
    Screen(cairo_t* cr, const Pictures& p, double height) : cr_(cr), p_(p), h_(height) {}
    void put(const std::string& name, double x, double y, double scale = 1.0, double alpha = 1.0) const {
        cairo_surface_t* img = p_.get(name);
        const double iw = cairo_image_surface_get_width(img), ih = cairo_image_surface_get_height(img);
        cairo_save(cr_);
        // The origin moves to the sprite's centre before scaling, so a scaled picture grows evenly
        // around its position.
        cairo_translate(cr_, x, h_ - y);
        cairo_scale(cr_, scale, scale);
        cairo_set_source_surface(cr_, img, -iw / 2, -ih / 2);
        cairo_paint_with_alpha(cr_, alpha);
        cairo_restore(cr_);
    }
    void card(int id, double x, double y) const {
        const double w = assets::kCardWidth, h = assets::kCardHeight;
        // composeCard wants the top-left corner, so the centre is moved by half a card and y is
        // turned round.
        composeCard(cr_, p_, id, x - w / 2, h_ - y - h / 2);
    }
    // Scaled separately in x and y to cover the screen, as the board does.
    void stretch(const std::string& name, double w, double h) const {
        cairo_surface_t* img = p_.get(name);
        cairo_save(cr_);
        cairo_scale(cr_, w / cairo_image_surface_get_width(img), h / cairo_image_surface_get_height(img));
        cairo_set_source_surface(cr_, img, 0, 0);
        // The filter belongs to the current source, so it must be set after the surface becomes
        // the source.
        cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
        cairo_paint(cr_);
        cairo_restore(cr_);
    }
    void back(double x, double y) const { put("card_back_1.png", x, y); }
    // A label as the engine draws one: centred on its anchor, shadow below right.
    void label(const std::string& text, double size, double x, double y, double anchorX, Rgba colour,
               double shadow) const {
        const TextBox b = measureText(cr_, FontWeight::Regular, text, size);
        const double lineH = size * 1.149;  // the font's ascent plus descent
        // The anchor is the share of the text lying left of x: 0 starts the text at x, 0.5 centres
        // it and 1 ends it there.
        const double left = x - anchorX * b.advance;
        // Starts from the bottom of a line box centred on y and goes up by the descent. At size 80
        // the box is 91.92 high, so the baseline falls 45.96 - 17.47 = 28.49 below the centre.
        const double baseline = (h_ - y) + lineH / 2 - size * 0.212 * 1.03;
        if (shadow > 0) {
            textPath(cr_, FontWeight::Regular, text, size, left + shadow, baseline + shadow);
            fillWith(cr_, hex(0x000000));
        }
        textPath(cr_, FontWeight::Regular, text, size, left, baseline);
        fillWith(cr_, colour);
    }
    cairo_t* cr() const { return cr_; }

private:
    cairo_t* cr_;
    const Pictures& p_;
    double h_;
};

// The state of the mock-up. It also decides what is left out: the auto-complete button shows only
// with None, and the menu bar goes away with Options.
enum class Overlay { None, PlayPopup, Options };

// Paints one screen from back to front, so the order of the calls is the stacking order. W and H
// are design units, and bg picks both the background and, in the options panel, the framed choice.
void drawTable(const Screen& s, double W, double H, Overlay overlay, int bg) {
    s.stretch("background_" + std::to_string(bg) + ".png", W, H);

    const double cw = assets::kCardWidth, ch = assets::kCardHeight, labelH = 80 * 1.149;
    const double top = H - 0.65 * labelH - 0.5 * labelH - 0.6 * ch;
    // A card height plus a quarter lies between the two rows of centres, leaving a gap of a
    // quarter card.
    const double tab = top - ch - 0.25 * ch;
    // Seven columns share the width with eight equal gaps, counting both edges. With W = 1280 and
    // cards 160 wide, a gap is 20 and the first two centres are at 100 and 280.
    const double gap = (W - 7 * cw) / 8;
    auto colX = [&](int i) { return gap * (i + 1) + cw * (i + 0.5); };

    for (int i = 0; i < 7; ++i) s.put("des-card-baground_0.png", colX(i), tab);
    for (int f = 0; f < 4; ++f) {
        s.put("des-card-baground_0.png", colX(f), top);
        s.put("des-A-baground_0.png", colX(f), top);
    }
    s.card(0 * 4 + 3, colX(0), top);
    // Put at the same place as the ace before it, so it covers that card as on a built-up pile.
    s.card(1 * 4 + 3, colX(0), top);
    s.card(0 * 4 + 0, colX(2), top);
    s.put("des-card-baground_0.png", colX(6), top);
    s.put("btn-rotate.png", colX(6), top);
    for (int k = 0; k < 3; ++k) s.back(colX(6), top);
    // The middle of a fan of three, half a card apart. The last card, drawn on top, therefore
    // lands exactly on column 5.
    const double waste = colX(5) - 0.5 * cw;
    s.card(7 * 4 + 2, waste - 0.5 * cw, top);
    s.card(3 * 4 + 1, waste, top);
    s.card(12 * 4 + 3, waste + 0.5 * cw, top);

    // A game under way: backs 0.2 card heights apart, face-up runs 0.4 apart.
    const int faceUp[7][4] = {
        {12 * 4 + 2, 11 * 4 + 0, 10 * 4 + 3, -1},       {9 * 4 + 1, -1, -1, -1}, {4 * 4 + 2, 3 * 4 + 0, -1, -1},
        {11 * 4 + 1, 10 * 4 + 2, 9 * 4 + 0, 8 * 4 + 3}, {6 * 4 + 3, -1, -1, -1}, {8 * 4 + 1, 7 * 4 + 3, -1, -1},
        {10 * 4 + 0, 9 * 4 + 3, 8 * 4 + 0, -1}};
    // The number of backs in each column, matching the rows of faceUp by index. In faceUp, -1 ends
    // a run of fewer than four cards.
    const int down[7] = {0, 1, 2, 2, 4, 4, 5};
    for (int c = 0; c < 7; ++c) {
        // y carries on from the backs into the face-up run. Column 3 has two backs, so its run
        // starts 0.4 card heights below tab, and its fourth card ends up 1.6 below.
        double y = tab;
        for (int k = 0; k < down[c]; ++k, y -= 0.2 * ch) s.back(colX(c), y);
        for (int k = 0; k < 4 && faceUp[c][k] >= 0; ++k) {
            s.card(faceUp[c][k], colX(c), y);
            y -= 0.4 * ch;
        }
    }

    const double scoreY = H - 0.75 * labelH;
    // The left and right labels use anchors 0 and 1, so they keep a margin of 3 percent of the
    // width however long their numbers grow.
    s.label("Score: 135", 80, 0.03 * W, scoreY, 0, hex(0xFFFFFF), 2);
    s.label("04:27", 80, 0.5 * W, scoreY, 0.5, hex(0xFFFFFF), 2);
    s.label("Moves: 48", 80, W - 0.03 * W, scoreY, 1, hex(0xFFFFFF), 2);

    if (overlay == Overlay::None) s.put("auto_complete.png", 0.5 * W, 0.2 * H);

    // Sizes as the manifest gives them, placed as the menu places them.
    auto width = [](const char* name) { return static_cast<double>(assets::findAsset(name)->width); };
    // Like width above, this uses the found entry directly, so the name must be one the manifest
    // has.
    auto height = [](const char* name) { return static_cast<double>(assets::findAsset(name)->height); };
    const double Hb = height("thanh_ngang.png"), Wb = width("thanh_ngang.png");
    const double optionW = width("btn_option.png"), undoW = width("btn_undo.png"), infoH = height("btn_info.png");
    if (overlay != Overlay::Options) {
        s.put("thanh_ngang.png", 0.5 * W, 0.5 * Hb);
        const double y = 0.5 * Hb;
        // The positions count from the bar's left edge, 0.5 * W - 0.5 * Wb, which is 0 when the
        // bar is as wide as the screen. With W = Wb = 1280, play stands at 512 and hint at 832.
        s.put("btn_option.png", 0.5 * W - 0.5 * Wb + 0.5 * optionW, y);
        s.put(overlay == Overlay::PlayPopup ? "btn_play_press.png" : "btn_play.png", 0.5 * W + 0.4 * W - 0.5 * Wb, y);
        s.put("btn_hint.png", 0.5 * W + 0.65 * W - 0.5 * Wb, y);
        s.put("btn_undo.png", 0.5 * W + W - 0.5 * Wb - 0.5 * undoW, y);
        // A centre one button height above the bar leaves half a button between them. The back
        // button borrows the same height so that both stand level.
        s.put("btn_info.png", W - 0.5 * undoW, Hb + infoH);
        s.put("public/btn_back.png", 0.5 * undoW, Hb + infoH);
    }
    if (overlay == Overlay::PlayPopup) {
        // The popup rests on the bar's top edge. The three buttons sit at py and 1.5 * bh, or 165,
        // above and below it, which leaves 55 between buttons 110 high.
        const double Hp = 520, px = 0.5 * W, py = 0.5 * Hp + Hb, bh = 110;
        s.put("popup_play.png", px, py, 1.0, 128 / 255.0);
        // The buttons come after the panel and at full opacity, so only the panel lets the table
        // through.
        s.put("btn_replay.png", px, py);
        s.put("btn_newgame_press.png", px, py + 0.5 * bh + bh);
        s.put("public/more_games.png", px, py - 0.5 * bh - bh);
    }
    if (overlay == Overlay::Options) {
        const double Wo = width("screen_option.png"), Ho = height("screen_option.png"), ox = 0.5 * W, oy = 0.5 * Ho;
        s.put("screen_option.png", ox, oy, 1.0, 225 / 255.0);
        const double closeW = 110;
        s.put("btn_close.png", ox + 0.5 * Wo - 0.5 * closeW, oy + 0.5 * Ho - 0.5 * closeW);
        // The row of choices lies 0.65 * 220 = 143 below the panel's top. The choices are 1.2 *
        // 180 = 216 apart, measured from the middle one.
        const double selX = ox, selY = oy + 0.5 * Ho - 0.65 * 220, cwid = 180;
        s.put("optionselectbg.png", selX, selY);
        s.put("green.png", selX, selY);
        s.put("public/icon_bg2.png", selX - 1.2 * cwid, selY);
        s.put("orange.png", selX + 1.2 * cwid, selY);
        // Background 1 is the middle choice, 2 the left and any other the right.
        const double frameX = bg == 1 ? selX : bg == 2 ? selX - 1.2 * cwid : selX + 1.2 * cwid;
        s.put("stroke_black.png", frameX, selY);
        const char* labels[] = {"Sounds", "Left Handed", "Time/Moves", "Draw3"};
        // Shares of the panel's height from its centre, y up. optionPanel in MenuArt.cpp sets its
        // dividing rules from the same four numbers, so the two must change together.
        const double ys[] = {0.1, -0.05, -0.2, -0.35};
        for (int i = 0; i < 4; ++i) {
            s.label(labels[i], 70, ox - 0.4 * Wo, oy + ys[i] * Ho, 0, hex(0x000000), 0);
            // Rows 0 and 3 are shown switched on and the other two off, so both states can be
            // seen.
            s.put(i % 3 == 0 ? "public/btn_optionsmall_press.png" : "public/btn_optionsmall.png", ox + 0.35 * Wo,
                  oy + ys[i] * Ho, 1.1);
        }
    }
}

}  // namespace

// Works in two passes: the first sorts the pictures into rows and adds up their height, the second
// draws. The surface needs its full height when it is created, so the layout must be known first.
bool writeContactSheet(const GeneratorOptions& options, const std::string& path, std::string& error) {
    FontSession fonts(options.fontDir, error);
    if (!fonts.ok()) return false;
    Pictures pictures;
    if (!pictures.draw(error)) return false;

    struct Cell {
        const assets::AssetEntry* entry;
        double scale, w, h;
    };
    const double sheetW = 2400, margin = 16, maxBox = 300, labelH = 38;
    // Text can only be measured through a context, and the sheet does not exist yet, so a
    // one-pixel surface serves for that.
    Surface scratch = newSurface(1, 1);
    Ctx measure(scratch.get());
    // Starts with one empty row, which makes rows.back() valid for the first picture.
    std::vector<std::vector<Cell>> rows(1);
    double rowW = margin;
    for (const auto& e : assets::manifest()) {
        if (!isPicture(e)) continue;
        // Large pictures shrink until the longer side is 300, and small ones keep their size: 600
        // by 300 gets a scale of 0.5, 100 by 100 stays at 1.
        const double scale = std::min(1.0, maxBox / std::max(e.width, e.height));
        const double caption = measureText(measure, FontWeight::Bold, e.name, 14).advance + 8;
        // A cell is as wide as the picture, 150 or the name in bold, whichever is widest, so long
        // names do not run into the next cell. The smaller second line is not measured.
        Cell c{&e, scale, std::max({e.width * scale, 150.0, caption}), e.height * scale + labelH};
        // The test for an empty row keeps a cell wider than the sheet from leaving a blank row
        // before it; such a cell is placed anyway.
        if (rowW + c.w + margin > sheetW && !rows.back().empty()) {
            rows.emplace_back();
            rowW = margin;
        }
        rows.back().push_back(c);
        rowW += c.w + margin;
    }
    double total = margin;
    for (const auto& r : rows) {
        double rh = 0;
        for (const auto& c : r) rh = std::max(rh, c.h);
        // Each row counts with its tallest cell and one margin. The drawing pass moves y by the
        // same sum, so a change to one needs the other.
        total += rh + margin;
    }
    Surface sheet = newSurface(int(sheetW), int(std::ceil(total)));
    Ctx cr(sheet.get());
    cairo_rectangle(cr, 0, 0, sheetW, total);
    fillWith(cr, hex(0x4A5056));
    double y = margin;
    for (const auto& r : rows) {
        double x = margin, rh = 0;
        for (const auto& c : r) {
            const double iw = c.entry->width * c.scale, ih = c.entry->height * c.scale;
            checkerboard(cr, x, y, iw, ih);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // Scaling after the move keeps the picture's corner at (x, y) and applies only to the
            // picture; the captions are set after the restore and keep their size.
            cairo_scale(cr, c.scale, c.scale);
            putImage(cr, pictures.get(c.entry->name), 0, 0);
            cairo_restore(cr);
            std::string caption = c.entry->name;
            std::string sub = std::to_string(c.entry->width) + "x" + std::to_string(c.entry->height) + "  " +
                              (c.entry->kind == assets::AssetKind::Frame ? c.entry->where : std::string("file"));
            // Both text lines hang from the picture's own lower edge, at 16 and 32, and fit in the
            // 38 pixels that labelH reserves.
            textPath(cr, FontWeight::Bold, caption, 14, x, y + ih + 16);
            fillWith(cr, hex(0xFFFFFF));
            textPath(cr, FontWeight::Regular, sub, 12, x, y + ih + 32);
            fillWith(cr, hex(0xC8CDD2));
            x += c.w + margin;
            rh = std::max(rh, c.h);
        }
        y += rh + margin;
    }
    return savePng(sheet.get(), path, error);
}

bool writeCardPreview(const GeneratorOptions& options, const std::string& path, std::string& error) {
    FontSession fonts(options.fontDir, error);
    if (!fonts.ok()) return false;
    Pictures pictures;
    if (!pictures.draw(error)) return false;

    const double w = assets::kCardWidth, h = assets::kCardHeight, gap = 12, m = 24;
    const double width = m * 2 + 13 * w + 12 * gap;
    // The lowest thing on the sheet is the column of play: two backs take 0.4h, the fifth card of
    // the run starts at 2.0h and ends at 3.0h. The factor 3.1 and the 40, of which 28 go above
    // this part, leave a little room below it.
    const double height = m * 2 + 4 * (h + gap) + 40 + h * 3.1;
    Surface out = newSurface(int(width), int(height));
    Ctx cr(out.get());
    cairo_save(cr);
    // Fits the background, taken as 720 by 1280, to the sheet in each direction separately, so its
    // proportions change.
    cairo_scale(cr, width / 720.0, height / 1280.0);
    putImage(cr, pictures.get("background_1.png"), 0, 0);
    cairo_restore(cr);

    // Suits in rows, Ace to King across.
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 0; value < 13; ++value)
            composeCard(cr, pictures, value * 4 + suit, m + value * (w + gap), m + suit * (h + gap));

    double y = m + 4 * (h + gap) + 28;
    double x = m;
    // From here x walks to the right along one row of samples: the back, two tinted cards, then
    // the empty slots with their marks.
    putImage(cr, pictures.get("card_back_1.png"), x, y);
    x += w + gap;
    composeCard(cr, pictures, 11 * 4 + 2, x, y, "card_red_0.png");
    x += w + gap;
    composeCard(cr, pictures, 6 * 4 + 1, x, y, "card_yellow_0.png");
    x += w + gap;
    putImage(cr, pictures.get("des-card-baground_0.png"), x, y);
    cairo_surface_t* ace = pictures.get("des-A-baground_0.png");
    // The mark is centred on the slot by sharing out the difference in size, the same way for the
    // rotate mark below.
    putImage(cr, ace, x + (w - cairo_image_surface_get_width(ace)) / 2,
             y + (h - cairo_image_surface_get_height(ace)) / 2);
    x += w + gap;
    putImage(cr, pictures.get("des-card-baground_0.png"), x, y);
    cairo_surface_t* rot = pictures.get("btn-rotate.png");
    putImage(cr, rot, x + (w - cairo_image_surface_get_width(rot)) / 2,
             y + (h - cairo_image_surface_get_height(rot)) / 2);
    x += w + gap * 3;

    // A column as play leaves it: backs 0.2 card heights apart, a face-up run 0.4 apart.
    double cy = y;
    for (int i = 0; i < 2; ++i, cy += 0.2 * h) putImage(cr, pictures.get("card_back_1.png"), x, cy);
    const int run[] = {12 * 4 + 0, 11 * 4 + 3, 10 * 4 + 1, 9 * 4 + 2, 8 * 4 + 0};
    // Each card is drawn after the one above it and lower down, so it leaves only the upper 0.4 of
    // that card in view.
    for (int id : run) {
        composeCard(cr, pictures, id, x, cy);
        cy += 0.4 * h;
    }
    x += w + gap * 3;
    // The waste fan: three cards half a card apart, the top one on the right.
    const int fan[] = {4 * 4 + 3, 0 * 4 + 1, 12 * 4 + 2};
    // w is a double, so i * w / 2 gives true half steps: 0, w / 2 and w. The fan is therefore two
    // cards wide, which is what x moves on by afterwards.
    for (int i = 0; i < 3; ++i) composeCard(cr, pictures, fan[i], x + i * w / 2, y);
    x += 2 * w + gap * 3;
    // Values 10, 11 and 12 of suit 3, the ones that take a face picture, set lower than the rest
    // of the row.
    for (int i = 0; i < 3; ++i) composeCard(cr, pictures, (10 + i) * 4 + 3, x + i * (w + gap), y + h * 0.9);
    return savePng(out.get(), path, error);
}

bool writeTablePreview(const GeneratorOptions& options, const std::string& path, std::string& error) {
    FontSession fonts(options.fontDir, error);
    if (!fonts.ok()) return false;
    Pictures pictures;
    if (!pictures.draw(error)) return false;
    const double W = 1280, H = 1920, scale = 0.5;
    // Three screens at half size are 640 wide each, and two gaps of 20 make up the extra 40: 1960
    // by 960 in all.
    Surface out = newSurface(int(3 * W * scale + 40), int(H * scale));
    Ctx cr(out.get());
    cairo_rectangle(cr, 0, 0, 3 * W * scale + 40, H * scale);
    fillWith(cr, hex(0x303438));
    const Overlay overlays[] = {Overlay::None, Overlay::PlayPopup, Overlay::Options};
    for (int i = 0; i < 3; ++i) {
        Surface screen = newSurface(int(W), int(H));
        {
            // Each screen is painted at full design size on its own surface and shrunk afterwards,
            // so drawTable needs no notion of the scale. The inner scope ends the context before
            // the surface is used as a source.
            Ctx sc(screen.get());
            drawTable(Screen(sc, pictures, H), W, H, overlays[i], i + 1);
        }
        cairo_save(cr);
        // The move comes before the scaling, so it counts in pixels of the sheet: the screens
        // start at 0, 660 and 1320.
        cairo_translate(cr, i * (W * scale + 20), 0);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, screen.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    return savePng(out.get(), path, error);
}

}  // namespace assetgen
