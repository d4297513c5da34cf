/*
 * Lists, for each value a save puts in the store, its key name, type, default, permitted range,
 * time of reading and an accessor to the variable that holds it. Loading walks the list, picks the
 * rows due at launch or at resume, and writes through the accessor, passing integers through the
 * range check first; saving walks the same list and reads through the same accessors. The list
 * itself holds no game values, only the way to reach them.
 */
#include "game/persistence/SavedKeys.h"

#include <algorithm>
#include <limits>

#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"

namespace saved_keys {

namespace {

// Both the default and the upper bound of the best time, so a missing, zero or larger stored value
// reads back as "none".
constexpr int32_t kNoBestTime = 99999;
constexpr int32_t kDefaultBgColor = 3;
// Also the highest valid colour, since the numbering starts at 1: a stored 0 or 4 falls back to
// the default 3.
constexpr int32_t kBgColorCount = 3;
// Counters read back are kept this far from the 32-bit limit, so that the clock
// and the move count can go on counting without overflowing.
constexpr int32_t kMaxCounter = 1000000000;
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();

using K = Key;
constexpr auto I = K::Kind::Integer;
constexpr auto B = K::Kind::Boolean;
constexpr auto Clamp = K::OutOfRange::Clamp;
constexpr auto Default = K::OutOfRange::Default;
constexpr auto Launch = K::Read::AtLaunch;
constexpr auto Resume = K::Read::AtResume;

// The member is a template argument, so each instantiation is a plain function that fits the
// accessor pointer in the row.
template <int32_t SettingsKlondike::*Member>
int32_t* integer(SettingsKlondike& s) {
    return &(s.*Member);
}
template <bool SettingsKlondike::*Member>
bool* boolean(SettingsKlondike& s) {
    return &(s.*Member);
}
// Ignores the record: reading this key at resume writes straight into the model.
int32_t* cardsUp(SettingsKlondike&) {
    return &KlondikeManager::getInstance()->numOfCardIsUp;
}

}  // namespace

// A current time of -5 is clamped to 0, but a best time of 0 becomes 99999, where clamping would
// have made a one-second record.
int32_t Key::kept(int32_t value) const {
    if (value >= low && value <= high) return value;
    return outOfRange == OutOfRange::Clamp ? std::clamp(value, low, high) : defaultValue;
}

// In the order of the save.
const std::vector<Key>& all() {
    // Rows are filled by position, so they must follow the field order of the struct. Callers
    // choose the accessor by kind without a null check, so an Integer row needs the first pointer
    // and a Boolean row the second.
    static const std::vector<Key> keys = {
        {kBgColor, I, kDefaultBgColor, 1, kBgColorCount, Default, Launch, false, &integer<&SettingsKlondike::bgColor>,
         nullptr},
        {kIsGameResume, B, 0, 0, 1, Default, Launch, false, nullptr, &boolean<&SettingsKlondike::isGameResume>},
        {kIsSoundOn, B, 1, 0, 1, Default, Launch, false, nullptr, &boolean<&SettingsKlondike::isSoundOn>},
        {kIsShowTimeMove, B, 1, 0, 1, Default, Launch, false, nullptr, &boolean<&SettingsKlondike::isShowTimeMove>},
        {kIsLeftHanded, B, 0, 0, 1, Default, Launch, false, nullptr, &boolean<&SettingsKlondike::isLeftHanded>},
        {kGameMode, I, GAME_MODE_DRAW_ONE, GAME_MODE_DRAW_ONE, GAME_MODE_DRAW_THREE, Default, Launch, false,
         &integer<&SettingsKlondike::gameMode>, nullptr},
        {kTotalScore, I, 0, kIntMin, kIntMax, Clamp, Launch, false, &integer<&SettingsKlondike::totalScoreStandard>,
         nullptr},
        // No best time is below a second or above the "none" mark.
        {kHighTime, I, kNoBestTime, 1, kNoBestTime, Default, Launch, false, &integer<&SettingsKlondike::highTime>,
         nullptr},
        // No build writes a negative count.
        {kTotalWin, I, 0, 0, kIntMax, Clamp, Launch, false, &integer<&SettingsKlondike::totalWinStandard>, nullptr},
        {kCurrentTime, I, 0, 0, kMaxCounter, Clamp, Resume, true, &integer<&SettingsKlondike::currentTime>, nullptr},
        {kCurrentMove, I, 0, 0, kMaxCounter, Clamp, Resume, false, &integer<&SettingsKlondike::currentMove>, nullptr},
        {kCurrentScore, I, 0, -kMaxCounter, kMaxCounter, Clamp, Resume, false,
         &integer<&SettingsKlondike::currentScore>, nullptr},
        // The model's, not the record's.
        {kNumOfCardIsUp, I, 0, 0, NUM_CARDS, Clamp, Resume, false, &cardsUp, nullptr},
        {kIsUserRated, B, 0, 0, 1, Default, Launch, false, nullptr, &boolean<&SettingsKlondike::isUserRatedGame>},
        {kTotalGamePlayed, I, 0, 0, kIntMax, Clamp, Launch, false, &integer<&SettingsKlondike::totalGamePlayed>,
         nullptr},
        {kCurrentWinStreak, I, 0, 0, kIntMax, Clamp, Launch, false, &integer<&SettingsKlondike::currentWinStreak>,
         nullptr},
        {kLongestWinStreak, I, 0, 0, kIntMax, Clamp, Launch, false, &integer<&SettingsKlondike::longestWinStreak>,
         nullptr},
    };
    return keys;
}

}  // namespace saved_keys
