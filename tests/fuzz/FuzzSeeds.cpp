/*
 * Makes the fuzzers' starting inputs by running real games through the save code, and lists the
 * dictionary tokens. Each save case gets its own temporary directory, where a game is set up,
 * saved, flushed and read back. The same bytes then serve two targets: file by file for plist, and
 * joined for saved_games. Sprite sheets are read from the generated assets and also serve two
 * targets. The cases run one after another because they share the settings and store singletons.
 */
#include "tests/fuzz/FuzzSeeds.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Store.h"
#include "game/persistence/SettingsKlondike.h"
#include "tests/fuzz/FuzzEntries.h"
#include "tests/persistence/SavedGameSupport.h"

namespace qdfuzz {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SaveCase {
    const char* name;
    uint32_t game;
    // Also a marker: the case with 12 moves supplies the extra "files-missing" seed, so its value
    // must stay unique and in step with the check in makeSeeds().
    int moves;
    bool won;
};

// Deals, long and short games, both draw modes (odd games draw three), and a
// game just won, whose save leaves the three files without keys.
constexpr SaveCase kSaves[] = {
    {"after-the-deal", 2, 0, false}, {"a-few-moves", 3, 12, false}, {"mid-game", 4, 60, false},
    {"long-game", 7, 400, false},    {"draw-three", 9, 90, false},  {"won", 11, 30, true},
};

}  // namespace

std::map<std::string, std::vector<Seed>> makeSeeds() {
    std::map<std::string, std::vector<Seed>> seeds;
    const std::vector<std::string>& names = savedGameFileNames();
    for (const SaveCase& c : kSaves) {
        const std::string dir = qdtest::makeTempDir();
        // Without a directory this case is dropped and the others are still made.
        if (dir.empty()) continue;
        qdtest::useWritableDirectory(dir);
        qdtest::setUpGame(c.game, c.moves);
        SettingsKlondike* settings = settingsKlondike();
        if (c.won) {
            settings->setDataForWinGame();
            // Cleared before saveData(), so that the save does not offer the finished game for
            // resuming.
            settings->isGameResume = false;
        }
        settings->saveData();
        // The store has to reach the disk before its file is read back below.
        engine::Store::getInstance()->flush();

        std::string joined;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string file = readFile(dir + names[i]);
            // Written between parts only: four files give three separators, and a trailing one
            // would start a fifth part.
            if (i > 0) joined += kSavedGamePartSeparator;
            joined += file;
            seeds["plist"].push_back({std::string(c.name) + "-" + names[i], file});
        }
        seeds["saved_games"].push_back({c.name, joined});
        // The store of a game whose three files are gone.
        if (c.moves == 12) seeds["saved_games"].push_back({"files-missing", readFile(dir + names[0])});
        // The error_code overload keeps a failed clean-up from throwing and losing the seeds made
        // so far.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    for (const char* sheet : {"item_card.plist", "item_menu1.plist", "item_menu2.plist"}) {
        const std::string file = readFile(std::string(QD_FILES_DIR) + "/" + sheet);
        // A missing sheet is left out, since an empty seed would not be a sheet the reader can
        // take. If none is found, the map has no sprite_sheet key at all.
        if (file.empty()) continue;
        seeds["sprite_sheet"].push_back({sheet, file});
        seeds["plist"].push_back({sheet, file});
    }
    return seeds;
}

// Tokens are escaped twice, once for C++ and once for the dictionary. A quote is written here as a
// backslash pair plus an escaped quote, so the output holds a backslash and a quote; "\\x00" comes
// out as four characters, which libFuzzer reads as one NUL byte, the separator of saved-game
// parts.
std::string fuzzDictionary() {
    static const char* const tokens[] = {
        "<?xml version=\\\"1.0\\\" encoding=\\\"UTF-8\\\"?>",
        "<plist version=\\\"1.0\\\">",
        "</plist>",
        "<dict>",
        "</dict>",
        "<dict/>",
        "<key>",
        "</key>",
        "<string>",
        "</string>",
        "<string/>",
        "<integer>",
        "</integer>",
        "<real>",
        "<true/>",
        "<false/>",
        "<array>",
        "</array>",
        "<data>",
        "<date>",
        "<![CDATA[",
        "]]>",
        "<!--",
        "-->",
        "&amp;",
        "&lt;",
        "&#13;",
        "&#x",
        "&#",
        "\\x00",
        "-1",
        "52",
        "2147483648",
        "-2147483649",
        "key_sizeoflistmove",
        "key_move_from",
        "key_move_to",
        "key_move_isuplast",
        "key_move_card_id",
        "key_move_isup",
        "key_sizecardforresume",
        "key_resume_cardid",
        "key_resume_isup",
        "key_sizecardforreplay",
        "key_card_id",
        "key_isup",
        "KEYISGAMERESUMEKLONDIKE",
        "KEYISGAMESAVEOKKLONDIKE",
        "KEY_NUMOFCARDISUPKLONDIKE",
        "KEYGAMEMODEKLONDIKE",
        "KEYCURRENTSCORESTANDARDKLONDIKE",
        "frames",
        "metadata",
        "textureFileName",
        "item_card.png",
        "frame",
        "rotated",
        "offset",
        "sourceSize",
        "{{0,0},{1,1}}",
        "{0,0}",
        "1e30",
        "nan",
    };
    std::string out;
    for (const char* token : tokens) out += std::string("\"") + token + "\"\n";
    return out;
}

}  // namespace qdfuzz
