#include <gtest/gtest.h>
#include <plist/plist.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/BinaryPlist.h"
#include "engine/core/Dictionary.h"
#include "engine/core/Store.h"
#include "tests/persistence/PersistenceFixture.h"

using namespace qdtest;

namespace {

constexpr const char* UNDO = "undo_klondike.plist";
constexpr const char* CURRENT = "current_klondike.plist";
constexpr const char* REPLAY = "replay_klondike.plist";

std::string binaryCopyOf(const std::string& xml) { return test_support::binaryPlistOfXml(xml); }

class HostileSavedGameTest : public PersistenceTest {
public:
    using PersistenceTest::path;

    void edit(const char* name, const std::function<void(engine::Dictionary&)>& change) {
        engine::Dictionary dict;
        ASSERT_TRUE(dict.loadFromFile(path(name)));
        change(dict);
        ASSERT_TRUE(dict.writeToFile(path(name)));
    }
    void set(const char* name, const std::string& key, const std::string& value) {
        edit(name, [&](engine::Dictionary& d) { d.setString(key, value); });
    }
    std::string value(const char* name, const std::string& key) {
        engine::Dictionary dict;
        dict.loadFromFile(path(name));
        return dict.get(key).value_or("<missing>");
    }
    void rewrite(const char* name, const std::function<std::string(const std::string&)>& change) {
        writeFile(path(name), change(readFile(path(name))));
    }
};

struct Case {
    const char* name;
    std::function<void(HostileSavedGameTest&, const SavedGame&)> spoil;
    bool resumes;
};

// The game every case spoils: mid-game, with cards in every kind of pile and
// records of several kinds (the preconditions are checked below).
constexpr uint32_t kGame = 12;
constexpr int kMoves = 60;

int fullestColumn(const SavedGame& g) {
    int best = 0;
    for (int c = 1; c <= PILE_TABLEAU_LAST; ++c)
        if (g.piles[c].size() > g.piles[best].size()) best = c;
    return best;
}

const std::vector<Case>& cases() {
    using T = HostileSavedGameTest;
    static const std::vector<Case> table = {
        {"untouched", [](T&, const SavedGame&) {}, true},

        {"current: missing", [](T& t, const SavedGame&) { std::filesystem::remove(t.path(CURRENT)); }, false},
        {"current: empty file", [](T& t, const SavedGame&) { writeFile(t.path(CURRENT), ""); }, false},
        {"current: no keys", [](T& t, const SavedGame&) { t.edit(CURRENT, [](engine::Dictionary& d) { d.clear(); }); },
         false},
        {"current: truncated",
         [](T& t, const SavedGame&) {
             t.rewrite(CURRENT, [](const std::string& s) { return s.substr(0, s.size() / 2); });
         },
         false},
        {"current: not XML", [](T& t, const SavedGame&) { writeFile(t.path(CURRENT), "{\"cards\": [1, 2, 3]}"); },
         false},
        {"current: binary plist", [](T& t, const SavedGame&) { t.rewrite(CURRENT, binaryCopyOf); }, false},
        {"current: root is an array",
         [](T& t, const SavedGame&) {
             writeFile(t.path(CURRENT), "<?xml version=\"1.0\"?><plist><array><string>1</string></array></plist>");
         },
         false},
        {"current: card id 52", [](T& t, const SavedGame&) { t.set(CURRENT, "key_resume_cardid12_0", "52"); }, false},
        {"current: card id -1", [](T& t, const SavedGame&) { t.set(CURRENT, "key_resume_cardid12_0", "-1"); }, false},
        {"current: a card twice",
         [](T& t, const SavedGame&) {
             t.set(CURRENT, "key_resume_cardid12_0", t.value(CURRENT, "key_resume_cardid12_1"));
         },
         false},
        {"current: a card missing",
         [](T& t, const SavedGame& g) {
             t.set(CURRENT, "key_sizecardforresume12", std::to_string(g.piles[PILE_STOCK].size() - 1));
         },
         false},
        {"current: a card more",
         [](T& t, const SavedGame& g) {
             const size_t n = g.piles[PILE_STOCK].size();
             t.set(CURRENT, "key_sizecardforresume12", std::to_string(n + 1));
             t.set(CURRENT, "key_resume_cardid12_" + std::to_string(n), "0");
         },
         false},
        {"current: negative count", [](T& t, const SavedGame&) { t.set(CURRENT, "key_sizecardforresume3", "-1"); },
         false},
        {"current: huge count", [](T& t, const SavedGame&) { t.set(CURRENT, "key_sizecardforresume3", "2147483647"); },
         false},
        {"current: count beyond 32 bits",
         [](T& t, const SavedGame&) { t.set(CURRENT, "key_sizecardforresume3", "99999999999999999999"); }, false},
        {"current: a stock card face up", [](T& t, const SavedGame&) { t.set(CURRENT, "key_resume_isup12_0", "1"); },
         false},
        {"current: a hidden column card face up",
         [](T& t, const SavedGame& g) {
             t.set(CURRENT, "key_resume_isup" + std::to_string(fullestColumn(g)) + "_0", "1");
         },
         false},
        {"current: two stock cards swapped",
         [](T& t, const SavedGame&) {
             const std::string a = t.value(CURRENT, "key_resume_cardid12_0");
             t.set(CURRENT, "key_resume_cardid12_0", t.value(CURRENT, "key_resume_cardid12_1"));
             t.set(CURRENT, "key_resume_cardid12_1", a);
         },
         false},

        {"undo: missing", [](T& t, const SavedGame&) { std::filesystem::remove(t.path(UNDO)); }, true},
        {"undo: empty file", [](T& t, const SavedGame&) { writeFile(t.path(UNDO), ""); }, false},
        {"undo: truncated",
         [](T& t, const SavedGame&) {
             t.rewrite(UNDO, [](const std::string& s) { return s.substr(0, s.size() - 30); });
         },
         false},
        {"undo: not XML", [](T& t, const SavedGame&) { writeFile(t.path(UNDO), std::string(300, '\x7f')); }, false},
        {"undo: binary plist", [](T& t, const SavedGame&) { t.rewrite(UNDO, binaryCopyOf); }, false},
        {"undo: no keys, so no history for a game in play",
         [](T& t, const SavedGame&) { t.edit(UNDO, [](engine::Dictionary& d) { d.clear(); }); }, false},
        {"undo: negative count", [](T& t, const SavedGame&) { t.set(UNDO, "key_sizeoflistmove", "-3"); }, false},
        {"undo: huge count", [](T& t, const SavedGame&) { t.set(UNDO, "key_sizeoflistmove", "2147483647"); }, false},
        {"undo: one record more than written",
         [](T& t, const SavedGame& g) { t.set(UNDO, "key_sizeoflistmove", std::to_string(g.history.size() + 1)); },
         false},
        {"undo: the oldest record dropped",
         [](T& t, const SavedGame& g) {
             t.edit(UNDO, [&](engine::Dictionary& d) {
                 engine::Dictionary shifted;
                 shifted.setString("key_sizeoflistmove", std::to_string(g.history.size() - 1));
                 for (size_t i = 1; i < g.history.size(); ++i)
                     for (const char* field :
                          {"key_move_from", "key_move_to", "key_move_isuplast", "key_move_card_id", "key_move_isup"})
                         shifted.setString(field + std::to_string(i - 1), *d.get(field + std::to_string(i)));
                 d = shifted;
             });
         },
         false},
        {"undo: pile 13", [](T& t, const SavedGame&) { t.set(UNDO, "key_move_to0", "13"); }, false},
        {"undo: pile -1", [](T& t, const SavedGame&) { t.set(UNDO, "key_move_from0", "-1"); }, false},
        {"undo: from a pile to itself",
         [](T& t, const SavedGame&) {
             t.set(UNDO, "key_move_from0", "3");
             t.set(UNDO, "key_move_to0", "3");
         },
         false},
        {"undo: stock to a column",
         [](T& t, const SavedGame&) {
             t.set(UNDO, "key_move_from0", "12");
             t.set(UNDO, "key_move_to0", "2");
         },
         false},
        {"undo: card id 60", [](T& t, const SavedGame&) { t.set(UNDO, "key_move_card_id0", "60"); }, false},
        {"undo: the newest record names another card",
         [](T& t, const SavedGame& g) {
             const std::string key = "key_move_card_id" + std::to_string(g.history.size() - 1);
             t.set(UNDO, key, std::to_string((g.history.back().card.cardId + 1) % 52));
         },
         false},

        {"replay: missing", [](T& t, const SavedGame&) { std::filesystem::remove(t.path(REPLAY)); }, false},
        {"replay: not XML", [](T& t, const SavedGame&) { writeFile(t.path(REPLAY), "<<<>>>"); }, false},
        {"replay: 51 cards", [](T& t, const SavedGame&) { t.set(REPLAY, "key_sizecardforreplay", "51"); }, false},
        {"replay: 53 cards", [](T& t, const SavedGame&) { t.set(REPLAY, "key_sizecardforreplay", "53"); }, false},
        {"replay: huge count", [](T& t, const SavedGame&) { t.set(REPLAY, "key_sizecardforreplay", "2000000000"); },
         false},
        {"replay: negative count", [](T& t, const SavedGame&) { t.set(REPLAY, "key_sizecardforreplay", "-52"); },
         false},
        {"replay: card id 52", [](T& t, const SavedGame&) { t.set(REPLAY, "key_card_id5", "52"); }, false},
        {"replay: a card twice",
         [](T& t, const SavedGame&) { t.set(REPLAY, "key_card_id5", t.value(REPLAY, "key_card_id6")); }, false},
        {"replay: another deal",
         [](T& t, const SavedGame&) {
             const std::string a = t.value(REPLAY, "key_card_id0");
             t.set(REPLAY, "key_card_id0", t.value(REPLAY, "key_card_id51"));
             t.set(REPLAY, "key_card_id51", a);
         },
         false},

        {"store: face-up count off by one",
         [](T&, const SavedGame& g) {
             engine::Store::getInstance()->setIntegerForKey("KEY_NUMOFCARDISUPKLONDIKE", g.numOfCardIsUp + 1);
             engine::Store::getInstance()->flush();
         },
         false},
        {"store: garbage", [](T& t, const SavedGame&) { writeFile(t.path("store.plist"), "\x01garbage"); }, false},
    };
    return table;
}

TEST_F(HostileSavedGameTest, ABrokenSavedGameIsRefusedAsAWhole) {
    relaunch();
    const SavedGame probe = setUpGame(kGame, kMoves);
    ASSERT_GE(probe.piles[PILE_STOCK].size(), 2u);
    ASSERT_FALSE(probe.piles[PILE_WASTE].empty());
    ASSERT_GE(probe.piles[fullestColumn(probe)].size(), 2u);
    ASSERT_FALSE(probe.piles[fullestColumn(probe)][0].isUp);
    ASSERT_GE(probe.history.size(), 10u);

    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        relaunch();
        const SavedGame saved = setUpGame(kGame, kMoves);
        saveAndFlush();
        c.spoil(*this, saved);
        launch();
        if (c.resumes) {
            ASSERT_TRUE(resumes());
            SavedGame expected = saved;
            if (!std::filesystem::exists(path(UNDO))) expected.history.clear();
            EXPECT_EQ(resumedGame(), expected);
        } else {
            EXPECT_FALSE(settingsKlondike()->isGameResume);
            EXPECT_TRUE(modelIsClean());
        }
        // Each case starts from an empty directory.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
}

}  // namespace
