/*
 * Registers the card pictures under their file names, each with a function that draws it when
 * given a context and a frame size. Face, back and tints are laid out in full-card units, and
 * drawCardFace and drawCardBack scale the same drawings into any rectangle. Rank labels are sized
 * from a measured capital and packed by ink width, while suit symbols come from the shared suit
 * shapes. Within a picture, later calls paint over earlier ones, so the call order sets the
 * layers.
 */
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/assetgen/ArtRegistry.h"
#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/SuitShapes.h"

namespace assetgen {
namespace {

constexpr double kW = assets::kCardWidth;
constexpr double kH = assets::kCardHeight;
constexpr double kCorner = 14;

// The label's cap height and where it sits; the corner symbol is centred on the
// same line, so both frames share this vertical centre.
constexpr double kCapTop = 12;
// Capitals stand on a baseline at 12 + 56 = 68, which puts their vertical centre at 40.
constexpr double kCapHeight = 56;
constexpr double kLabelMargin = 9;

void cardShape(cairo_t* cr, double inset, double radius = kCorner) {
    roundedRect(cr, inset, inset, kW - 2 * inset, kH - 2 * inset, radius - inset);
}

void drawTint(cairo_t* cr, Rgba tint, Rgba rim) {
    cardShape(cr, 0);
    fillWith(cr, tint);
    cardShape(cr, 3);
    strokeWith(cr, rim, 6);
    cardShape(cr, 7.5);
    strokeWith(cr, withAlpha(rim, rim.a * 0.35), 3);
}

void quill(cairo_t* cr, Rgba vane, Rgba shaft) {
    // Drawn upright around the origin, about 100 units tall; the caller turns it.
    cairo_move_to(cr, 0, -50);
    cairo_curve_to(cr, 12, -34, 15, -6, 5, 26);
    cairo_curve_to(cr, 3, 30, 1, 33, 0, 34);
    cairo_curve_to(cr, -3, 22, -15, -8, 0, -50);
    cairo_close_path(cr);
    fillWith(cr, vane);
    // Barbs: the notches of a real feather, cut in the shaft colour.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 4; ++i) {
        double y = -30 + i * 13;
        // All eight barbs join one path and are stroked once, so the half-transparent colour does
        // not darken where they meet. They shorten towards the bottom: the right-hand ones reach
        // 9.5 at the first step and 7.1 at the last.
        cairo_move_to(cr, 0, y + 6);
        cairo_line_to(cr, 9.5 - i * 0.8, y - 1);
        cairo_move_to(cr, 0, y + 10);
        cairo_line_to(cr, -8.5 + i * 0.6, y + 4);
    }
    strokeWith(cr, withAlpha(shaft, 0.55), 1.6);
    cairo_move_to(cr, 0, -44);
    cairo_curve_to(cr, 1.5, -10, 1, 20, -1, 50);
    strokeWith(cr, shaft, 2.2);
}

void backPattern(cairo_t* cr, double x, double y, double w, double h) {
    const Rgba line = hex(0xFFFFFF, 0.085);
    const Rgba dot = hex(0xE8C770, 0.45);
    const double step = 15;
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, 9);
    cairo_clip(cr);
    // Starts a full height to the left because the diagonals move sideways by h on their way
    // across; starting at 0 would leave a corner bare. The clip trims what sticks out.
    for (double d = -h; d < w + h; d += step) {
        cairo_move_to(cr, x + d, y);
        cairo_line_to(cr, x + d + h, y + h);
        cairo_move_to(cr, x + d, y + h);
        cairo_line_to(cr, x + d + h, y);
    }
    strokeWith(cr, line, 1.4);
    // Small diamonds at every crossing of the lattice.
    for (double cy = y; cy <= y + h + step; cy += step / 2) {
        // Rounding turns the running position back into a whole row number. At 22.5 below the top
        // the row is 3, which is odd, so its diamonds shift by half a step, 7.5.
        int row = static_cast<int>(std::lround((cy - y) / (step / 2)));
        double off = (row % 2) ? step / 2 : 0;
        for (double cx = x + off; cx <= x + w + step; cx += step) {
            cairo_move_to(cr, cx, cy - 2.2);
            cairo_line_to(cr, cx + 2.2, cy);
            cairo_line_to(cr, cx, cy + 2.2);
            cairo_line_to(cr, cx - 2.2, cy);
            cairo_close_path(cr);
        }
    }
    fillWith(cr, dot);
    cairo_restore(cr);
}

