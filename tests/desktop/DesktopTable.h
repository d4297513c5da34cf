#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Dictionary.h"
#include "engine/core/Types.h"
#include "game/rules/KlondikeManager.h"

namespace desktop_test {

// The right-handed table of a window of the given size, in design units and
// in window pixels. The layout comes from the game's own UIManagerKlondike,
// run on the headless backend with the real sheets and font, so the points
// are those the program computes for the same window.
struct TableGeometry {
    int windowWidth = 0, windowHeight = 0;
    engine::Size design;
    engine::Size card;
    std::vector<engine::Vec2> piles;     // 13 card centres, by pile number
    std::vector<engine::Vec2> wasteFan;  // slot 0 holds the playable card

    static TableGeometry forWindow(int width, int height);

    // Design y grows upwards, window y downwards; the fixed-width letterbox
    // fills the window's width (or, in a window wider than the design, its
    // height), so one scale serves both axes.
    engine::Vec2 toWindow(engine::Vec2 designPoint) const;
    // Where card `index` of a column lies on a table laid out from `piles`:
    // 0.4 card heights below a face-up card under a face-up one, 0.2 otherwise.
    engine::Vec2 tableauCard(const std::vector<CardList>& piles, int column, size_t index) const;
};

// The four files the program keeps in its data directory, read back as the
// program's next launch would see them.
struct SavedGame {
    std::vector<CardList> piles;  // 13, as in current_klondike.plist
    engine::Dictionary undo, current, replay;
    std::map<std::string, int> store;  // booleans as 0 and 1

    // Empty when all four files were read; else which one could not be.
    std::string read(const std::string& saveDir);
    int storeValue(const std::string& key, int fallback = -1) const;
    size_t cardCount() const;
    // Each of the 52 ids exactly once.
    bool holdsEachCardOnce() const;
    std::string describePiles() const;
};

// A single card's move that the model accepts, with the points of the drag.
struct PlannedMove {
    int from = -1, to = -1, cardId = -1;
    engine::Vec2 grab, drop;  // design units
    std::string describe() const;
};

// A move for the top card of the waste or of a column, checked with the
// model's own rules on the piles as saved. Moves that keep the waste
// non-empty come first.
std::optional<PlannedMove> findMove(const std::vector<CardList>& piles, const TableGeometry& table);

}  // namespace desktop_test
