#pragma once

#include "tools/assetgen/Canvas.h"

// The four suit outlines and the colours every piece of card art shares.
namespace assetgen {

enum Suit { kSpade = 0, kClub = 1, kDiamond = 2, kHeart = 3 };

inline bool isRedSuit(int suit) {
    return suit == kDiamond || suit == kHeart;
}

namespace palette {
inline const Rgba kRed = hex(0xD22B2B);
inline const Rgba kBlack = hex(0x1C2027);
inline const Rgba kGold = hex(0xE2A93B);
inline const Rgba kGoldDark = hex(0xA8741A);
inline const Rgba kCream = hex(0xFFFDF8);
inline const Rgba kSkin = hex(0xF4D3B2);
inline const Rgba kSkinShade = hex(0xE3B592);
inline const Rgba kInk = hex(0x2A2420);
inline const Rgba kSilver = hex(0xD5DDE2);
inline const Rgba kSilverDark = hex(0x8C9AA3);
inline const Rgba kWhite = hex(0xFFFFFF);
}  // namespace palette

inline Rgba suitColour(int suit) {
    return isRedSuit(suit) ? palette::kRed : palette::kBlack;
}

// Adds the outline of a suit symbol to the path, centred on (cx, cy), `size` tall.
// All sub-paths turn the same way, so a nonzero fill gives the whole symbol.
void suitPath(cairo_t* cr, int suit, double cx, double cy, double size);

// Fills a suit symbol in its colour with a faint top-lit gradient.
void drawSuit(cairo_t* cr, int suit, double cx, double cy, double size);
void drawSuitIn(cairo_t* cr, int suit, double cx, double cy, double size, Rgba colour);

}  // namespace assetgen