void drawBackBase(cairo_t* cr) {
    const Rgba navy = hex(0x1E4A78), navyDeep = hex(0x122C4C), gold = hex(0xD9B45A);
    // Half the line width as inset puts the outer edge of the 1.5 border exactly on the card's
    // edge.
    cardShape(cr, 0.75);
    fillStroke(cr, palette::kCream, hex(0x98A0AB), 1.5);

    const double m = 8;
    roundedRect(cr, m, m, kW - 2 * m, kH - 2 * m, 9);
    setVerticalGradient(cr, m, kH - m, navy, navyDeep);
    cairo_fill(cr);
    backPattern(cr, m, m, kW - 2 * m, kH - 2 * m);

    roundedRect(cr, m + 5, m + 5, kW - 2 * m - 10, kH - 2 * m - 10, 6);
    strokeWith(cr, withAlpha(gold, 0.9), 1.6);

    // The medallion: a calm centre for the eye, carrying the house quill.
    const double cx = kW / 2, cy = kH / 2;
    ellipse(cr, cx, cy, 40, 54);
    // The light centre sits 14 above the medallion's middle, so the oval looks lit from above.
    setRadialGradient(cr, cx, cy - 14, 60, hex(0x2A5E93), navyDeep);
    cairo_fill_preserve(cr);
    strokeWith(cr, gold, 2.4);
    ellipse(cr, cx, cy, 34.5, 48.5);
    strokeWith(cr, withAlpha(gold, 0.5), 1.0);
    cairo_save(cr);
    cairo_translate(cr, cx + 1, cy + 1);
    // Half a radian leans the quill about 29 degrees to the right; at 0.78 its 100 units become
    // 78, inside the 108 tall medallion.
    cairo_rotate(cr, 0.5);
    cairo_scale(cr, 0.78, 0.78);
    quill(cr, hex(0xF3E6C4), gold);
    cairo_restore(cr);
}

void drawFaceBase(cairo_t* cr) {
    cardShape(cr, 0.75);
    setVerticalGradient(cr, 0, kH, hex(0xFFFFFF), hex(0xF2F0EA));
    cairo_fill_preserve(cr);
    strokeWith(cr, hex(0x969DA8), 1.5);
    // The radius passed is 13.5, which the inset of 2.5 brings down to 11. This white line covers
    // 1.9 to 3.1 from the edge, just inside the grey border.
    cardShape(cr, 2.5, kCorner - 0.5);
    strokeWith(cr, hex(0xFFFFFF, 0.9), 1.2);
}

// Draws two arrows half a turn apart, running clockwise because y grows downwards. Each tip stops
// 0.75 radians short of the next arrow's tail, which leaves the gaps.
void drawRecycle(cairo_t* cr, double cx, double cy, double r, Rgba colour, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    auto at = [&](double a) { return std::pair{cx + r * std::cos(a), cy + r * std::sin(a)}; };
    for (int k = 0; k < 2; ++k) {
        const double a0 = -M_PI / 2 + 0.5 + k * M_PI;
        const double tipA = a0 + M_PI - 0.75;
        const double headLen = width * 2.4 / r;  // the head's length as an angle
        cairo_new_sub_path(cr);
        // The arc ends inside the head, 0.3 of the head's length past its base, so the round cap
        // does not show beyond the tip. With width 9 and radius 45 the head spans 0.48 radians.
        cairo_arc(cr, cx, cy, r, a0, tipA - headLen * 0.7);
        strokeWith(cr, colour, width);
        // The head follows the chord from its base to its tip, so it leans with the turn.
        auto [tx, ty] = at(tipA);
        auto [bx, by] = at(tipA - headLen);
        double dx = tx - bx, dy = ty - by;
        const double len = std::hypot(dx, dy);
        dx /= len;
        dy /= len;
        const double half = width * 1.45;
        cairo_move_to(cr, tx + dx * width * 0.3, ty + dy * width * 0.3);
        // (-dy, dx) is the chord turned by a quarter, so the two base corners lie 1.45 line widths
        // to either side.
        cairo_line_to(cr, bx - dy * half, by + dx * half);
        cairo_line_to(cr, bx + dy * half, by - dx * half);
        cairo_close_path(cr);
        fillWith(cr, colour);
    }
}

}  // namespace

// Line widths scale along with the shape: at half size the 1.5 border comes out 0.75 wide. Neither
// w nor h may be zero.
void drawCardFace(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / kW, h / kH);
    drawFaceBase(cr);
    cairo_restore(cr);
}

void drawCardBack(cairo_t* cr, double x, double y, double w, double h) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / kW, h / kH);
    drawBackBase(cr);
    cairo_restore(cr);
}

