/*
 * Paints the menu's buttons, panels and switches as cairo vector shapes, each painter working from
 * the context and the pixel width and height it is handed. addMenuArt pairs picture names with
 * painters as callables, and the drawing happens when such a callable runs. Button painters lay
 * down a body first, then call an icon function with a centre, box size and colour, then add the
 * word if there is one. The thread running through all of it is the context's current path: a
 * shape is added, a preserving fill keeps it for the outline, and the closing fill or stroke
 * clears it for the next shape. Line caps, joins and sources set along the way stay in the
 * context, so each step sets the ones it depends on.
 */
#include <cmath>
#include <functional>
#include <string>

#include "tools/assetgen/ArtRegistry.h"
#include "tools/assetgen/AssetManifest.h"

// Menu bar, popups and their buttons. One look throughout: dark glass for the
// bar and the round buttons over the table, bright pills for actions, a light
// panel for the options; every pressed state sinks and darkens.
namespace assetgen {
namespace {

using Icon = std::function<void(cairo_t*, double cx, double cy, double s, Rgba c)>;

// Slightly translucent, so where an icon paints two passes over each other the overlap is a little
// more solid: two layers of 0.96 cover 0.9984.
const Rgba kIconWhite = hex(0xFFFFFF, 0.96);
const Rgba kAccent = hex(0xF5C451);

// Icons are drawn in a box of size s centred on (cx, cy).
void gearIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    const int teeth = 8;
    // Radii as shares of the box: at s = 58 the teeth reach 27.84 from the centre, the valleys lie
    // at 20.88 and the hole has radius 9.28.
    const double outer = s * 0.48, root = s * 0.36, hole = s * 0.16;
    cairo_save(cr);
    // The outline and the hole both run in the direction of growing angle, so the default winding
    // rule would fill the hole; even-odd leaves it open. The save and restore keep this rule from
    // reaching later fills.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth; ++i) {
        const double a = 2 * M_PI * i / teeth;
        // Half of one tooth's share of the circle, 22.5 degrees for 8 teeth. A tooth spans about
        // 21.4 degrees each side at its root and 10.8 at its tip, which leaves a valley of 2.25
        // degrees before the next one.
        const double half = M_PI / teeth;
        const double pts[][2] = {
            {root, a - half * 0.95}, {outer, a - half * 0.48}, {outer, a + half * 0.48}, {root, a + half * 0.95}};
        // The first line_to has no current point to start from, so it acts as a move_to; the later
        // ones carry the outline from tooth to tooth.
        for (const auto& p : pts) cairo_line_to(cr, cx + p[0] * std::cos(p[1]), cy + p[0] * std::sin(p[1]));
    }
    cairo_close_path(cr);
    // Starts the circle afresh; otherwise cairo_arc would first draw a line to it from the end of
    // the gear's outline.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, hole, 0, 2 * M_PI);
    cairo_close_path(cr);
    fillWith(cr, c);
    cairo_restore(cr);
}

// The triangle is filled, then stroked in the same colour with round joins, which rounds its
// corners. The stroke adds 0.06 s on each side, so the height grows from 0.72 s to 0.84 s.
void playIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    const double r = s * 0.06;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, cx - s * 0.26, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.38, cy);
    cairo_line_to(cr, cx - s * 0.26, cy + s * 0.36);
    cairo_close_path(cr);
    fillKeep(cr, c);
    strokeWith(cr, c, r * 2);
}

void bulbIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    const double r = s * 0.27, by = cy - s * 0.1;
    cairo_new_sub_path(cr);
    // With y pointing down, the arc runs over the top from lower left to lower right, about 259
    // degrees. The open 101 degrees at the bottom are where the two lines below narrow to the
    // neck.
    cairo_arc(cr, cx, by, r, M_PI * 0.78, M_PI * 2.22);
    cairo_line_to(cr, cx + s * 0.11, cy + s * 0.22);
    cairo_line_to(cr, cx - s * 0.11, cy + s * 0.22);
    cairo_close_path(cr);
    fillWith(cr, c);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 2; ++i) {
        cairo_move_to(cr, cx - s * 0.1, cy + s * (0.3 + i * 0.1));
        cairo_line_to(cr, cx + s * 0.1, cy + s * (0.3 + i * 0.1));
    }
    strokeWith(cr, c, s * 0.06);
    // Rays: the idea arriving.
    for (int i = -2; i <= 2; ++i) {
        // Five rays fan out around straight up, 0.62 radians apart, so the outer two lean about 71
        // degrees to each side. They are measured from the bulb's own centre, by, not from the
        // icon's.
        const double a = -M_PI / 2 + i * 0.62;
        cairo_move_to(cr, cx + std::cos(a) * r * 1.3, by + std::sin(a) * r * 1.3);
        cairo_line_to(cr, cx + std::cos(a) * r * 1.65, by + std::sin(a) * r * 1.65);
    }
    strokeWith(cr, c, s * 0.055);
    // A faint dark curve inside the upper left of the glass, painted last because it has to lie on
    // top of the filled bulb.
    cairo_move_to(cr, cx - r * 0.45, by - r * 0.1);
    cairo_curve_to(cr, cx - r * 0.45, by - r * 0.45, cx - r * 0.2, by - r * 0.6, cx + r * 0.05, by - r * 0.6);
    strokeWith(cr, hex(0x000000, 0.18), s * 0.05);
}

// Draws a triangle around (tx, ty) pointing along (dx, dy): the tip lies 0.6 size ahead, the base
// 0.5 size behind and 0.75 size to each side. The direction may have any length except zero, since
// it is divided by that length.
void arrowHead(cairo_t* cr, double tx, double ty, double dx, double dy, double size, Rgba c) {
    const double len = std::hypot(dx, dy);
    dx /= len;
    dy /= len;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, tx + dx * size * 0.6, ty + dy * size * 0.6);
    cairo_line_to(cr, tx - dx * size * 0.5 - dy * size * 0.75, ty - dy * size * 0.5 + dx * size * 0.75);
    cairo_line_to(cr, tx - dx * size * 0.5 + dy * size * 0.75, ty - dy * size * 0.5 - dx * size * 0.75);
    cairo_close_path(cr);
    fillKeep(cr, c);
    strokeWith(cr, c, size * 0.15);
}

void undoIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    // A hook that turns back to the left: the last move taken back.
    const double w = s * 0.11;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - s * 0.18, cy - s * 0.16);
    cairo_line_to(cr, cx + s * 0.08, cy - s * 0.16);
    // The arc's centre is 0.22 s below the upper line, exactly its radius, so it begins where that
    // line ends, at cy - 0.16 s, and finishes at cy + 0.28 s, the height of the lower line.
    cairo_arc(cr, cx + s * 0.08, cy + s * 0.06, s * 0.22, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, cx - s * 0.14, cy + s * 0.28);
    strokeWith(cr, c, w);
    // The head's base falls at cx - 0.16 s, just inside the shaft's start at cx - 0.18 s, so the
    // shaft's round end is hidden under it.
    arrowHead(cr, cx - s * 0.26, cy - s * 0.16, -1, 0, s * 0.2, c);
}

void replayIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    const double r = s * 0.3, a1 = M_PI * 1.55;
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_sub_path(cr);
    // Runs clockwise on screen and stops 0.25 radians before a1. That is 0.075 s along the circle,
    // less than the 0.1 s the arrow head reaches back, so the line ends underneath the head.
    cairo_arc(cr, cx, cy, r, -M_PI * 0.35, a1 - 0.25);
    strokeWith(cr, c, s * 0.1);
    // (-sin, cos) is the circle's tangent at a1 towards growing angle, so the head points the way
    // the arc was drawn.
    arrowHead(cr, cx + r * std::cos(a1), cy + r * std::sin(a1), -std::sin(a1), std::cos(a1), s * 0.2, c);
}

void newGameIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    // A fresh card with a plus on it.
    cairo_save(cr);
    // Moves the origin to the icon's centre so that the tilt of about 7 degrees, counter-clockwise
    // on screen, turns card and plus together. The restore at the end matters because pillButton
    // places its word in untransformed coordinates afterwards.
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -0.12);
    roundedRect(cr, -s * 0.26, -s * 0.36, s * 0.52, s * 0.72, s * 0.08);
    strokeWith(cr, c, s * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 0, -s * 0.14);
    cairo_line_to(cr, 0, s * 0.14);
    cairo_move_to(cr, -s * 0.14, 0);
    cairo_line_to(cr, s * 0.14, 0);
    strokeWith(cr, c, s * 0.09);
    cairo_restore(cr);
}

void gridIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    // Square side and gap: two squares and a gap make 0.68 s, so the first square starts 0.34 s
    // left of and above the centre, and the second 0.04 s past it.
    const double q = s * 0.3, g = s * 0.08;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            roundedRect(cr, cx - q - g / 2 + i * (q + g), cy - q - g / 2 + j * (q + g), q, q, q * 0.25);
    fillWith(cr, c);
}

// Three bars rising on a base line.
void chartIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    // The bars stand on this height and the base line is drawn downward from it, so the two do not
    // overlap and a translucent colour shows no seam. The tallest bar ends at cy - 0.45 s.
    const double base = cy + 0.4 * s, w = 0.2 * s;
    const double heights[] = {0.35, 0.6, 0.85};
    for (int i = 0; i < 3; ++i) {
        const double x = cx - 0.4 * s + i * 0.3 * s;
        roundedRect(cr, x, base - heights[i] * s, w, heights[i] * s, 0.05 * s);
        fillWith(cr, c);
    }
    cairo_rectangle(cr, cx - 0.5 * s, base, s, 0.06 * s);
    fillWith(cr, c);
}

void wandIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, cx - s * 0.32, cy + s * 0.32);
    cairo_line_to(cr, cx + s * 0.06, cy - s * 0.06);
    strokeWith(cr, c, s * 0.11);
    // A four-pointed sparkle at the wand's tip and two small ones beside it.
    auto star = [&](double x, double y, double r) {
        // Each side is a curve whose two control points coincide at 0.12 r from the centre, which
        // pulls the side inward and leaves four thin points.
        cairo_move_to(cr, x, y - r);
        cairo_curve_to(cr, x + r * 0.12, y - r * 0.12, x + r * 0.12, y - r * 0.12, x + r, y);
        cairo_curve_to(cr, x + r * 0.12, y + r * 0.12, x + r * 0.12, y + r * 0.12, x, y + r);
        cairo_curve_to(cr, x - r * 0.12, y + r * 0.12, x - r * 0.12, y + r * 0.12, x - r, y);
        cairo_curve_to(cr, x - r * 0.12, y - r * 0.12, x - r * 0.12, y - r * 0.12, x, y - r);
        cairo_close_path(cr);
    };
    star(cx + s * 0.17, cy - s * 0.17, s * 0.24);
    star(cx + s * 0.38, cy + s * 0.1, s * 0.1);
    star(cx - s * 0.08, cy - s * 0.38, s * 0.09);
    fillWith(cr, c);
}

void infoIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    ellipse(cr, cx, cy - s * 0.27, s * 0.075, s * 0.075);
    fillWith(cr, c);
    // The stem and its serifs as one outline of ten corners: the stem is 0.11 s wide and the foot
    // 0.25 s.
    cairo_move_to(cr, cx - s * 0.1, cy - s * 0.1);
    cairo_line_to(cr, cx + s * 0.05, cy - s * 0.1);
    cairo_line_to(cr, cx + s * 0.05, cy + s * 0.25);
    cairo_line_to(cr, cx + s * 0.12, cy + s * 0.25);
    cairo_line_to(cr, cx + s * 0.12, cy + s * 0.33);
    cairo_line_to(cr, cx - s * 0.13, cy + s * 0.33);
    cairo_line_to(cr, cx - s * 0.13, cy + s * 0.25);
    cairo_line_to(cr, cx - s * 0.06, cy + s * 0.25);
    cairo_line_to(cr, cx - s * 0.06, cy - s * 0.02);
    cairo_line_to(cr, cx - s * 0.1, cy - s * 0.02);
    cairo_close_path(cr);
    fillWith(cr, c);
}

void backIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Shaft and chevron go into one path and one stroke, so a translucent colour is not doubled
    // where they meet at the tip.
    cairo_move_to(cr, cx + s * 0.3, cy);
    cairo_line_to(cr, cx - s * 0.26, cy);
    cairo_move_to(cr, cx - s * 0.04, cy - s * 0.24);
    cairo_line_to(cr, cx - s * 0.28, cy);
    cairo_line_to(cr, cx - s * 0.04, cy + s * 0.24);
    strokeWith(cr, c, s * 0.11);
}

void closeIcon(cairo_t* cr, double cx, double cy, double s, Rgba c) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    const double d = s * 0.24;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    strokeWith(cr, c, s * 0.12);
}

// Centres by the advance width, not the ink, and takes the baseline from the caller, so words with
// and without descenders stand on one line across the bar.
void centredWord(cairo_t* cr, const std::string& word, double size, double cx, double baseline, Rgba c) {
    const TextBox b = measureText(cr, FontWeight::Bold, word, size);
    textPath(cr, FontWeight::Bold, word, size, cx - b.advance / 2, baseline);
    fillWith(cr, c);
}

// The whole frame is the touch area; the drawn button keeps the same small
// inset on every side, so equal gaps between frames are equal gaps on screen.
void barButton(cairo_t* cr, int w, int h, const Icon& icon, const std::string& word, bool pressed) {
    // Frames set edge to edge show 16 pixels between their buttons. When pressed, body, icon and
    // word all move down by sink, while the frame and its touch area stay put.
    const double inset = 8, sink = pressed ? 2 : 0;
    roundedRect(cr, inset, inset + sink, w - 2 * inset, h - 2 * inset, 30);
    if (pressed) {
        setVerticalGradient(cr, inset, h - inset, hex(0xFFFFFF, 0.26), hex(0xFFFFFF, 0.16));
        // Keeps the path so that the border follows exactly the shape just filled; strokeWith then
        // clears it before the icon is drawn.
        cairo_fill_preserve(cr);
        strokeWith(cr, withAlpha(kAccent, 0.8), 2);
    } else {
        setVerticalGradient(cr, inset, h - inset, hex(0xFFFFFF, 0.13), hex(0xFFFFFF, 0.05));
        cairo_fill_preserve(cr);
        strokeWith(cr, hex(0xFFFFFF, 0.16), 1.5);
    }
    // A word a phone's reader can take in at a glance: some 2 mm tall, white.
    const Rgba c = pressed ? kAccent : kIconWhite;
    // The icon is placed from the top of the frame and the word from the bottom, so a change of
    // frame height alters only the space between them. Unpressed, the icon's box spans rows 27 to
    // 85.
    icon(cr, w / 2.0, 56 + sink, 58, c);
    centredWord(cr, word, 50, w / 2.0, h - 28 + sink, c);
}

