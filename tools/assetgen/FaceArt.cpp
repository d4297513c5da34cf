/*
 * Paints the court cards from simple filled and stroked paths, all in fixed frame coordinates.
 * addFaceArt registers one drawing per rank and suit, and each runs drawCourt, which takes its
 * colours from lookOf and calls the part painters from back to front. Nothing but that order
 * decides what covers what: hair behind the head, then robe, head and features, then front hair,
 * collar and headwear, with the held object either behind or in front of the bust. The part
 * painters share just the context and the Look, and finish their own paths by filling or stroking
 * them.
 */
#include <cmath>

#include "tools/assetgen/ArtRegistry.h"
#include "tools/assetgen/AssetManifest.h"
#include "tools/assetgen/SuitShapes.h"

// The twelve court pictures: one bust per rank and suit in a framed panel, robed
// in the suit's colour, told apart by headwear, hair and what each one holds.
namespace assetgen {
namespace {

enum class Rank { Jack, Queen, King };

// The colours one suit lends to its three figures. The light robe shade mostly starts gradients
// that end in the plain one, and the dark hair shade is used behind the head.
struct Look {
    Rgba robe, robeLight, hair, hairDark, panel;
};

// Robe and panel shades follow from the suit's own colour and its red or black group, while the
// hair colour is picked by suit. Hearts are the default case.
Look lookOf(int suit) {
    const Rgba c = suitColour(suit);
    Look l;
    l.robe = c;
    // Moves each channel part of the way to white: with 0.22 a channel at 0.2 rises to 0.2 + 0.8 *
    // 0.22 = 0.376. Black suits get the larger step.
    l.robeLight = lighter(c, isRedSuit(suit) ? 0.18 : 0.22);
    switch (suit) {
        case kSpade:
            l.hair = hex(0x2D3038);
            break;
        case kClub:
            l.hair = hex(0x6E4A2C);
            break;
        case kDiamond:
            l.hair = hex(0xD9A243);
            break;
        default:
            l.hair = hex(0x8F3A20);
            break;
    }
    // Has to follow the switch, because it is derived from the hair colour chosen there.
    l.hairDark = darker(l.hair, 0.25);
    l.panel = isRedSuit(suit) ? hex(0xFCEBE7) : hex(0xE9EDF2);
    return l;
}

// Geometry of the bust, in frame pixels (136 x 144).
constexpr double kHx = 68, kHy = 62, kHrx = 15.5, kHry = 19;
// The panel runs from 8 to 128 across and 2 to 130 down, so its middle is x = 68, the same as the
// head's. Mirrored shapes below depend on that shared axis.
constexpr double kPanelX = 8, kPanelY = 2, kPanelW = 120, kPanelH = 128;

const Rgba& gold() {
    return palette::kGold;
}
const Rgba& goldDark() {
    return palette::kGoldDark;
}

// Mirrored about x = 68, as in 12 against 124 and 56 against 80. The hem at 146 lies below the
// panel's bottom at 130, so the clip in drawCourt cuts it and no lower edge shows.
void robeShape(cairo_t* cr) {
    cairo_move_to(cr, 12, 146);
    cairo_curve_to(cr, 14, 112, 34, 96, 56, 93);
    cairo_line_to(cr, 80, 93);
    cairo_curve_to(cr, 102, 96, 122, 112, 124, 146);
    cairo_close_path(cr);
}

void drawBody(cairo_t* cr, const Look& l) {
    robeShape(cr);
    setVerticalGradient(cr, 92, 140, l.robeLight, l.robe);
    cairo_fill(cr);
    // Neck, then a soft shadow where the head meets it.
    roundedRect(cr, kHx - 7.5, kHy + 8, 15, 26, 5);
    fillWith(cr, palette::kSkinShade);
}

void drawHead(cairo_t* cr) {
    // Ears first, so the face covers their inner half.
    ellipse(cr, kHx - kHrx + 0.5, kHy + 2, 3.6, 5.2);
    fillWith(cr, palette::kSkinShade);
    ellipse(cr, kHx + kHrx - 0.5, kHy + 2, 3.6, 5.2);
    fillWith(cr, palette::kSkinShade);
    // The face ellipse runs from x 52.5 to 83.5, while the ears are centred at 53 and 83, so
    // roughly their outer halves stay in view.
    ellipse(cr, kHx, kHy, kHrx, kHry);
    setVerticalGradient(cr, kHy - kHry, kHy + kHry, lighter(palette::kSkin, 0.2), palette::kSkin);
    cairo_fill(cr);
}

// Works outwards from the head centre, with `side` as -1 or 1 to mirror brows, eyes and cheeks.
// Rank changes weight and colour: a king has heavier brows, a queen gets lid lines and stronger
// cheeks and lips. It must run after drawHead, which would paint over it.
void drawFeatures(cairo_t* cr, const Look& l, Rank rank, bool smile) {
    const Rgba ink = palette::kInk;
    // Brows in the hair colour, eyes as dark ovals with a glint.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, kHx + side * 3.2, kHy - 5.5);
        cairo_curve_to(cr, kHx + side * 5.5, kHy - 7.5, kHx + side * 8, kHy - 7.2, kHx + side * 10, kHy - 5.2);
        strokeWith(cr, rank == Rank::Queen ? darker(l.hair, 0.1) : l.hairDark, rank == Rank::King ? 2.2 : 1.6);
        ellipse(cr, kHx + side * 6.3, kHy - 0.5, 1.9, 2.4);
        fillWith(cr, ink);
        // The 0.7 shift is not multiplied by `side`, so both glints sit on the right of their
        // eyes, as from a single light.
        ellipse(cr, kHx + side * 6.3 + 0.7, kHy - 1.3, 0.6, 0.6);
        fillWith(cr, hex(0xFFFFFF, 0.9));
    }
    if (rank == Rank::Queen) {
        for (int side : {-1, 1}) {
            cairo_move_to(cr, kHx + side * 4, kHy - 2.6);
            // The outer end is 0.8 higher than the inner one, which lifts the corner of the eye.
            cairo_line_to(cr, kHx + side * 9.6, kHy - 3.4);
            strokeWith(cr, ink, 1.0);
        }
    }
    // Nose: one soft stroke.
    cairo_move_to(cr, kHx + 0.5, kHy + 1);
    cairo_curve_to(cr, kHx + 2.6, kHy + 5.5, kHx + 2.2, kHy + 7.2, kHx - 0.6, kHy + 7.6);
    strokeWith(cr, palette::kSkinShade, 1.6);
    if (rank != Rank::King) {
        for (int side : {-1, 1}) {
            ellipse(cr, kHx + side * 9.5, kHy + 7, 3.4, 2.4);
            fillWith(cr, hex(0xF08A7E, rank == Rank::Queen ? 0.45 : 0.3));
        }
    }
    const Rgba lips = rank == Rank::Queen ? hex(0xC9404A) : hex(0xA4503F);
    cairo_move_to(cr, kHx - 4.4, kHy + 11);
    // Both mouths share their end points, and the control points set the depth. A curve like this
    // sinks three quarters of the way to them: 2.1 for the smile and about 1.05 for the straight
    // mouth.
    if (smile)
        cairo_curve_to(cr, kHx - 2, kHy + 13.8, kHx + 2, kHy + 13.8, kHx + 4.4, kHy + 11);
    else
        cairo_curve_to(cr, kHx - 2, kHy + 12.4, kHx + 2, kHy + 12.4, kHx + 4.4, kHy + 11);
    strokeWith(cr, lips, rank == Rank::Queen ? 2.2 : 1.7);
}

// Larger than the head and set 3 higher, so once the face is painted a rim 3.5 wide is left at the
// sides and 5.5 at the top, with nothing below the chin.
void shortHairBack(cairo_t* cr, const Look& l) {
    ellipse(cr, kHx, kHy - 3, kHrx + 3.5, kHry + 2.5);
    fillWith(cr, l.hairDark);
}

// `hairline` is the height of the hair's lower edge above the head centre, measured at the middle
// of the forehead. With 13 the edge is at y 49, with 12 at y 50, so a larger value shows more
// forehead.
void hairCap(cairo_t* cr, const Look& l, double hairline) {
    // The part of the hair that lies over the head, down to the hairline.
    cairo_move_to(cr, kHx - kHrx - 1.5, kHy + 2);
    cairo_curve_to(cr, kHx - kHrx - 3, kHy - kHry - 6, kHx + kHrx + 3, kHy - kHry - 6, kHx + kHrx + 1.5, kHy + 2);
    cairo_curve_to(cr, kHx + kHrx - 1, kHy - 6, kHx + 6, kHy - hairline, kHx, kHy - hairline);
    cairo_curve_to(cr, kHx - 6, kHy - hairline, kHx - kHrx + 1, kHy - 6, kHx - kHrx - 1.5, kHy + 2);
    cairo_close_path(cr);
    setVerticalGradient(cr, kHy - kHry - 4, kHy, lighter(l.hair, 0.12), l.hair);
    cairo_fill(cr);
}

// drawCourt passes the suit number as the style, so changing the numbers of the suits would also
// swap the queens' hair. Whatever is painted here lies under the robe and head, which come later.
void longHairBack(cairo_t* cr, const Look& l, int style) {
    switch (style) {
        case 0:  // a high bun behind the crown, hair drawn back
            ellipse(cr, kHx, kHy - kHry - 6, 11, 9);
            fillWith(cr, l.hairDark);
            ellipse(cr, kHx, kHy - 2, kHrx + 4, kHry + 3);
            fillWith(cr, l.hairDark);
            break;
        case 1:  // straight, to the shoulders
            cairo_move_to(cr, kHx - 20, kHy - 4);
            cairo_curve_to(cr, kHx - 22, kHy - 30, kHx + 22, kHy - 30, kHx + 20, kHy - 4);
            // The hair widens to 23 on each side and ends at y 106. The robe starts at 93 and
            // covers that straight lower edge.
            cairo_curve_to(cr, kHx + 22, kHy + 18, kHx + 25, kHy + 34, kHx + 23, kHy + 44);
            cairo_line_to(cr, kHx - 23, kHy + 44);
            cairo_curve_to(cr, kHx - 25, kHy + 34, kHx - 22, kHy + 18, kHx - 20, kHy - 4);
            fillWith(cr, l.hairDark);
            break;
        case 2:  // two braids over the shoulders
            ellipse(cr, kHx, kHy - 2, kHrx + 3.5, kHry + 2.5);
            fillWith(cr, l.hairDark);
            for (int side : {-1, 1}) {
                for (int k = 0; k < 5; ++k) {
                    // Links are 8 apart but 11.2 tall, so each covers the foot of the one above by
                    // 3.2. They are painted one at a time so that their dark outlines separate
                    // them, and they drift outwards from 16 to 20.8.
                    ellipse(cr, kHx + side * (16 + k * 1.2), kHy + 10 + k * 8, 5.2, 5.6);
                    fillStroke(cr, l.hair, l.hairDark, 1.2);
                }
            }
            break;
        default:  // full curls
            for (int k = 0; k < 7; ++k) {
                // Runs from pi to two pi, which is the upper half of the circle because y grows
                // downwards: k = 0 is at the left, 3 at the crown and 6 at the right.
                const double t = M_PI * (1.0 + k / 6.0);
                ellipse(cr, kHx + std::cos(t) * 20, kHy - 4 + std::sin(t) * 20, 8, 8);
            }
            for (int side : {-1, 1})
                for (int k = 0; k < 4; ++k) ellipse(cr, kHx + side * (20 + (k % 2) * 3), kHy + 2 + k * 11, 8.5, 8);
            // The curls and this oval make one path with a single fill. The ellipses all turn the
            // same way, so overlaps stay solid and the result is one silhouette.
            ellipse(cr, kHx, kHy - 4, kHrx + 5, kHry + 4);
            fillWith(cr, l.hairDark);
            break;
    }
}

// `r` is half the height and the half-width is 0.8 of it, so r = 5 gives a stone 10 tall and 8
// wide.
void gem(cairo_t* cr, double x, double y, double r, Rgba c) {
    cairo_move_to(cr, x, y - r);
    cairo_line_to(cr, x + r * 0.8, y);
    cairo_line_to(cr, x, y + r);
    cairo_line_to(cr, x - r * 0.8, y);
    cairo_close_path(cr);
    fillWith(cr, c);
}

// `y` is the top edge and `halfW` reaches to both sides of the head's axis. Called after the
// points of a crown, it hides their flat feet.
void crownBand(cairo_t* cr, double y, double halfW, double h) {
    roundedRect(cr, kHx - halfW, y, 2 * halfW, h, 2);
    setVerticalGradient(cr, y, y + h, lighter(gold(), 0.15), darker(gold(), 0.1));
    cairo_fill_preserve(cr);
    strokeWith(cr, goldDark(), 1.0);
}

// Paints whatever path the caller has built and clears it with the stroke. y0 and y1 place the
// gradient and do not limit the shape, so they should match its top and bottom.
void fillGold(cairo_t* cr, double y0, double y1) {
    setVerticalGradient(cr, y0, y1, lighter(gold(), 0.25), gold());
    cairo_fill_preserve(cr);
    strokeWith(cr, goldDark(), 1.0);
}

// Builds the upper part first and lays the band over it. All four crowns share the band's position
// and differ in points, stones and trim.
void kingCrown(cairo_t* cr, int suit, const Look& l) {
    const double base = kHy - kHry + 5;  // band bottom sits on the brow of the hair
    // With the head at 62 and 19 tall above its centre, base is 48 and top is 39. The points rise
    // from top, so they get a smaller y.
    const double top = base - 9;
    switch (suit) {
        case kSpade: {  // three tall points with pearls
            cairo_move_to(cr, kHx - 19, top);
            cairo_line_to(cr, kHx - 17, top - 17);
            cairo_line_to(cr, kHx - 9, top - 6);
            cairo_line_to(cr, kHx, top - 22);
            cairo_line_to(cr, kHx + 9, top - 6);
            cairo_line_to(cr, kHx + 17, top - 17);
            cairo_line_to(cr, kHx + 19, top);
            cairo_close_path(cr);
            fillGold(cr, top - 22, top);
            for (double x : {-17.0, 0.0, 17.0}) {
                // Pearls sit one unit above the points: 23 over the middle one, which is 22 high,
                // and 18 over the outer two, which are 17 high.
                ellipse(cr, kHx + x, top - (x == 0 ? 23 : 18), 2.6, 2.6);
                fillWith(cr, hex(0xF6F1E6));
            }
            crownBand(cr, top, 19.5, 9);
            gem(cr, kHx, top + 4.5, 3.6, l.robeLight);
            break;
        }
        case kClub: {  // five rounded lobes
            cairo_move_to(cr, kHx - 19, top);
            for (int i = 0; i < 5; ++i) {
                const double x = kHx - 16 + i * 8;
                cairo_line_to(cr, x - 3, top - 9);
                // From pi to two pi the arc passes over the top, giving a round lobe. The five
                // centres are 8 apart, from x 52 to 84, and cairo joins the line before to the
                // start of the arc.
                cairo_arc(cr, x, top - 10, 3.4, M_PI, 2 * M_PI);
                cairo_line_to(cr, x + 3, top - 9);
            }
            cairo_line_to(cr, kHx + 19, top);
            cairo_close_path(cr);
            fillGold(cr, top - 14, top);
            crownBand(cr, top, 19.5, 9);
            for (double x : {-11.0, 0.0, 11.0}) {
                ellipse(cr, kHx + x, top + 4.5, 2.3, 2.3);
                fillWith(cr, x == 0 ? hex(0x2E7D4F) : hex(0xF6F1E6));
            }
            break;
        }
        case kDiamond: {  // low spikes, a row of diamonds
            cairo_move_to(cr, kHx - 19, top);
            for (int i = 0; i < 4; ++i) {
                const double x = kHx - 19 + i * 9.5;
                // Four spikes of width 9.5 fill the 38 units from edge to edge, the inner two 15
                // high and the outer two 11.
                cairo_line_to(cr, x + 4.75, top - (i == 1 || i == 2 ? 15 : 11));
                cairo_line_to(cr, x + 9.5, top);
            }
            cairo_close_path(cr);
            fillGold(cr, top - 15, top);
            crownBand(cr, top, 19.5, 9);
            // Starts half a spike in, at -19 + 4.75 = -14.25, so each stone lies right under a
            // peak.
            for (int i = 0; i < 4; ++i) gem(cr, kHx - 14.25 + i * 9.5, top + 4.5, 3.4, hex(0xFFFFFF, 0.92));
            gem(cr, kHx, top - 20, 4.6, l.robe);
            break;
        }
        default: {  // an arched crown topped with a heart
            cairo_move_to(cr, kHx - 19, top);
            cairo_curve_to(cr, kHx - 20, top - 16, kHx - 8, top - 20, kHx, top - 20);
            cairo_curve_to(cr, kHx + 8, top - 20, kHx + 20, top - 16, kHx + 19, top);
            cairo_close_path(cr);
            setColour(cr, l.robe);
            cairo_fill_preserve(cr);
            strokeWith(cr, goldDark(), 1.0);
            for (double x : {-9.0, 0.0, 9.0}) {
                // The ribs spread at the band and gather at the crown's top: for x = 9 the foot is
                // 17.1 from the middle and the upper end 2.7. With x = 0 the rib is a straight
                // line.
                cairo_move_to(cr, kHx + x * 1.9, top);
                cairo_curve_to(cr, kHx + x * 1.6, top - 12, kHx + x * 0.6, top - 19, kHx + x * 0.3, top - 20);
            }
            strokeWith(cr, gold(), 2.2);
            drawSuitIn(cr, kHeart, kHx, top - 25, 10, gold());
            crownBand(cr, top, 20, 9);
            for (double x : {-12.0, 12.0}) gem(cr, kHx + x, top + 4.5, 3, hex(0xFFFFFF, 0.9));
            ellipse(cr, kHx, top + 4.5, 2.6, 2.6);
            fillWith(cr, l.robeLight);
            break;
        }
    }
}

// A low curved band with three points, the middle one 12 above y. Here y is 45, so the tiara peaks
// at 33. The badge is placed in the foot of the middle point, where the gold is tall enough to
// hold it.
void tiara(cairo_t* cr, int suit, const Look& l) {
    const double y = kHy - kHry + 2;
    cairo_move_to(cr, kHx - 15, y + 3);
    cairo_curve_to(cr, kHx - 8, y - 2, kHx + 8, y - 2, kHx + 15, y + 3);
    cairo_line_to(cr, kHx + 13, y - 3);
    cairo_line_to(cr, kHx + 7, y - 1);
    cairo_line_to(cr, kHx, y - 12);
    cairo_line_to(cr, kHx - 7, y - 1);
    cairo_line_to(cr, kHx - 13, y - 3);
    cairo_close_path(cr);
    fillGold(cr, y - 12, y + 3);
    if (suit == kDiamond) {
        gem(cr, kHx, y - 4, 3.4, l.robe);
    } else if (suit == kHeart) {
        drawSuitIn(cr, kHeart, kHx, y - 4.5, 6.5, l.robe);
    } else {
        ellipse(cr, kHx, y - 4, 2.4, 2.4);
        fillWith(cr, suit == kClub ? hex(0x2E7D4F) : hex(0xF6F1E6));
    }
}

// Drawn lying along the x axis with the root at (0, 0), then turned about that root. Negative
// angles lift the tip because y grows downwards: -0.45 leans up to the right, -1.9 stands slightly
// left of upright and -2.5 points up to the left.
void feather(cairo_t* cr, double x, double y, double angle, double len, Rgba c) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.25, -len * 0.2, len * 0.7, -len * 0.22, len, -len * 0.02);
    cairo_curve_to(cr, len * 0.7, len * 0.1, len * 0.3, len * 0.12, 0, 0);
    fillWith(cr, c);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, len * 0.4, -len * 0.06, len * 0.75, -len * 0.06, len, -len * 0.02);
    strokeWith(cr, withAlpha(darker(c, 0.35), 0.8), 1.0);
    cairo_restore(cr);
}

