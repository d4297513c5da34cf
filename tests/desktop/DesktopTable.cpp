/*
 * Tells the desktop tests where cards lie in a window, what the saved files hold and which move
 * can be played. TableGeometry takes the layout from the game's own UI code and turns design
 * points into pixels. SavedGame parses the files on disk into piles and store values, stopping at
 * the first that cannot be used. findMove asks the rules model for a move on such piles and
 * returns its drag in design units, which still have to pass through toWindow.
 */
#include "tests/desktop/DesktopTable.h"

#include <plist/plist.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/backend/headless/Harness.h"
#include "engine/core/Director.h"
#include "engine/core/View.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/table/UIManagerKlondike.h"
#include "tests/desktop/DesktopTestSupport.h"

namespace desktop_test {

using engine::Vec2;

// Runs the real layout code once and copies the results out, since the harness and the UI manager
// end with this call. The aspect limit and the settings are set before setPositionOfUI so that the
// layout is computed with them.
TableGeometry TableGeometry::forWindow(int width, int height) {
    engine::headless::Harness::Options options;
    options.frameSize = {static_cast<float>(width), static_cast<float>(height)};
    options.resourceRoot = QD_RESOURCE_ROOT;
    options.loadSpriteSheets = true;
    engine::headless::Harness harness(options);
    // As the program's window: one wider than the design shows it between bars.
    engine::Director::getInstance()->getView()->setWidestAspect(1280.0f / 1920.0f);
    // A fresh data directory holds the defaults: right-handed.
    *settingsKlondike() = SettingsKlondike();

    UIManagerKlondike ui;
    ui.setPositionOfUI();
    TableGeometry t;
    t.windowWidth = width;
    t.windowHeight = height;
    t.design = engine::Director::getInstance()->getWinSize();
    t.card = ui.getCardSize();
    t.piles = ui.pilePositions;
    t.wasteFan = ui.wasteFanPositions;
    return t;
}

// Picks one scale, centres the table and flips y. If the design were 1280 by 1920, a window of
// 1920 by 1080 would give sx 1.5 and sy 0.5625: the 1800 pixels of overhang exceed 1.5, so sy is
// taken, the table is 720 pixels wide and offsetX is 600.
Vec2 TableGeometry::toWindow(Vec2 p) const {
    const float w = static_cast<float>(windowWidth), h = static_cast<float>(windowHeight);
    const float sx = w / design.width, sy = h / design.height;
    // The design height is rounded up, so a table that fills the window's
    // width overhangs it by under one unit, split evenly above and below; a
    // window wider than the design has bars at its sides instead.
    const float scale = sx <= sy || design.height * sx - h <= sx * 1.001f ? sx : sy;
    const float offsetX = (w - design.width * scale) / 2, offsetY = (h - design.height * scale) / 2;
    return {offsetX + p.x * scale, offsetY + (design.height - p.y) * scale};
}

Vec2 TableGeometry::tableauCard(const std::vector<CardList>& table, int column, size_t index) const {
    const CardList& cards = table[static_cast<size_t>(column)];
    Vec2 at = piles[static_cast<size_t>(column)];
    for (size_t k = 1; k <= index && k < cards.size(); ++k)
        at.y -= (cards[k - 1].isUp && cards[k].isUp ? 0.4f : 0.2f) * card.height;
    return at;
}

namespace {

// Returns an empty string on success, else the reason. Values other than booleans and integers are
// left out, so a later lookup of them gives the fallback.
std::string readStore(const std::string& path, std::map<std::string, int>& out) {
    const std::string data = readFile(path);
    if (data.empty()) return "missing or empty";
    plist_t root = nullptr;
    plist_from_xml(data.data(), static_cast<uint32_t>(data.size()), &root);
    if (!root) return "not an XML property list";
    if (plist_get_node_type(root) != PLIST_DICT) {
        plist_free(root);
        return "its root is not a dictionary";
    }
    plist_dict_iter it = nullptr;
    plist_dict_new_iter(root, &it);
    // The dictionary keeps ownership of each node, but the key is a copy to free on each round; a
    // null node marks the end.
    for (;;) {
        char* key = nullptr;
        plist_t node = nullptr;
        plist_dict_next_item(root, it, &key, &node);
        if (!node) {
            std::free(key);
            break;
        }
        if (plist_get_node_type(node) == PLIST_BOOLEAN) {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            out[key] = b ? 1 : 0;
        } else if (plist_get_node_type(node) == PLIST_UINT) {
            uint64_t v = 0;
            plist_get_uint_val(node, &v);
            // Negative integers are stored as their 64-bit two's complement.
            out[key] = static_cast<int>(static_cast<int64_t>(v));
        }
        std::free(key);
    }
    std::free(it);
    plist_free(root);
    return {};
}

}  // namespace

// The piles count only when the result is empty, as an early return can leave them partly filled.
// Clearing first keeps a second read from mixing in older cards.
std::string SavedGame::read(const std::string& saveDir) {
    piles.assign(NUM_PILES, {});
    store.clear();
    if (!undo.loadFromFile(saveDir + "/undo_klondike.plist")) return "undo_klondike.plist is missing or unreadable";
    if (!current.loadFromFile(saveDir + "/current_klondike.plist"))
        return "current_klondike.plist is missing or unreadable";
    if (!replay.loadFromFile(saveDir + "/replay_klondike.plist"))
        return "replay_klondike.plist is missing or unreadable";
    char key[64];
    for (int p = 0; p < NUM_PILES; ++p) {
        std::snprintf(key, sizeof key, "key_sizecardforresume%d", p);
        const int count = current.intValue(key);
        if (count < 0 || count > NUM_CARDS)
            return "current_klondike.plist: pile " + std::to_string(p) + " holds " + std::to_string(count) + " cards";
        for (int j = 0; j < count; ++j) {
            CardDataKlondike card;
            std::snprintf(key, sizeof key, "key_resume_cardid%d_%d", p, j);
            card.cardId = current.intValue(key);
            std::snprintf(key, sizeof key, "key_resume_isup%d_%d", p, j);
            card.isUp = current.boolValue(key);
            piles[static_cast<size_t>(p)].push_back(card);
        }
    }
    if (std::string e = readStore(saveDir + "/store.plist", store); !e.empty()) return "store.plist: " + e;
    return {};
}

int SavedGame::storeValue(const std::string& key, int fallback) const {
    auto it = store.find(key);
    return it == store.end() ? fallback : it->second;
}

size_t SavedGame::cardCount() const {
    size_t n = 0;
    for (const CardList& pile : piles) n += pile.size();
    return n;
}

// An id out of range is refused before it is used as an index, and the post-increment yields
// non-zero from an id's second sighting on. With neither found, a total of NUM_CARDS means that
// none is missing.
bool SavedGame::holdsEachCardOnce() const {
    std::vector<int> seen(NUM_CARDS, 0);
    for (const CardList& pile : piles)
        for (const CardDataKlondike& c : pile) {
            if (c.cardId < 0 || c.cardId >= NUM_CARDS || seen[static_cast<size_t>(c.cardId)]++) return false;
        }
    return cardCount() == NUM_CARDS;
}

std::string SavedGame::describePiles() const {
    std::ostringstream s;
    for (size_t p = 0; p < piles.size(); ++p) {
        s << "pile " << p << ":";
        for (const CardDataKlondike& c : piles[p]) s << ' ' << c.cardId << (c.isUp ? "+" : "-");
        s << '\n';
    }
    return s.str();
}

std::string PlannedMove::describe() const {
    std::ostringstream s;
    s << "card " << cardId << " from pile " << from << " to pile " << to << " (drag from design (" << grab.x << ", "
      << grab.y << ") to (" << drop.x << ", " << drop.y << "))";
    return s.str();
}

// Offers the model the last card of each column and the front card of the waste, each only when
// face up. A negative answer means that no pile takes the card.
std::optional<PlannedMove> findMove(const std::vector<CardList>& piles, const TableGeometry& table) {
    KlondikeManager model;
    model.listPile = piles;
    std::vector<PlannedMove> found;

    // The drop goes to the pile's centre for a foundation or an empty column, else to the column's
    // last card, which can lie well below that centre.
    auto dropPoint = [&](int to) {
        if (isFoundationPile(to)) return table.piles[static_cast<size_t>(to)];
        const CardList& target = piles[static_cast<size_t>(to)];
        return target.empty() ? table.piles[static_cast<size_t>(to)] : table.tableauCard(piles, to, target.size() - 1);
    };
    for (int column = PILE_TABLEAU_FIRST; column <= PILE_TABLEAU_LAST; ++column) {
        const CardList& cards = piles[static_cast<size_t>(column)];
        if (cards.empty() || !cards.back().isUp) continue;
        const int to = model.checkIsCanAutoMoveKlondike(column, {cards.back().cardId, true});
        if (to < 0) continue;
        found.push_back(
            {column, to, cards.back().cardId, table.tableauCard(piles, column, cards.size() - 1), dropPoint(to)});
    }
    const CardList& waste = piles[PILE_WASTE];
    if (!waste.empty() && waste.front().isUp) {
        const int to = model.checkIsCanAutoMoveKlondike(PILE_WASTE, {waste.front().cardId, true});
        if (to >= 0) found.push_back({PILE_WASTE, to, waste.front().cardId, table.wasteFan[0], dropPoint(to)});
    }
    if (found.empty()) return std::nullopt;
    // Playing the last waste card would leave no trace of the draw in the save.
    for (const PlannedMove& m : found)
        if (m.from != PILE_WASTE || waste.size() > 1) return m;
    return found.front();
}

}  // namespace desktop_test