// A 9 mm touch area around a smaller drawn glass disc.
void roundGlassButton(cairo_t* cr, int w, int h, const Icon& icon) {
    // The radius comes from the width alone, so the frame is expected to be at least about as tall
    // as it is wide; the disc covers 74 percent of the width.
    const double cx = w / 2.0, cy = h / 2.0, r = w * 0.37;
    ellipse(cr, cx, cy + 1.5, r, r);
    softShadow(cr, 0, 1.5, 2.5, 0.35);
    // softShadow leaves its path in place; without this the shadow's ellipse would be filled and
    // outlined together with the disc.
    cairo_new_path(cr);
    ellipse(cr, cx, cy, r, r);
    setVerticalGradient(cr, cy - r, cy + r, hex(0x223440, 0.78), hex(0x0B141A, 0.78));
    cairo_fill_preserve(cr);
    strokeWith(cr, hex(0xFFFFFF, 0.75), 3);
    icon(cr, cx, cy, r * 1.15, kIconWhite);
}

struct PillColours {
    Rgba top, bottom;
};

void pillButton(cairo_t* cr, int w, int h, PillColours col, const Icon& icon, const std::string& word, double textSize,
                bool pressed) {
    // The 3 pixels taken off the height are the room a pressed button sinks into. For h = 100 the
    // body is 81 high and spans rows 8 to 89, or 11 to 92 when pressed, so it still keeps the
    // margin of 8 at the bottom.
    const double m = 8, sink = pressed ? 3 : 0, bh = h - 2 * m - 3;
    // The shadow's shape does not sink with the body. Raised, its lower edge falls 4 pixels below
    // the body's; pressed, it lies half a pixel above it, so only the blur can show and the button
    // looks flat on the table.
    roundedRect(cr, m + 2, m + 4, w - 2 * m - 4, bh - 2, bh / 2);
    softShadow(cr, 0, pressed ? 0.5 : 2, pressed ? 1.5 : 2, 0.4);
    cairo_new_path(cr);
    const Rgba top = pressed ? darker(col.top, 0.14) : col.top;
    const Rgba bottom = pressed ? darker(col.bottom, 0.14) : col.bottom;
    roundedRect(cr, m, m + sink, w - 2 * m, bh, bh / 2);
    setVerticalGradient(cr, m + sink, m + sink + bh, top, bottom);
    cairo_fill_preserve(cr);
    strokeWith(cr, darker(col.bottom, 0.25), 1.5);
    // A glossy upper rim that a pressed button loses. Its corners are tighter
    // than the button's round ends, so it is cut to the button: outside, over a
    // dark table, it showed as a grey crescent above each top corner.
    if (!pressed) {
        // A clip can only shrink until it is restored, so this pair confines it to the rim and
        // leaves the icon and the word unclipped.
        cairo_save(cr);
        roundedRect(cr, m, m, w - 2 * m, bh, bh / 2);
        cairo_clip(cr);
        roundedRect(cr, m + 3, m + 2.5, w - 2 * m - 6, bh * 0.48, bh * 0.24);
        setVerticalGradient(cr, m + 2, m + bh * 0.5, hex(0xFFFFFF, 0.32), hex(0xFFFFFF, 0.02));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Includes sink, so icon and word follow the body down. Horizontally the icon sits 8 pixels
    // right of the centre of the left round end.
    const double cy = m + sink + bh / 2;
    const double iconX = m + bh / 2 + 8;
    icon(cr, iconX, cy, bh * 0.62, kIconWhite);
    const double textLeft = iconX + bh * 0.42;
    const TextBox b = measureText(cr, FontWeight::Bold, word, textSize);
    // Centres the word between the icon and the start of the right round end. For w = 400 and h =
    // 100 the room runs from 90.52 to 367.7, so an advance of 200 starts at 129.11. The word is
    // not condensed: one wider than the room would spill over both ends equally.
    const double tx = textLeft + (w - m - bh * 0.3 - textLeft - b.advance) / 2;
    // Turns the ink box's middle into a baseline: with ink from 30 above the baseline down to it,
    // b.y is -30 and the height 30, so the baseline goes 15 below cy. The dark copy, 1.5 lower,
    // must come first so the white word covers it.
    textPath(cr, FontWeight::Bold, word, textSize, tx, cy - (b.y + b.height / 2) + 1.5);
    fillWith(cr, hex(0x000000, 0.22));
    textPath(cr, FontWeight::Bold, word, textSize, tx, cy - (b.y + b.height / 2));
    fillWith(cr, hex(0xFFFFFF));
}

// Each pair runs from the lighter top to the darker bottom, and pillButton derives the border from
// the bottom colour. The values come from calls to hex at program start and are copied by
// addMenuArt, so that must not be called from another file's static initialiser.
const PillColours kGreenPill{hex(0x39B36E), hex(0x23894F)};
const PillColours kBluePill{hex(0x4A90E2), hex(0x2B68B4)};
const PillColours kPurplePill{hex(0x9A6CE0), hex(0x6C45B3)};
const PillColours kGoldPill{hex(0xFFC24A), hex(0xF0841E)};
const PillColours kTealPill{hex(0x2FB5B0), hex(0x1B8A86)};

void menuBar(cairo_t* cr, int w, int h) {
    cairo_rectangle(cr, 0, 0, w, h);
    setVerticalGradient(cr, 0, h, hex(0x1B2B35, 0.96), hex(0x0A1217, 0.98));
    cairo_fill(cr);
    // A light edge two pixels high, followed by a six-pixel glow that starts where the edge ends
    // and fades to nothing.
    cairo_rectangle(cr, 0, 0, w, 2);
    fillWith(cr, hex(0xFFFFFF, 0.16));
    cairo_rectangle(cr, 0, 2, w, 6);
    setVerticalGradient(cr, 2, 8, hex(0xFFFFFF, 0.05), hex(0xFFFFFF, 0.0));
    cairo_fill(cr);
}

// Serves both the normal and the tall popup: the body stretches with the frame while the corner
// radius stays 40. The 3-pixel border is centred on an edge inset by 2, so its outer side stays
// half a pixel inside the frame.
void playPopup(cairo_t* cr, int w, int h) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 40);
    setVerticalGradient(cr, 0, h, hex(0x1C2E39), hex(0x0A1217));
    cairo_fill_preserve(cr);
    strokeWith(cr, hex(0xFFFFFF, 0.35), 3);
}