// Hats are placed from y = 47, four units below the top of the head. The three with feathers paint
// the feather first, so its root disappears under the cloth.
void jackHat(cairo_t* cr, int suit, const Look& l) {
    const double y = kHy - kHry + 4;
    switch (suit) {
        case kSpade: {  // a tilted beret with a long feather
            feather(cr, kHx + 8, y - 6, -0.45, 28, hex(0xF3F0E8));
            // The lighter oval is wider and lower than the one painted over it, so it stays
            // visible as the beret's rolled edge.
            ellipse(cr, kHx - 2, y - 5, 23, 8.5);
            setColour(cr, l.robeLight);
            cairo_fill(cr);
            ellipse(cr, kHx - 2, y - 8, 17, 7);
            fillWith(cr, l.robe);
            cairo_move_to(cr, kHx - 22, y - 2);
            cairo_curve_to(cr, kHx - 8, y + 2, kHx + 8, y + 2, kHx + 19, y - 3);
            strokeWith(cr, gold(), 2);
            break;
        }
        case kClub: {  // a soft hood with a tassel
            cairo_move_to(cr, kHx - 20, y + 18);
            cairo_curve_to(cr, kHx - 24, y - 14, kHx + 8, y - 22, kHx + 20, y - 10);
            cairo_curve_to(cr, kHx + 30, y - 4, kHx + 34, y + 4, kHx + 36, y + 12);
            cairo_curve_to(cr, kHx + 28, y + 4, kHx + 24, y + 2, kHx + 20, y + 18);
            // This last curve runs back across the forehead and leaves the face open; without it
            // the hood would cover the eyes.
            cairo_curve_to(cr, kHx + 14, y - 4, kHx - 14, y - 4, kHx - 20, y + 18);
            cairo_close_path(cr);
            setVerticalGradient(cr, y - 20, y + 18, l.robeLight, l.robe);
            cairo_fill(cr);
            ellipse(cr, kHx + 36, y + 15, 3.5, 3.5);
            fillWith(cr, gold());
            cairo_move_to(cr, kHx - 17, y + 6);
            cairo_curve_to(cr, kHx - 8, y - 2, kHx + 8, y - 2, kHx + 17, y + 6);
            strokeWith(cr, gold(), 2);
            break;
        }
        case kDiamond: {  // a brimmed hat with a plume
            feather(cr, kHx - 6, y - 12, -1.9, 28, l.robeLight);
            ellipse(cr, kHx, y - 2, 26, 6.5);
            fillWith(cr, darker(l.robe, 0.15));
            roundedRect(cr, kHx - 14, y - 16, 28, 15, 5);
            setVerticalGradient(cr, y - 16, y, l.robeLight, l.robe);
            cairo_fill(cr);
            roundedRect(cr, kHx - 14, y - 6, 28, 4, 1);
            fillWith(cr, gold());
            // The band spans y - 6 to y - 2, so the stone at y - 4 is centred on it.
            gem(cr, kHx, y - 4, 3.6, hex(0xFFFFFF, 0.95));
            break;
        }
        default: {  // a round cap with a heart badge and a feather
            feather(cr, kHx - 14, y - 8, -2.5, 30, hex(0xF3F0E8));
            cairo_move_to(cr, kHx - 19, y);
            cairo_curve_to(cr, kHx - 19, y - 20, kHx + 19, y - 20, kHx + 19, y);
            cairo_close_path(cr);
            setVerticalGradient(cr, y - 16, y, l.robeLight, l.robe);
            cairo_fill(cr);
            roundedRect(cr, kHx - 20, y - 3, 40, 5, 2);
            fillWith(cr, gold());
            drawSuitIn(cr, kHeart, kHx + 8, y - 8, 8, hex(0xFFFFFF, 0.95));
            break;
        }
    }
}

