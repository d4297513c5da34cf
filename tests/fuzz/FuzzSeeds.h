#pragma once

// Seed inputs for the fuzzers, made the way the game makes its files: games
// dealt and played through the rules, saved with SettingsKlondike::saveData()
// and the store's flush, and the sprite sheets the asset generator wrote.
// Nothing binary is kept in the tree; these are made afresh at every run.

#include <map>
#include <string>
#include <vector>

namespace qdfuzz {

struct Seed {
    std::string name;
    std::string bytes;
};

// Keyed by target: "plist", "saved_games", "sprite_sheet". Changes the
// writable directory and the game's singletons while it works.
std::map<std::string, std::vector<Seed>> makeSeeds();

// Tokens of the three formats, in libFuzzer's dictionary syntax.
std::string fuzzDictionary();

}  // namespace qdfuzz
