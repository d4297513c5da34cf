#pragma once

#include <cstdint>
#include <vector>

class SettingsKlondike;

// The store keys a save writes (all but the save flag), in one table that
// saving, loading, the range checks and the autosave's fingerprint all read,
// so that a key added for one of them reaches every other.
namespace saved_keys {

constexpr const char* kGameMode = "KEYGAMEMODEKLONDIKE";
constexpr const char* kIsSoundOn = "KEYISSOUNDONKLONDIKE";
constexpr const char* kIsLeftHanded = "KEYISLEFTHANDEDKLONDIKE";
constexpr const char* kIsShowTimeMove = "KEYISSHOWTIMEMOVEKLONDIKE";
constexpr const char* kBgColor = "KEYBGCOLORKLONDIKE";
constexpr const char* kIsGameResume = "KEYISGAMERESUMEKLONDIKE";
constexpr const char* kIsGameSaveOk = "KEYISGAMESAVEOKKLONDIKE";
constexpr const char* kCurrentScore = "KEYCURRENTSCORESTANDARDKLONDIKE";
constexpr const char* kCurrentMove = "KEYCURRENTMOVEKLONDIKE";
constexpr const char* kCurrentTime = "KEYCURRENTTIMEKLONDIKE";
constexpr const char* kNumOfCardIsUp = "KEY_NUMOFCARDISUPKLONDIKE";
constexpr const char* kHighTime = "KEYHIGHTIMEKLONDIKE";
constexpr const char* kTotalScore = "KEYTOTALSCORESTANDARDKLONDIKE";
constexpr const char* kTotalWin = "KEYTOTALWINSTANDARDKLONDIKE";
constexpr const char* kIsUserRated = "KEYISUSERRATEDGAME";
// Ours, beside the specified keys (none of which they rename).
constexpr const char* kTotalGamePlayed = "KEYTOTALGAMEPLAYEDKLONDIKE";
constexpr const char* kCurrentWinStreak = "KEYCURRENTWINSTREAKKLONDIKE";
constexpr const char* kLongestWinStreak = "KEYLONGESTWINSTREAKKLONDIKE";

struct Key {
    enum class Kind { Integer, Boolean };
    // A value read outside [low, high]: brought to the nearest bound, or
    // replaced by the default (a value no build writes, such as a mode).
    enum class OutOfRange { Clamp, Default };
    // When a launch reads it: always, or only as a game resumes (the game's
    // own counters, which a fresh deal sets itself).
    enum class Read { AtLaunch, AtResume };

    const char* name;
    Kind kind;
    int32_t defaultValue;
    int32_t low;
    int32_t high;
    OutOfRange outOfRange;
    Read read;
    // The clock: a save for it alone waits for the half-minute save.
    bool isClock;
    int32_t* (*integer)(SettingsKlondike&);  // Integer keys
    bool* (*boolean)(SettingsKlondike&);     // Boolean keys

    // The stored value brought into range.
    int32_t kept(int32_t value) const;
};

const std::vector<Key>& all();

}  // namespace saved_keys
