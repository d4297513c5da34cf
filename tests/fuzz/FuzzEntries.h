#pragma once

// The three entry points the fuzzers drive and the regression test replays.
// Each takes untrusted bytes through a reader of the game and checks what the
// reader promises about any input (a crash is found by the sanitizers first).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qdfuzz {

struct Outcome {
    // Empty when the reader kept its promise, else what it broke.
    std::string problem;
    // The reader took the input: a document, a game to resume, a sheet.
    bool accepted = false;
};

// engine::Dictionary::loadFromData. An accepted document must survive being
// written and read back: the same keys in the same order with the same values
// (less the control characters XML cannot carry at all).
Outcome checkPropertyList(const uint8_t* data, size_t size);

// The four files of a saved game, separated by NUL bytes in this order: the
// store, the undo file, the current-game file, the replay file. A part left
// out means a missing file; an empty part an empty file. They are written into
// a writable directory of their own and SettingsKlondike::loadData() reads
// them: the model must then hold a sound game (52 cards once each in 13 piles,
// whose history the rules can unwind) or be empty with no resume.
Outcome checkSavedGames(const uint8_t* data, size_t size);

// engine::SpriteFrameCache::addSpriteFramesWithData with the headless backend
// and the generated textures: all frames in their texture, or none at all.
Outcome checkSpriteSheet(const uint8_t* data, size_t size);

constexpr char kSavedGamePartSeparator = '\0';
// The order of the parts of a saved-games input.
const std::vector<std::string>& savedGameFileNames();

}  // namespace qdfuzz
