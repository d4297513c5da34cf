/*
 * Saves a mid-game Klondike table, damages what was written and checks what the next launch makes
 * of it. The table built by cases() pairs each way of spoiling with the outcome it must have, and
 * the one test at the end runs them all through the same steps. The order matters: the game is
 * saved first, spoiled on disk second and launched third, so the launch meets the damage as a
 * player's next start would. Afterwards a new game is saved over the files, to see that a changed
 * file which was not taken left a copy behind. The cases share one directory, which is emptied
 * between them.
 */
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Dictionary.h"
#include "engine/core/Store.h"
#include "tests/persistence/PersistenceFixture.h"
#include "tests/support/BinaryPlist.h"

using namespace qdtest;

namespace {

constexpr const char* UNDO = "undo_klondike.plist";
constexpr const char* CURRENT = "current_klondike.plist";
// The dealing order. The table and the undo records are checked against it, so damage here costs
// the whole game, while an unreadable undo file costs just the undo.
constexpr const char* REPLAY = "replay_klondike.plist";

// Has the signature that rewrite() takes, so the cases can pass it by name.
std::string binaryCopyOf(const std::string& xml) {
    return test_support::binaryPlistOfXml(xml);
}

// The helpers are public, and path() is made so, because the spoiling functions in the table are
// plain lambdas and not members of the fixture.
class HostileSavedGameTest : public PersistenceTest {
public:
    using PersistenceTest::path;