// The outline follows the outer edge from left to right and returns along the inner edge, leaving
// a curved band. The spots are listed as mirrored pairs about x = 68: 30 and 106, 42 and 94, 56
// and 80.
void ermineCollar(cairo_t* cr) {
    cairo_move_to(cr, 20, 124);
    cairo_curve_to(cr, 30, 104, 48, 97, 68, 97);
    cairo_curve_to(cr, 88, 97, 106, 104, 116, 124);
    cairo_line_to(cr, 106, 128);
    cairo_curve_to(cr, 98, 112, 84, 106, 68, 106);
    cairo_curve_to(cr, 52, 106, 38, 112, 30, 128);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xFBFAF6), hex(0xD8D4CA), 1.0);
    const double spots[][2] = {{30, 116}, {42, 105}, {56, 101}, {80, 101}, {94, 105}, {106, 116}};
    for (const auto& s : spots) {
        ellipse(cr, s[0], s[1], 1.3, 2.6);
        fillWith(cr, palette::kInk);
    }
}

// The chain is painted first so the disc can overlap it. With y = 110 the chain sags to 104.5,
// while the disc is centred at 114 and starts at 105.5.
void medallion(cairo_t* cr, int suit, double y) {
    cairo_move_to(cr, 50, 100);
    cairo_curve_to(cr, 56, y - 4, 80, y - 4, 86, 100);
    strokeWith(cr, gold(), 2.2);
    ellipse(cr, kHx, y + 4, 8.5, 8.5);
    fillGold(cr, y - 4, y + 12);
    cairo_new_path(cr);
    drawSuitIn(cr, suit, kHx, y + 4.3, 9.5, isRedSuit(suit) ? hex(0xB71C1C) : palette::kInk);
}