// The frame's height h holds the panel and, under it, a clear margin.
void optionPanel(cairo_t* cr, int w, int h) {
    // Only the panel's outline and gradient use this shortened height. The rules further down are
    // fractions of the full h, because the menu places its rows from the centre of the whole
    // frame.
    const double ph = h - assets::kOptionBottomMargin;
    roundedRect(cr, 3, 3, w - 6, ph - 6, 44);
    setVerticalGradient(cr, 0, ph, hex(0xFBF8F2), hex(0xEFE9DE));
    cairo_fill_preserve(cr);
    strokeWith(cr, hex(0xCFC6B5), 3);
    roundedRect(cr, 12, 12, w - 24, ph - 24, 36);
    strokeWith(cr, hex(0xFFFFFF, 0.8), 2);
    // The menu puts the four switch rows 0.1, -0.05, -0.2 and -0.35 frame
    // heights from the frame's centre: a rule between each two, and one under
    // the row of table colours.
    auto rowY = [h](double fromCentre) { return h * (0.5 - fromCentre); };
    // The rows lie 0.15 h apart, so a rule belongs 0.075 h from its neighbours. For h = 1000 the
    // rows are at 400, 550, 700 and 850 and the rules at 325, 475, 625 and 775. If the menu's row
    // positions change, these have to change with them.
    const double rules[] = {rowY(0.1) - 0.075 * h, (rowY(0.1) + rowY(-0.05)) / 2, (rowY(-0.05) + rowY(-0.2)) / 2,
                            (rowY(-0.2) + rowY(-0.35)) / 2};
    for (double y : rules) {
        cairo_rectangle(cr, 80, y - 1, w - 160, 2);
        fillWith(cr, hex(0x6B5E48, 0.14));
    }
}

