/*
 * Traces suit symbols as cairo paths and fills them. drawSuit() looks up the colour and hands over
 * to drawSuitIn(), which calls suitPath() to place one unit-box outline at the wanted spot and
 * size, then fills it with a gradient. The club and the spade consist of overlapping sub-paths, so
 * their look depends on the fill rule.
 */
#include "tools/assetgen/SuitShapes.h"

#include <cmath>

namespace assetgen {
namespace {

// Outlines in a unit box (y down, about -1..1 both ways), clockwise on screen.
void heart(cairo_t* cr) {
    cairo_move_to(cr, 0, -0.55);
    cairo_curve_to(cr, 0.08, -0.84, 0.30, -0.94, 0.52, -0.94);
    cairo_curve_to(cr, 0.82, -0.94, 1.0, -0.70, 1.0, -0.36);
    cairo_curve_to(cr, 1.0, 0.10, 0.52, 0.46, 0, 0.94);
    cairo_curve_to(cr, -0.52, 0.46, -1.0, 0.10, -1.0, -0.36);
    cairo_curve_to(cr, -1.0, -0.70, -0.82, -0.94, -0.52, -0.94);
    cairo_curve_to(cr, -0.30, -0.94, -0.08, -0.84, 0, -0.55);
    cairo_close_path(cr);
}

void diamond(cairo_t* cr) {
    cairo_move_to(cr, 0, -1);
    cairo_curve_to(cr, 0.205, -0.631, 0.459, -0.297, 0.76, 0);
    cairo_curve_to(cr, 0.459, 0.297, 0.205, 0.631, 0, 1);
    cairo_curve_to(cr, -0.205, 0.631, -0.459, 0.297, -0.76, 0);
    cairo_curve_to(cr, -0.459, -0.297, -0.205, -0.631, 0, -1);
    cairo_close_path(cr);
}

void stem(cairo_t* cr, double topY) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0.075, topY);
    cairo_curve_to(cr, 0.10, 0.66, 0.20, 0.88, 0.38, 0.98);
    cairo_line_to(cr, -0.38, 0.98);
    cairo_curve_to(cr, -0.20, 0.88, -0.10, 0.66, -0.075, topY);
    cairo_close_path(cr);
}

void spade(cairo_t* cr) {
    cairo_move_to(cr, 0, -1);
    cairo_curve_to(cr, 0.10, -0.74, 0.98, -0.38, 0.98, 0.12);
    cairo_curve_to(cr, 0.98, 0.48, 0.74, 0.64, 0.50, 0.64);
    cairo_curve_to(cr, 0.30, 0.64, 0.15, 0.55, 0.075, 0.42);
    cairo_line_to(cr, -0.075, 0.42);
    cairo_curve_to(cr, -0.15, 0.55, -0.30, 0.64, -0.50, 0.64);
    cairo_curve_to(cr, -0.74, 0.64, -0.98, 0.48, -0.98, 0.12);
    cairo_curve_to(cr, -0.98, -0.38, -0.10, -0.74, 0, -1);
    cairo_close_path(cr);
    stem(cr, 0.30);
}

void club(cairo_t* cr) {
    const double r = 0.44;
    const double centres[3][2] = {{0, -0.52}, {-0.52, 0.10}, {0.52, 0.10}};
    for (const auto& c : centres) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, c[0], c[1], r, 0, 2 * M_PI);
        cairo_close_path(cr);
    }
    cairo_new_sub_path(cr);
    // The three circles have radius 0.44 but their centres lie 0.52 or more from the origin, so
    // without this disc a hole would show in the middle.
    cairo_arc(cr, 0, 0.0, 0.28, 0, 2 * M_PI);
    cairo_close_path(cr);
    stem(cr, 0.20);
}

}  // namespace

void suitPath(cairo_t* cr, int suit, double cx, double cy, double size) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The unit box is 2 high, so size 40 scales by 20.
    cairo_scale(cr, size / 2, size / 2);
    cairo_new_sub_path(cr);
    switch (suit) {
        case kSpade:
            spade(cr);
            break;
        case kClub:
            club(cr);
            break;
        case kDiamond:
            diamond(cr);
            break;
        default:
            heart(cr);
            break;
    }
    // Restoring undoes the transform but not the path, which stays in the context for the caller
    // to fill or clip.
    cairo_restore(cr);
}

void drawSuitIn(cairo_t* cr, int suit, double cx, double cy, double size, Rgba colour) {
    cairo_save(cr);
    // Even-odd filling would leave gaps where stem and body overlap.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    suitPath(cr, suit, cx, cy, size);
    setVerticalGradient(cr, cy - size / 2, cy + size / 2, lighter(colour, 0.16), darker(colour, 0.08));
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawSuit(cairo_t* cr, int suit, double cx, double cy, double size) {
    drawSuitIn(cr, suit, cx, cy, size, suitColour(suit));
}

}  // namespace assetgen