// Paints skin over the robe, so it has to come after drawBody. The gold edging then covers the
// seam between skin and cloth.
void queenNeckline(cairo_t* cr, int suit) {
    // A rounded neckline showing the throat, with a bead necklace.
    cairo_move_to(cr, 54, 93);
    cairo_curve_to(cr, 56, 106, 80, 106, 82, 93);
    cairo_close_path(cr);
    fillWith(cr, palette::kSkinShade);
    cairo_move_to(cr, 38, 100);
    cairo_curve_to(cr, 50, 94, 54, 93, 54, 93);
    cairo_curve_to(cr, 56, 108, 80, 108, 82, 93);
    cairo_curve_to(cr, 82, 93, 86, 94, 98, 100);
    strokeWith(cr, gold(), 3);
    for (int i = 0; i < 7; ++i) {
        const double t = i / 6.0;
        // The beads hang on half a sine wave: the ends are at y 98 and the fourth bead at 104.
        // They are about 3.67 apart and 3.6 wide, so they nearly touch.
        const double x = 57 + 22 * t, yy = 98 + 6 * std::sin(M_PI * t);
        ellipse(cr, x, yy, 1.8, 1.8);
        fillWith(cr, hex(0xFBF7EE));
    }
    drawSuitIn(cr, suit, kHx, 109, 8, gold());
}