void choiceBackdrop(cairo_t* cr, int w, int h) {
    roundedRect(cr, 2, 2, w - 4, h - 4, 32);
    // Darker at the top than at the bottom, the reverse of the raised buttons, which together with
    // the shade under the upper edge makes the field look sunken.
    setVerticalGradient(cr, 0, h, hex(0xDDD5C6), hex(0xE9E3D8));
    cairo_fill_preserve(cr);
    strokeWith(cr, hex(0xC9BFAD), 2);
    roundedRect(cr, 4, 4, w - 8, 18, 14);
    setVerticalGradient(cr, 4, 22, hex(0x000000, 0.06), hex(0x000000, 0.0));
    cairo_fill(cr);
}

void selectionFrame(cairo_t* cr, int w, int h) {
    // A fixed size, centred whatever the frame is. The badge sits 80 pixels right of and above the
    // centre and reaches 18.5 further with its border, so the frame needs at least 197 pixels each
    // way. The inside of the ring stays transparent, so the choice beneath shows through.
    const double s = 184;
    roundedRect(cr, (w - s) / 2, (h - s) / 2, s, s, 36);
    strokeWith(cr, hex(0x1F2429), 6);
    // A tick badge on the corner says "chosen" even to a quick glance.
    const double bx = w / 2.0 + s / 2 - 12, by = h / 2.0 - s / 2 + 12;
    ellipse(cr, bx, by, 17, 17);
    fillStroke(cr, hex(0x1F2429), hex(0xFFFFFF), 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_move_to(cr, bx - 7, by);
    cairo_line_to(cr, bx - 2, by + 5.5);
    cairo_line_to(cr, bx + 7.5, by - 5);
    strokeWith(cr, hex(0xFFFFFF), 3.6);
}

void closeButton(cairo_t* cr, int w, int h) {
    // Leaves 16 pixels around the disc at the sides for border and shadow. The cross is given a
    // box of 1.5 r, so its arms reach 0.36 r from the centre in each direction.
    const double cx = w / 2.0, cy = h / 2.0, r = w / 2.0 - 16;
    ellipse(cr, cx, cy + 2, r, r);
    softShadow(cr, 0, 2, 3, 0.3);
    cairo_new_path(cr);
    ellipse(cr, cx, cy, r, r);
    setVerticalGradient(cr, cy - r, cy + r, hex(0xEF6B5E), hex(0xC9382C));
    cairo_fill_preserve(cr);
    strokeWith(cr, hex(0xFFFFFF), 4);
    closeIcon(cr, cx, cy, r * 1.5, hex(0xFFFFFF));
}

// Shows its state three ways, by track colour, by knob side and by the mark, so it can be read
// without telling the colours apart.
void toggleSwitch(cairo_t* cr, int w, int h, bool on) {
    const double m = 5, th = h - 2 * m;
    roundedRect(cr, m, m, w - 2 * m, th, th / 2);
    if (on)
        setVerticalGradient(cr, m, h - m, hex(0x2E9E5B), hex(0x3DBE72));
    else
        setVerticalGradient(cr, m, h - m, hex(0xB4BAC1), hex(0xCDD2D7));
    cairo_fill_preserve(cr);
    strokeWith(cr, on ? hex(0x23824A) : hex(0x9AA1A9), 1.5);
    // A mark on the free side of the track: a bar for on, a ring for off.
    if (on) {
        roundedRect(cr, w * 0.27 - 2.5, h / 2.0 - 12, 5, 24, 2.5);
        fillWith(cr, hex(0xFFFFFF, 0.9));
    } else {
        ellipse(cr, w * 0.72, h / 2.0, 10, 10);
        strokeWith(cr, hex(0x6E767F, 0.85), 3.5);
    }
    // The knob is concentric with the track's round end, which keeps an even gap of 4 around it.
    // For h = 60 the track is 50 high and the knob's radius 21, with its centre 30 pixels from the
    // left edge when off and 30 from the right when on.
    const double kr = th / 2 - 4;
    const double kx = on ? w - m - 4 - kr : m + 4 + kr;
    ellipse(cr, kx, h / 2.0 + 1.5, kr, kr);
    softShadow(cr, 0, 1.5, 2, 0.35);
    cairo_new_path(cr);
    ellipse(cr, kx, h / 2.0, kr, kr);
    setVerticalGradient(cr, h / 2.0 - kr, h / 2.0 + kr, hex(0xFFFFFF), hex(0xEDEFF1));
    cairo_fill_preserve(cr);
    strokeWith(cr, hex(0x000000, 0.1), 1);
}

}  // namespace