    // Goes through the plist reader and writer, so the result is still a well-formed file and just
    // its values are wrong. The file must load beforehand. A failed assertion leaves this method
    // but not the case that called it.
    void edit(const char* name, const std::function<void(engine::Dictionary&)>& change) {
        engine::Dictionary dict;
        ASSERT_TRUE(dict.loadFromFile(path(name)));
        change(dict);
        ASSERT_TRUE(dict.writeToFile(path(name)));
    }
    // Adds the key when it is not there yet, which the case with a card too many relies on.
    // Numbers are passed as text, the form writeCurrent() uses too.
    void set(const char* name, const std::string& key, const std::string& value) {
        edit(name, [&](engine::Dictionary& d) { d.setString(key, value); });
    }
    // A key that is not found gives the text "<missing>" instead of an access to an empty
    // optional.
    std::string value(const char* name, const std::string& key) {
        engine::Dictionary dict;
        dict.loadFromFile(path(name));
        return dict.get(key).value_or("<missing>");
    }
    // Works on the raw bytes, unlike edit(), so the result need not be a plist at all.
    void rewrite(const char* name, const std::function<std::string(const std::string&)>& change) {
        writeFile(path(name), change(readFile(path(name))));
    }
};

// REFUSED wants no resumed game and a clean model, RESUMES the saved game whole, and WITHOUT_UNDO
// the saved game with an empty history.
enum Outcome { REFUSED, RESUMES, WITHOUT_UNDO };

// The spoiling function runs between the save and the launch. It is handed the saved game so that
// it can work out counts and indexes from it instead of fixing them in the table.
struct Case {
    const char* name;
    std::function<void(HostileSavedGameTest&, const SavedGame&)> spoil;
    Outcome outcome;
};

// The current-game file of other piles, written as the game writes it.
void writeCurrent(HostileSavedGameTest& t, std::vector<CardList> piles) {
    // Starts from an empty dictionary, so no key of the file being replaced survives. The caller
    // must pass at least NUM_PILES piles, empty ones included, since each gets a count.
    engine::Dictionary d;
    for (int p = 0; p < NUM_PILES; ++p) {
        d.setString("key_sizecardforresume" + std::to_string(p), std::to_string(piles[p].size()));
        for (size_t j = 0; j < piles[p].size(); ++j) {
            // Pile first, then position from the bottom: the first stock card is "12_0", the
            // fourth card of the third column "2_3".
            const std::string at = std::to_string(p) + "_" + std::to_string(j);
            d.setString("key_resume_cardid" + at, std::to_string(piles[p][j].cardId));
            d.setString("key_resume_isup" + at, piles[p][j].isUp ? "1" : "0");
        }
    }
    ASSERT_TRUE(d.writeToFile(t.path(CURRENT)));
}

// The game every case spoils: mid-game, with cards in every kind of pile and
// records of several kinds (the preconditions are checked below).
constexpr uint32_t kGame = 12;
// Cases that need the number of undo records take it from the saved history, not from here.
constexpr int kMoves = 60;

// The strict comparison keeps the leftmost column on a tie: sizes 1, 5, 5 give column 1. The cases
// use it to find a column with a face-down card at position 0.
int fullestColumn(const SavedGame& g) {
    int best = 0;
    for (int c = 1; c <= PILE_TABLEAU_LAST; ++c)
        if (g.piles[c].size() > g.piles[best].size()) best = c;
    return best;
}

const std::vector<Case>& cases() {
    using T = HostileSavedGameTest;
    // Built on the first call and reused. The outer lambdas capture nothing, so whatever depends
    // on the game comes in through their arguments.
    static const std::vector<Case> table = {
        {"untouched", [](T&, const SavedGame&) {}, RESUMES},

        {"current: missing", [](T& t, const SavedGame&) { std::filesystem::remove(t.path(CURRENT)); }, REFUSED},
        {"current: empty file", [](T& t, const SavedGame&) { writeFile(t.path(CURRENT), ""); }, REFUSED},
        {"current: no keys", [](T& t, const SavedGame&) { t.edit(CURRENT, [](engine::Dictionary& d) { d.clear(); }); },
         REFUSED},
        {"current: truncated",
         [](T& t, const SavedGame&) {
             // Half the text has lost its closing tags, so it no longer parses as XML.
             t.rewrite(CURRENT, [](const std::string& s) { return s.substr(0, s.size() / 2); });
         },
         REFUSED},
        {"current: not XML", [](T& t, const SavedGame&) { writeFile(t.path(CURRENT), "{\"cards\": [1, 2, 3]}"); },
         REFUSED},
        {"current: binary plist", [](T& t, const SavedGame&) { t.rewrite(CURRENT, binaryCopyOf); }, REFUSED},
        {"current: root is an array",
         [](T& t, const SavedGame&) {
             // Well-formed XML and a well-formed plist, but its root has no keys to look up.
             writeFile(t.path(CURRENT), "<?xml version=\"1.0\"?><plist><array><string>1</string></array></plist>");
         },
         REFUSED},
        {"current: card id 52", [](T& t, const SavedGame&) { t.set(CURRENT, "key_resume_cardid12_0", "52"); }, REFUSED},
        {"current: card id -1", [](T& t, const SavedGame&) { t.set(CURRENT, "key_resume_cardid12_0", "-1"); }, REFUSED},
        {"current: a card twice",
         [](T& t, const SavedGame&) {
             // The counts stay right, but one card is now in the stock twice and another is
             // nowhere.
             t.set(CURRENT, "key_resume_cardid12_0", t.value(CURRENT, "key_resume_cardid12_1"));
         },
         REFUSED},
        {"current: a card missing",
         [](T& t, const SavedGame& g) {
             // Just the count changes. The last card's keys stay in the file beyond the count, so
             // with 20 stock cards the entry at 19 is no longer counted.
             t.set(CURRENT, "key_sizecardforresume12", std::to_string(g.piles[PILE_STOCK].size() - 1));
         },
         REFUSED},
        {"current: a card more",
         [](T& t, const SavedGame& g) {
             // The old size is the first free position: with 20 stock cards the count becomes 21
             // and the new card goes to "12_20". Card 0 already lies somewhere on the table, so it
             // is also a duplicate.
             const size_t n = g.piles[PILE_STOCK].size();
             t.set(CURRENT, "key_sizecardforresume12", std::to_string(n + 1));
             t.set(CURRENT, "key_resume_cardid12_" + std::to_string(n), "0");
         },
         REFUSED},
        {"current: negative count", [](T& t, const SavedGame&) { t.set(CURRENT, "key_sizecardforresume3", "-1"); },
         REFUSED},
        {"current: huge count", [](T& t, const SavedGame&) { t.set(CURRENT, "key_sizecardforresume3", "2147483647"); },
         REFUSED},
        {"current: count beyond 32 bits",
         [](T& t, const SavedGame&) { t.set(CURRENT, "key_sizecardforresume3", "99999999999999999999"); }, REFUSED},
        {"current: a stock card face up", [](T& t, const SavedGame&) { t.set(CURRENT, "key_resume_isup12_0", "1"); },
         REFUSED},
        {"current: a hidden column card face up",
         [](T& t, const SavedGame& g) {
             // Position 0 is the bottom of the column, which the test has checked to be face down.
             // Cards and counts stay as they were.
             t.set(CURRENT, "key_resume_isup" + std::to_string(fullestColumn(g)) + "_0", "1");
         },
         REFUSED},
        {"current: two stock cards swapped",
         [](T& t, const SavedGame&) {
             // The first id must be read before it is overwritten. The pack is still complete and
             // the counts still hold, so the fault shows just in the order, compared with the deal
             // and the moves.
             const std::string a = t.value(CURRENT, "key_resume_cardid12_0");
             t.set(CURRENT, "key_resume_cardid12_0", t.value(CURRENT, "key_resume_cardid12_1"));
             t.set(CURRENT, "key_resume_cardid12_1", a);
         },
         REFUSED},

        // An undo file that cannot be read reads as one without keys: the game
        // resumes without undo, its table still checked.
        {"undo: missing", [](T& t, const SavedGame&) { std::filesystem::remove(t.path(UNDO)); }, WITHOUT_UNDO},
        {"undo: empty file", [](T& t, const SavedGame&) { writeFile(t.path(UNDO), ""); }, WITHOUT_UNDO},
        {"undo: truncated",
         [](T& t, const SavedGame&) {
             // Thirty bytes reach past the closing tags at the end. The file must be longer than
             // that: with fewer bytes the subtraction would wrap round and nothing would be cut.
             t.rewrite(UNDO, [](const std::string& s) { return s.substr(0, s.size() - 30); });
         },
         WITHOUT_UNDO},
        {"undo: not XML", [](T& t, const SavedGame&) { writeFile(t.path(UNDO), std::string(300, '\x7f')); },
         WITHOUT_UNDO},
        {"undo: binary plist", [](T& t, const SavedGame&) { t.rewrite(UNDO, binaryCopyOf); }, WITHOUT_UNDO},
        {"undo: no keys", [](T& t, const SavedGame&) { t.edit(UNDO, [](engine::Dictionary& d) { d.clear(); }); },
         WITHOUT_UNDO},
        {"undo: negative count", [](T& t, const SavedGame&) { t.set(UNDO, "key_sizeoflistmove", "-3"); }, WITHOUT_UNDO},
        {"undo: a FIFO",
         [](T& t, const SavedGame&) {
             // Opening a FIFO for reading normally blocks until something opens it for writing, so
             // a launch that simply opened the path would hang here.
             std::filesystem::remove(t.path(UNDO));
             ASSERT_EQ(mkfifo(t.path(UNDO).c_str(), 0600), 0);
         },
         WITHOUT_UNDO},
        {"undo: a dangling link",
         [](T& t, const SavedGame&) {
             // The link itself exists while its target does not, so a check that follows links
             // reports the file as missing.
             std::filesystem::remove(t.path(UNDO));
             std::filesystem::create_symlink(t.path("nowhere"), t.path(UNDO));
         },
         WITHOUT_UNDO},
        {"undo: /dev/zero",
         [](T& t, const SavedGame&) {
             // Reading this device never reaches an end, so a reader that waits for the end of the
             // file would not return.
             std::filesystem::remove(t.path(UNDO));
             std::filesystem::create_symlink("/dev/zero", t.path(UNDO));
         },
         WITHOUT_UNDO},
        // Without history the table must still be one the deal can lead to.
        {"no undo: columns 1 and 7 swapped",
         [](T& t, const SavedGame& g) {
             // Pile indexes start at 0, so columns 1 and 7 are piles 0 and 6. Column 7 still has a
             // hidden card at its bottom, and the deal puts none in column 1.
             std::filesystem::remove(t.path(UNDO));
             std::vector<CardList> piles = g.piles;
             std::swap(piles[0], piles[6]);
             writeCurrent(t, piles);
         },
         REFUSED},
        {"no undo: two stock cards swapped",
         [](T& t, const SavedGame& g) {
             // Both cards stay face down in the stock, so counts and flags agree and the order
             // alone contradicts the deal.
             std::filesystem::remove(t.path(UNDO));
             std::vector<CardList> piles = g.piles;
             std::swap(piles[PILE_STOCK][0], piles[PILE_STOCK][1]);
             writeCurrent(t, piles);
         },
         REFUSED},
        {"no undo: a hidden card from another column",
         [](T& t, const SavedGame& g) {
             std::filesystem::remove(t.path(UNDO));
             std::vector<CardList> piles = g.piles;
             const int c = fullestColumn(g);
             // Picks a second column that differs from the first: the fullest being 6 gives 5,
             // anything else gives 6. The column sizes do not change.
             const int other = c == 6 ? 5 : 6;
             std::swap(piles[c][0], piles[other][0]);
             writeCurrent(t, piles);
         },
         REFUSED},
        {"undo: huge count", [](T& t, const SavedGame&) { t.set(UNDO, "key_sizeoflistmove", "2147483647"); }, REFUSED},
        {"undo: one record more than written",
         [](T& t, const SavedGame& g) { t.set(UNDO, "key_sizeoflistmove", std::to_string(g.history.size() + 1)); },
         REFUSED},
        {"undo: the oldest record dropped",
         [](T& t, const SavedGame& g) {
             // Record i moves to i - 1 and the count drops by one: of 60 records, 59 remain and
             // the old record 1 becomes record 0. Each is still well formed, but together they no
             // longer lead from the deal to the table.
             t.edit(UNDO, [&](engine::Dictionary& d) {
                 engine::Dictionary shifted;
                 shifted.setString("key_sizeoflistmove", std::to_string(g.history.size() - 1));
                 for (size_t i = 1; i < g.history.size(); ++i)
                     for (const char* field :
                          {"key_move_from", "key_move_to", "key_move_isuplast", "key_move_card_id", "key_move_isup"})
                         shifted.setString(field + std::to_string(i - 1), *d.get(field + std::to_string(i)));
                 // Replaces the whole dictionary, so the keys of the last old record go too.
                 d = shifted;
             });
         },
         REFUSED},
        {"undo: pile 13", [](T& t, const SavedGame&) { t.set(UNDO, "key_move_to0", "13"); }, REFUSED},
        {"undo: pile -1", [](T& t, const SavedGame&) { t.set(UNDO, "key_move_from0", "-1"); }, REFUSED},
        {"undo: from a pile to itself",
         [](T& t, const SavedGame&) {
             // Both piles are within range, so a range check alone would let this record through.
             t.set(UNDO, "key_move_from0", "3");
             t.set(UNDO, "key_move_to0", "3");
         },
         REFUSED},
        {"undo: stock to a column",
         [](T& t, const SavedGame&) {
             // Pile 12 is the stock and 2 a column: two valid piles, but stock cards go to the
             // waste and not straight to a column.
             t.set(UNDO, "key_move_from0", "12");
             t.set(UNDO, "key_move_to0", "2");
         },
         REFUSED},
        {"undo: card id 60", [](T& t, const SavedGame&) { t.set(UNDO, "key_move_card_id0", "60"); }, REFUSED},
        {"undo: the newest record names another card",
         [](T& t, const SavedGame& g) {
             // The remainder keeps the id within the pack, so 20 becomes 21 and 51 becomes 0: a
             // valid card that is never the one moved.
             const std::string key = "key_move_card_id" + std::to_string(g.history.size() - 1);
             t.set(UNDO, key, std::to_string((g.history.back().card.cardId + 1) % 52));
         },
         REFUSED},

        {"replay: missing", [](T& t, const SavedGame&) { std::filesystem::remove(t.path(REPLAY)); }, REFUSED},
        {"replay: not XML", [](T& t, const SavedGame&) { writeFile(t.path(REPLAY), "<<<>>>"); }, REFUSED},
        {"replay: 51 cards", [](T& t, const SavedGame&) { t.set(REPLAY, "key_sizecardforreplay", "51"); }, REFUSED},
        {"replay: 53 cards", [](T& t, const SavedGame&) { t.set(REPLAY, "key_sizecardforreplay", "53"); }, REFUSED},
        {"replay: huge count", [](T& t, const SavedGame&) { t.set(REPLAY, "key_sizecardforreplay", "2000000000"); },
         REFUSED},
        {"replay: negative count", [](T& t, const SavedGame&) { t.set(REPLAY, "key_sizecardforreplay", "-52"); },
         REFUSED},
        {"replay: card id 52", [](T& t, const SavedGame&) { t.set(REPLAY, "key_card_id5", "52"); }, REFUSED},
        {"replay: a card twice",
         [](T& t, const SavedGame&) { t.set(REPLAY, "key_card_id5", t.value(REPLAY, "key_card_id6")); }, REFUSED},
        {"replay: another deal",
         [](T& t, const SavedGame&) {
             // Swaps the first and last cards dealt. The order is still a complete pack of 52, but
             // not the one this table came from.
             const std::string a = t.value(REPLAY, "key_card_id0");
             t.set(REPLAY, "key_card_id0", t.value(REPLAY, "key_card_id51"));
             t.set(REPLAY, "key_card_id51", a);
         },
         REFUSED},

        {"store: face-up count off by one",
         [](T&, const SavedGame& g) {
             // The three game files stay intact here; the count in the store no longer matches the
             // face-up cards on the table. The flush puts it on disk for the launch to find.
             engine::Store::getInstance()->setIntegerForKey("KEY_NUMOFCARDISUPKLONDIKE", g.numOfCardIsUp + 1);
             engine::Store::getInstance()->flush();
         },
         REFUSED},
        {"store: garbage", [](T& t, const SavedGame&) { writeFile(t.path("store.plist"), "\x01garbage"); }, REFUSED},
    };
    return table;
}

// Searching backwards from position 0 matches at the start of the name only, so this is a prefix
// test. The paths come in no particular order, and none found gives an empty list.
std::vector<std::string> asideCopiesOf(const std::string& dir, const char* name) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(std::string(name) + ".bad-", 0) == 0) out.push_back(entry.path().string());
    }
    return out;
}