void jackCollar(cairo_t* cr, int suit) {
    cairo_move_to(cr, 50, 94);
    cairo_curve_to(cr, 56, 104, 80, 104, 86, 94);
    cairo_line_to(cr, 92, 99);
    cairo_curve_to(cr, 82, 112, 54, 112, 44, 99);
    cairo_close_path(cr);
    fillStroke(cr, hex(0xFBFAF6), hex(0xD8D4CA), 1.0);
    // Three buttons on the middle line at y 114, 121 and 128, below the collar.
    for (int i = 0; i < 3; ++i) {
        ellipse(cr, kHx, 114 + i * 7, 2.2, 2.2);
        fillWith(cr, gold());
    }
    cairo_move_to(cr, 36, 146);
    cairo_curve_to(cr, 40, 124, 46, 110, 50, 106);
    // The second seam starts with its own move, so one stroke paints both without a line between
    // them. Their x values mirror each other: 36 and 100, 50 and 86.
    cairo_move_to(cr, 100, 146);
    cairo_curve_to(cr, 96, 124, 90, 110, 86, 106);
    strokeWith(cr, withAlpha(gold(), 0.9), 2);
    drawSuitIn(cr, suit, 46, 124, 9, gold());
}

// Works from blade to pommel, each piece hiding the end of the one before: the guard starts at 91
// while the blade ends at 92. After the 1.1 enlargement in drawCourt the tip moves from y 20 to 9,
// still inside the panel that begins at 2.
void sword(cairo_t* cr, double x) {
    cairo_move_to(cr, x - 4, 92);
    cairo_line_to(cr, x - 4, 30);
    cairo_line_to(cr, x, 20);
    cairo_line_to(cr, x + 4, 30);
    cairo_line_to(cr, x + 4, 92);
    cairo_close_path(cr);
    setVerticalGradient(cr, 20, 92, hex(0xF4F7F9), palette::kSilver);
    cairo_fill_preserve(cr);
    strokeWith(cr, palette::kSilverDark, 1.0);
    cairo_move_to(cr, x, 30);
    cairo_line_to(cr, x, 88);
    strokeWith(cr, withAlpha(palette::kSilverDark, 0.6), 1.0);
    roundedRect(cr, x - 13, 91, 26, 5.5, 2.5);
    fillGold(cr, 91, 96);
    roundedRect(cr, x - 3, 96, 6, 20, 2);
    fillWith(cr, hex(0x5D3A1E));
    ellipse(cr, x, 118, 4.2, 4.2);
    fillGold(cr, 114, 122);
}

void axe(cairo_t* cr, double x) {
    cairo_save(cr);
    // Lowers the whole axe. Without it the knob's top at 10.5 would be enlarged to about -1.5 and
    // be clipped; moved to 19.5, it ends near 8.5.
    cairo_translate(cr, 0, 9);
    roundedRect(cr, x - 2.6, 16, 5.2, 116, 2.5);
    fillWith(cr, hex(0x6B4424));
    // The blade faces left, away from the figure, and starts and ends one unit right of the
    // shaft's centre so that it looks fixed to the wood.
    cairo_move_to(cr, x + 1, 22);
    cairo_curve_to(cr, x - 7, 18, x - 15, 22, x - 19, 29);
    cairo_curve_to(cr, x - 14, 39, x - 14, 47, x - 19, 56);
    cairo_curve_to(cr, x - 12, 60, x - 6, 57, x + 1, 51);
    cairo_close_path(cr);
    setVerticalGradient(cr, 18, 60, hex(0xF4F7F9), palette::kSilver);
    cairo_fill_preserve(cr);
    strokeWith(cr, palette::kSilverDark, 1.0);
    cairo_move_to(cr, x + 2, 30);
    cairo_line_to(cr, x + 8, 36);
    cairo_line_to(cr, x + 2, 42);
    fillWith(cr, palette::kSilverDark);
    ellipse(cr, x, 14, 3.5, 3.5);
    fillGold(cr, 10, 18);
    cairo_restore(cr);
}