void drawRankText(cairo_t* cr, const std::string& text, Rgba colour, double cx, double capTop, double capHeight,
                  double maxWidth) {
    // Measures a capital H at size 100 and scales up from it. If H were 70 tall there, a cap
    // height of 56 would need size 80.
    const double size = capHeight / (measureText(cr, FontWeight::Bold, "H", 100).height / 100);
    // Glyphs are packed by their ink boxes so "10" stays as tall as "A" in a corner.
    const double gap = capHeight * 0.03;
    std::vector<TextBox> boxes;
    double total = 0;
    // Goes byte by byte, so the text must be made of single-byte characters.
    for (char c : text) {
        boxes.push_back(measureText(cr, FontWeight::Bold, std::string(1, c), size));
        total += boxes.back().width;
    }
    total += gap * (boxes.size() - 1);
    const double sx = total > maxWidth ? maxWidth / total : 1.0;
    cairo_save(cr);
    // Starts at the left end of the already squeezed width, so the label stays centred on cx, with
    // the baseline one cap height below capTop.
    cairo_translate(cr, cx - total * sx / 2, capTop + capHeight);
    cairo_scale(cr, sx, 1.0);
    double pen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Subtracting the left bearing makes the ink itself start at the pen, without the font's
        // own side space.
        textPath(cr, FontWeight::Bold, std::string(1, text[i]), size, pen - boxes[i].x, 0);
        pen += boxes[i].width + gap;
    }
    cairo_restore(cr);
    setColour(cr, colour);
    cairo_fill(cr);
}

void addCardArt(ArtRegistry& art) {
    art.add("card_size.png", [](cairo_t* cr, int, int) {
        cardShape(cr, 1);
        strokeWith(cr, hex(0x808080, 0.25), 2);
    });
    art.add("card_bg_0.png", [](cairo_t* cr, int, int) { drawFaceBase(cr); });
    art.add("card_back_1.png", [](cairo_t* cr, int, int) { drawBackBase(cr); });
    art.add("card_red_0.png", [](cairo_t* cr, int, int) { drawTint(cr, hex(0xE53935, 0.22), hex(0xE0261F, 0.95)); });
    art.add("card_yellow_0.png", [](cairo_t* cr, int, int) { drawTint(cr, hex(0xFFC400, 0.24), hex(0xFFB300, 1.0)); });

    const auto& suits = assets::suitWords();
    // The same number picks the file name word and the suit to draw, so suitWords must keep the
    // order of the suit constants.
    for (int s = 0; s < 4; ++s) {
        art.add(suits[s] + "_m_0.png", [s](cairo_t* cr, int w, int h) { drawSuit(cr, s, w / 2.0 - 1, h / 2.0, 44); });
        art.add(suits[s] + "_b_0.png", [s](cairo_t* cr, int w, int h) {
            // Sits in the lower card, clear of the corner label and of the rounded bottom.
            const double size = s == kDiamond ? 112 : 104;
            cairo_save(cr);
            suitPath(cr, s, w / 2.0, 70, size);
            softShadow(cr, 0, 3, 3, 0.18);
            // softShadow leaves its path behind; it is dropped here so that it cannot join the
            // symbol drawn over the shadow.
            cairo_new_path(cr);
            cairo_restore(cr);
            drawSuit(cr, s, w / 2.0, 70, size);
        });
    }

    for (const auto& rank : assets::rankTexts()) {
        for (int red = 0; red < 2; ++red) {
            const std::string name = rank + (red ? "_r_0.png" : "_b_0.png");
            art.add(name, [rank, red](cairo_t* cr, int w, int) {
                // One glyph sits in a corner box as wide as "A"; "10" may use the whole
                // frame, which is wide enough for its digits unsqueezed.
                const double left = rank.size() > 1 ? kLabelMargin - 2 : kLabelMargin;
                // For "10" in a frame 100 wide, the box starts at 7 and is 91 wide, which leaves 2
                // at the right. A single glyph gets 9 to 68, centred at 38.5.
                const double maxW = rank.size() > 1 ? w - left - 2 : 59;
                drawRankText(cr, rank, red ? palette::kRed : palette::kBlack, left + maxW / 2, kCapTop, kCapHeight,
                             maxW);
            });
        }
    }

    art.add("des-card-baground_0.png", [](cairo_t* cr, int, int) {
        cardShape(cr, 2.5, 13);
        fillKeep(cr, hex(0xFFFFFF, 0.08));
        strokeWith(cr, hex(0xFFFFFF, 0.42), 3);
    });
    art.add("des-A-baground_0.png", [](cairo_t* cr, int w, int h) {
        drawRankText(cr, "A", hex(0xFFFFFF, 0.38), w / 2.0, (h - 84) / 2.0, 84, w - 8);
    });
    art.add("btn-rotate.png", [](cairo_t* cr, int w, int h) {
        // Drawn opaque and faded as a whole, so the heads do not brighten where they meet the arcs.
        cairo_push_group(cr);
        drawRecycle(cr, w / 2.0, h / 2.0, w * 0.32, hex(0xFFFFFF), 9);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, 0.6);
    });
}

}  // namespace assetgen