// Every case is saved, spoiled, launched; what resumes is checked, and so is
// the save after it: a game resumed without undo is written back in a form the
// next launch takes, and no file the launch did not take as it was is written
// over without a copy of it kept aside.
TEST_F(HostileSavedGameTest, ABrokenSavedGameIsRefusedAsAWhole) {
    relaunch();
    const SavedGame probe = setUpGame(kGame, kMoves);
    // Two stock cards are needed by the cases that swap them or copy one over the other.
    ASSERT_GE(probe.piles[PILE_STOCK].size(), 2u);
    ASSERT_FALSE(probe.piles[PILE_WASTE].empty());
    ASSERT_GE(probe.piles[fullestColumn(probe)].size(), 2u);
    ASSERT_FALSE(probe.piles[fullestColumn(probe)][0].isUp);
    // The cases that swap columns rely on a hidden card here.
    ASSERT_FALSE(probe.piles[6][0].isUp);
    // Enough records for the oldest and the newest to be different ones.
    ASSERT_GE(probe.history.size(), 10u);

    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        relaunch();
        const SavedGame saved = setUpGame(kGame, kMoves);
        saveAndFlush();
        // Comparing the bytes before and after spoiling shows which files a case changed, so the
        // table need not say.
        std::map<std::string, std::string> before;
        for (const char* name : {UNDO, CURRENT, REPLAY}) before[name] = readFile(path(name));
        c.spoil(*this, saved);
        // Files that were removed, or replaced by a FIFO or a link to no regular file, are left
        // out: they have no bytes to keep, and reading some of them here would hang the test.
        std::map<std::string, std::string> spoiled;
        for (const char* name : {UNDO, CURRENT, REPLAY})
            if (std::filesystem::is_regular_file(path(name))) spoiled[name] = readFile(path(name));
        launch();
        if (c.outcome == REFUSED) {
            EXPECT_FALSE(settingsKlondike()->isGameResume);
            // The flag alone is not enough: a refused game must not leave part of its cards or
            // history in the model.
            EXPECT_TRUE(modelIsClean());
        } else {
            ASSERT_TRUE(resumes());
            SavedGame expected = saved;
            if (c.outcome == WITHOUT_UNDO) expected.history.clear();
            EXPECT_EQ(resumedGame(), expected);
            // Saved again as it resumed, it resumes again.
            saveAndFlush();
            // This launch reads what the resumed game wrote, so for a game without undo it shows
            // that an empty history is accepted alongside a table in mid-game.
            launch();
            ASSERT_TRUE(resumes());
            EXPECT_EQ(resumedGame(), expected);
        }
        // Whatever was not taken as it was is kept aside before a save can replace it.
        dealOrder(seededOrder(kGame + 1));
        // A different deal makes sure the damaged files are replaced by other content.
        saveAndFlush();
        for (const auto& [name, bytes] : spoiled) {
            if (bytes == before[name]) continue;
            if (c.outcome == RESUMES) continue;
            // When just the undo was dropped, the other files were taken as they were and need no
            // copy.
            if (c.outcome == WITHOUT_UNDO && name != UNDO) continue;
            const std::vector<std::string> copies = asideCopiesOf(dir, name.c_str());
            // Exactly one, even where the game resumed without undo and was saved and launched
            // once more in between.
            ASSERT_EQ(copies.size(), 1u) << name;
            EXPECT_EQ(readFile(copies[0]), bytes) << name;
        }
        // Each case starts from an empty directory.
        std::filesystem::remove_all(dir);
        // The next case saves into this directory, so it must exist again. Emptying it also
        // removes the copies kept aside, which would otherwise add to the next count.
        std::filesystem::create_directories(dir);
    }
}

}  // namespace