void sceptre(cairo_t* cr, double x, const Look& l) {
    cairo_save(cr);
    cairo_translate(cr, 0, 11);
    roundedRect(cr, x - 2.5, 30, 5, 100, 2.5);
    setVerticalGradient(cr, 30, 130, lighter(gold(), 0.2), darker(gold(), 0.15));
    cairo_fill(cr);
    // The two grip rings are painted after the rod because they are wider and must lie across it.
    for (double y : {58.0, 86.0}) {
        roundedRect(cr, x - 5, y, 10, 5, 2.5);
        fillGold(cr, y, y + 5);
    }
    ellipse(cr, x, 31, 7, 3.5);
    fillGold(cr, 28, 35);
    cairo_new_path(cr);
    suitPath(cr, kDiamond, x, 17, 24);
    setVerticalGradient(cr, 5, 29, lighter(l.robe, 0.3), darker(l.robe, 0.1));
    cairo_fill_preserve(cr);
    strokeWith(cr, goldDark(), 1.2);
    cairo_restore(cr);
}

// The cross goes first, since its foot reaches y - 10 and the ball's top is at y - 12; the ball
// hides the last two units.
void orb(cairo_t* cr, double x, double y, const Look& l) {
    roundedRect(cr, x - 1.8, y - 22, 3.6, 12, 1);
    fillGold(cr, y - 22, y - 10);
    roundedRect(cr, x - 5.5, y - 18.5, 11, 3.6, 1);
    fillGold(cr, y - 19, y - 15);
    ellipse(cr, x, y, 12, 12);
    // The bright centre is moved up and to the left, which makes the flat disc look round.
    setRadialGradient(cr, x - 4, y - 5, 16, lighter(gold(), 0.45), darker(gold(), 0.15));
    cairo_fill_preserve(cr);
    strokeWith(cr, goldDark(), 1.2);
    cairo_move_to(cr, x - 12, y);
    cairo_curve_to(cr, x - 6, y + 4, x + 6, y + 4, x + 12, y);
    cairo_move_to(cr, x, y - 12);
    cairo_line_to(cr, x, y + 12);
    strokeWith(cr, goldDark(), 1.4);
    drawSuitIn(cr, kHeart, x + 5.5, y - 5, 6, l.robe);
}

void fan(cairo_t* cr, double x, double y, const Look& l) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, -0.35);
    cairo_move_to(cr, 0, 0);
    // The sweep from 1.12 to 1.88 pi is centred on 1.5 pi, which is straight up. The rotation
    // above then tips the whole fan to the left about its pivot.
    cairo_arc(cr, 0, 0, 30, M_PI * 1.12, M_PI * 1.88);
    cairo_close_path(cr);
    setRadialGradient(cr, 0, 0, 30, l.robeLight, l.robe);
    cairo_fill_preserve(cr);
    strokeWith(cr, gold(), 1.4);
    for (int i = 0; i <= 6; ++i) {
        // Divides the 0.76 pi sweep into six equal parts, so seven ribs include both edges; rib 3
        // is at 1.5 pi, in the middle.
        const double a = M_PI * (1.12 + 0.76 * i / 6.0);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 30 * std::cos(a), 30 * std::sin(a));
    }
    strokeWith(cr, withAlpha(gold(), 0.85), 1.0);
    cairo_arc(cr, 0, 0, 24, M_PI * 1.12, M_PI * 1.88);
    strokeWith(cr, withAlpha(hex(0xFFFFFF), 0.5), 1.2);
    ellipse(cr, 0, 0, 3, 3);
    fillWith(cr, gold());
    cairo_restore(cr);
}

// The leaves hang at fixed distances below `top`, down to about 64, so the stem should be longer
// than that. The tulip's runs from 62 to 132 and the rose's from 58 to 132.
void flowerStem(cairo_t* cr, double x, double top, double bottom) {
    cairo_move_to(cr, x, bottom);
    cairo_curve_to(cr, x - 3, (top + bottom) / 2, x + 3, top + 20, x, top);
    strokeWith(cr, hex(0x2E7D4F), 3);
    cairo_move_to(cr, x, top + 40);
    cairo_curve_to(cr, x + 10, top + 28, x + 16, top + 32, x + 16, top + 30);
    cairo_curve_to(cr, x + 14, top + 40, x + 6, top + 44, x, top + 40);
    fillWith(cr, hex(0x3C9A5F));
    cairo_move_to(cr, x, top + 60);
    cairo_curve_to(cr, x - 10, top + 48, x - 15, top + 52, x - 15, top + 50);
    cairo_curve_to(cr, x - 13, top + 60, x - 6, top + 64, x, top + 60);
    fillWith(cr, hex(0x3C9A5F));
}

void tulip(cairo_t* cr, double x, double y, const Look& l) {
    // The stem begins 8 below the flower's centre, inside the bloom that reaches 12, so the bloom
    // covers the joint.
    flowerStem(cr, x, y + 8, 132);
    cairo_move_to(cr, x - 10, y - 8);
    cairo_line_to(cr, x - 4, y - 2);
    cairo_line_to(cr, x, y - 12);
    cairo_line_to(cr, x + 4, y - 2);
    cairo_line_to(cr, x + 10, y - 8);
    cairo_curve_to(cr, x + 11, y + 6, x + 6, y + 12, x, y + 12);
    cairo_curve_to(cr, x - 6, y + 12, x - 11, y + 6, x - 10, y - 8);
    cairo_close_path(cr);
    setVerticalGradient(cr, y - 12, y + 12, l.robeLight, l.robe);
    cairo_fill(cr);
}

void rose(cairo_t* cr, double x, double y, const Look& l) {
    flowerStem(cr, x, y + 6, 132);
    ellipse(cr, x, y, 11, 10);
    setRadialGradient(cr, x - 2, y - 3, 14, lighter(l.robe, 0.3), darker(l.robe, 0.1));
    cairo_fill(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x, y, 6.5, 0.4, 2 * M_PI - 0.6);
    // Keeps the second petal line from being joined to the end of the first. Both arcs stop about
    // one radian short of a full turn, and the gaps face different ways.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + 0.5, y - 0.5, 3, 1.0, 2 * M_PI);
    strokeWith(cr, darker(l.robe, 0.3), 1.3);
}

// The handle is painted first and its upper end slips under the frame. The glass is 3.5 smaller
// than the frame in both radii, which leaves an even gold rim.
void mirror(cairo_t* cr, double x, double y) {
    roundedRect(cr, x - 2.8, y + 14, 5.6, 26, 2.5);
    fillGold(cr, y + 14, y + 40);
    ellipse(cr, x, y, 12, 15);
    fillGold(cr, y - 15, y + 15);
    cairo_new_path(cr);
    ellipse(cr, x, y, 8.5, 11.5);
    setVerticalGradient(cr, y - 12, y + 12, hex(0xEAF4FA), hex(0xA9C6D6));
    cairo_fill(cr);
    cairo_move_to(cr, x - 4, y - 6);
    cairo_line_to(cr, x + 1, y - 9);
    strokeWith(cr, hex(0xFFFFFF, 0.9), 1.6);
}