// Adds the art under file names that include any "public/" folder and the ".png" ending. The
// tables are local, so the callbacks capture their row by value; a captured reference would dangle
// once this function returns. The words are string literals, so copying the pointer is enough.
void addMenuArt(ArtRegistry& art) {
    struct BarButton {
        const char* name;
        Icon icon;
        const char* word;
    };
    const BarButton bar[] = {{"btn_option", gearIcon, "Options"},
                             {"btn_play", playIcon, "Play"},
                             {"btn_hint", bulbIcon, "Hint"},
                             {"btn_undo", undoIcon, "Undo"}};
    for (const auto& b : bar) {
        art.add(std::string(b.name) + ".png",
                [b](cairo_t* cr, int w, int h) { barButton(cr, w, h, b.icon, b.word, false); });
        art.add(std::string(b.name) + "_press.png",
                [b](cairo_t* cr, int w, int h) { barButton(cr, w, h, b.icon, b.word, true); });
    }
    art.add("thanh_ngang.png", menuBar);
    art.add("btn_info.png", [](cairo_t* cr, int w, int h) { roundGlassButton(cr, w, h, infoIcon); });
    art.add("public/btn_back.png", [](cairo_t* cr, int w, int h) { roundGlassButton(cr, w, h, backIcon); });
    art.add("popup_play.png", playPopup);
    art.add("public/popup_play_tall.png", playPopup);

    struct Pill {
        const char* name;
        PillColours colours;
        Icon icon;
        const char* word;
        // Has to suit the word's length, since pillButton draws at exactly this size: the longest
        // word here takes 38 where the others take 42.
        double size;
        bool hasPressed;
    };
    const Pill pills[] = {{"btn_newgame", kGreenPill, newGameIcon, "New Game", 42, true},
                          {"btn_replay", kBluePill, replayIcon, "Replay", 42, true},
                          {"public/more_games", kPurplePill, gridIcon, "More Games", 42, false},
                          {"btn_statistics", kTealPill, chartIcon, "Statistics", 42, true},
                          {"auto_complete", kGoldPill, wandIcon, "Auto Complete", 38, true}};
    for (const auto& p : pills) {
        art.add(std::string(p.name) + ".png",
                [p](cairo_t* cr, int w, int h) { pillButton(cr, w, h, p.colours, p.icon, p.word, p.size, false); });
        // More Games has no pressed picture, so no "_press" name is registered for it.
        if (p.hasPressed)
            art.add(std::string(p.name) + "_press.png",
                    [p](cairo_t* cr, int w, int h) { pillButton(cr, w, h, p.colours, p.icon, p.word, p.size, true); });
    }

    art.add("screen_option.png", optionPanel);
    art.add("btn_close.png", closeButton);
    art.add("optionselectbg.png", choiceBackdrop);
    art.add("stroke_black.png", selectionFrame);
    art.add("public/btn_optionsmall.png", [](cairo_t* cr, int w, int h) { toggleSwitch(cr, w, h, false); });
    // For the switch, "_press" is the name of the on state, not of a button held down.
    art.add("public/btn_optionsmall_press.png", [](cairo_t* cr, int w, int h) { toggleSwitch(cr, w, h, true); });
}

}  // namespace assetgen