void spear(cairo_t* cr, double x) {
    cairo_save(cr);
    // Lowers the spear by 11 so that its tip, at 6, survives the enlargement: 17 becomes about
    // 5.7, inside the panel, where 6 would land above it.
    cairo_translate(cr, 0, 11);
    roundedRect(cr, x - 2.2, 30, 4.4, 104, 2);
    fillWith(cr, hex(0x6B4424));
    cairo_move_to(cr, x, 6);
    cairo_curve_to(cr, x + 7, 16, x + 7, 26, x, 34);
    cairo_curve_to(cr, x - 7, 26, x - 7, 16, x, 6);
    setVerticalGradient(cr, 6, 34, hex(0xF4F7F9), palette::kSilver);
    cairo_fill_preserve(cr);
    strokeWith(cr, palette::kSilverDark, 1.0);
    roundedRect(cr, x - 5, 33, 10, 4, 2);
    fillGold(cr, 33, 37);
    cairo_move_to(cr, x - 2, 40);
    cairo_curve_to(cr, x - 10, 44, x - 8, 54, x - 12, 60);
    strokeWith(cr, palette::kRed, 2.4);
    cairo_restore(cr);
}

void mace(cairo_t* cr, double x) {
    roundedRect(cr, x - 2.8, 40, 5.6, 94, 2.5);
    fillWith(cr, hex(0x6B4424));
    roundedRect(cr, x - 5, 98, 10, 16, 3);
    fillWith(cr, hex(0x4A2E17));
    cairo_new_path(cr);
    // The head goes on after the shaft, whose top it covers, and reuses the club outline filled in
    // silver.
    suitPath(cr, kClub, x, 32, 32);
    setVerticalGradient(cr, 16, 48, hex(0xF4F7F9), palette::kSilver);
    cairo_fill_preserve(cr);
    strokeWith(cr, palette::kSilverDark, 1.0);
}

void shield(cairo_t* cr, double x, double y, const Look& l) {
    cairo_move_to(cr, x - 15, y - 18);
    cairo_line_to(cr, x + 15, y - 18);
    cairo_curve_to(cr, x + 16, y + 2, x + 10, y + 14, x, y + 22);
    cairo_curve_to(cr, x - 10, y + 14, x - 16, y + 2, x - 15, y - 18);
    cairo_close_path(cr);
    setVerticalGradient(cr, y - 18, y + 22, hex(0xFBFAF6), hex(0xE4DED2));
    cairo_fill_preserve(cr);
    strokeWith(cr, gold(), 2.6);
    drawSuitIn(cr, kDiamond, x, y, 20, l.robe);
}

void bigQuill(cairo_t* cr, double x, double y, const Look& l) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    // A turn of 0.28 leans the quill about 16 degrees to the right. Its outline is given around
    // (0, 0), so the turn does not move it from its place.
    cairo_rotate(cr, 0.28);
    cairo_move_to(cr, 0, -52);
    cairo_curve_to(cr, 13, -34, 14, 0, 4, 26);
    cairo_curve_to(cr, 2, 30, 1, 32, 0, 33);
    cairo_curve_to(cr, -4, 20, -15, -10, 0, -52);
    cairo_close_path(cr);
    setVerticalGradient(cr, -52, 33, hex(0xFFFFFF), hex(0xE9E3D6));
    cairo_fill_preserve(cr);
    strokeWith(cr, hex(0xBDB3A0), 1.0);
    for (int i = 0; i < 4; ++i) {
        const double yy = -32 + i * 13;
        cairo_move_to(cr, 0, yy + 6);
        cairo_line_to(cr, 9.5 - i * 0.8, yy - 1);
    }
    strokeWith(cr, hex(0xBDB3A0), 1.0);
    // The robe-coloured shaft is painted last and runs on to 54, past the vane's end at 33, to
    // form the writing point.
    cairo_move_to(cr, 0, -46);
    cairo_curve_to(cr, 1.5, -10, 1, 22, -1, 54);
    strokeWith(cr, l.robe, 2.2);
    cairo_restore(cr);
}

// Hearts are the last branch for all three ranks. The positions fit the layer drawCourt chooses,
// so an object moved across the body may also need its entry in propBehind changed.
void drawProp(cairo_t* cr, Rank rank, int suit, const Look& l) {
    switch (rank) {
        case Rank::King:
            if (suit == kSpade)
                sword(cr, 104);
            else if (suit == kClub)
                axe(cr, 37);
            else if (suit == kDiamond)
                sceptre(cr, 104, l);
            else
                orb(cr, 101, 108, l);
            break;
        case Rank::Queen:
            if (suit == kSpade)
                fan(cr, 38, 122, l);
            else if (suit == kClub)
                tulip(cr, 104, 54, l);
            else if (suit == kDiamond)
                mirror(cr, 31, 88);
            else
                rose(cr, 104, 52, l);
            break;
        case Rank::Jack:
            if (suit == kSpade)
                spear(cr, 106);
            else if (suit == kClub)
                mace(cr, 30);
            else if (suit == kDiamond)
                shield(cr, 32, 104, l);
            else
                bigQuill(cr, 104, 70, l);
            break;
    }
}

// Painted before drawCourt enlarges the bust, so the corner marks keep their size and stay at x 22
// and 114.
void drawPanel(cairo_t* cr, const Look& l, int suit) {
    roundedRect(cr, kPanelX, kPanelY, kPanelW, kPanelH, 12);
    setVerticalGradient(cr, kPanelY, kPanelY + kPanelH, lighter(l.panel, 0.5), l.panel);
    cairo_fill(cr);
    // Faint suit marks in the panel corners, the way a tapestry repeats its crest.
    for (double x : {kPanelX + 14, kPanelX + kPanelW - 14})
        drawSuitIn(cr, suit, x, kPanelY + 15, 11, withAlpha(l.robe, 0.16));
}

void drawCourt(cairo_t* cr, Rank rank, int suit) {
    const Look l = lookOf(suit);
    drawPanel(cr, l, suit);
    cairo_save(cr);
    roundedRect(cr, kPanelX, kPanelY, kPanelW, kPanelH, 12);
    // The clip is set before the matrix changes, so it keeps the panel's true size while the bust
    // grows inside it.
    cairo_clip(cr);
    // The bust is drawn a little larger than its sketch grid so the faces read at a glance.
    cairo_translate(cr, kHx, kPanelY + kPanelH);
    // Enlarges about the middle of the panel's bottom edge, so that point stays fixed and the rest
    // grows upwards and outwards. The head centre, for example, moves from y 62 to 130 - 68 * 1.1
    // = 55.2.
    cairo_scale(cr, 1.1, 1.1);
    cairo_translate(cr, -kHx, -(kPanelY + kPanelH));

    // Props that stand behind the shoulder go first.
    const bool propBehind = (rank == Rank::King && suit != kHeart) || (rank == Rank::Jack && suit != kDiamond) ||
                            (rank == Rank::Queen && (suit == kClub || suit == kHeart));
    // The orb, shield, fan and mirror are left for later and lie over the body; the other objects
    // are partly hidden by it.
    if (propBehind) drawProp(cr, rank, suit, l);

    switch (rank) {
        case Rank::King:
            shortHairBack(cr, l);
            break;
        case Rank::Queen:
            longHairBack(cr, l, suit);
            break;
        case Rank::Jack:
            shortHairBack(cr, l);
            // Adds chin-length hair to the short back: it reaches y 84, three units below the
            // chin, and spreads past the cheeks.
            cairo_move_to(cr, kHx - 19, kHy - 4);
            cairo_curve_to(cr, kHx - 21, kHy + 12, kHx - 18, kHy + 20, kHx - 13, kHy + 22);
            cairo_line_to(cr, kHx + 13, kHy + 22);
            cairo_curve_to(cr, kHx + 18, kHy + 20, kHx + 21, kHy + 12, kHx + 19, kHy - 4);
            fillWith(cr, l.hairDark);
            break;
    }
    // Robe and neck come before the head so the chin overlaps the neck, and the features need the
    // face beneath them.
    drawBody(cr, l);
    drawHead(cr);
    drawFeatures(cr, l, rank, rank != Rank::King);

    switch (rank) {
        case Rank::King: {
            // The king's higher hairline is followed by beard, moustache and lip, then collar and
            // chain. The crown comes last so that its band covers the top of the hair.
            hairCap(cr, l, 13);
            // Full beard and moustache, leaving the mouth to show.
            cairo_move_to(cr, kHx - kHrx + 0.5, kHy + 1);
            cairo_curve_to(cr, kHx - kHrx, kHy + 22, kHx - 8, kHy + 32, kHx, kHy + 33);
            cairo_curve_to(cr, kHx + 8, kHy + 32, kHx + kHrx, kHy + 22, kHx + kHrx - 0.5, kHy + 1);
            // The beard's inner edge dips to 15 below the head centre, which keeps it clear of the
            // mouth line at 11.
            cairo_curve_to(cr, kHx + 12, kHy + 10, kHx + 8, kHy + 15, kHx, kHy + 15);
            cairo_curve_to(cr, kHx - 8, kHy + 15, kHx - 12, kHy + 10, kHx - kHrx + 0.5, kHy + 1);
            cairo_close_path(cr);
            setVerticalGradient(cr, kHy, kHy + 33, l.hair, l.hairDark);
            cairo_fill(cr);
            cairo_move_to(cr, kHx, kHy + 9);
            cairo_curve_to(cr, kHx - 5, kHy + 8, kHx - 10, kHy + 10, kHx - 11, kHy + 14);
            cairo_curve_to(cr, kHx - 6, kHy + 12, kHx - 3, kHy + 12.5, kHx, kHy + 11.5);
            cairo_curve_to(cr, kHx + 3, kHy + 12.5, kHx + 6, kHy + 12, kHx + 11, kHy + 14);
            cairo_curve_to(cr, kHx + 10, kHy + 10, kHx + 5, kHy + 8, kHx, kHy + 9);
            fillWith(cr, lighter(l.hair, 0.1));
            // A lower lip on the upper edge of the beard, stroked after the beard and moustache so
            // that neither covers it.
            cairo_move_to(cr, kHx - 3.5, kHy + 15.5);
            cairo_curve_to(cr, kHx - 1, kHy + 17, kHx + 1, kHy + 17, kHx + 3.5, kHy + 15.5);
            strokeWith(cr, hex(0x8E3B2E), 1.6);
            ermineCollar(cr);
            medallion(cr, suit, 110);
            kingCrown(cr, suit, l);
            break;
        }
        case Rank::Queen:
            hairCap(cr, l, 12);
            queenNeckline(cr, suit);
            tiara(cr, suit, l);
            break;
        case Rank::Jack:
            hairCap(cr, l, 12);
            jackCollar(cr, suit);
            jackHat(cr, suit, l);
            break;
    }
    // Still inside the clip and the enlargement, so objects in front are sized like those behind.
    if (!propBehind) drawProp(cr, rank, suit, l);
    cairo_restore(cr);

    // The frame is drawn after the restore, at its true size. This line covers the outer 2 units
    // of the panel and hides the cut edges of robe and objects; the thin gold one covers 4 to 5,
    // leaving 2 units between them.
    roundedRect(cr, kPanelX + 1, kPanelY + 1, kPanelW - 2, kPanelH - 2, 11);
    strokeWith(cr, withAlpha(l.robe, 0.9), 2);
    roundedRect(cr, kPanelX + 4.5, kPanelY + 4.5, kPanelW - 9, kPanelH - 9, 8);
    strokeWith(cr, withAlpha(gold(), 0.55), 1);
}

}  // namespace

// Rank and suit are captured by value because the drawing may run after this function's array and
// counters are gone. faceWords must list its words in the order of `ranks`, and suitWords in the
// order of the suit numbers, or names and pictures would not match.
void addFaceArt(ArtRegistry& art) {
    const Rank ranks[] = {Rank::Jack, Rank::Queen, Rank::King};
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 4; ++s)
            art.add(assets::faceWords()[r] + "_" + assets::suitWords()[s] + "_0.png",
                    [rank = ranks[r], s](cairo_t* cr, int, int) { drawCourt(cr, rank, s); });
}

}  // namespace assetgen
