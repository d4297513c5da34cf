/*
 * Turns the stored Klondike totals into a short text and shows it in a dialog that can also clear
 * them. Control runs through callbacks: show opens the figures, an OK there opens a second dialog,
 * and an OK in that one clears, saves and flushes before the figures are shown again. Negative win
 * counts and streaks are displayed as 0, while the stored values stay as they are.
 */
#include "game/screens/StatisticsBox.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Store.h"
#include "game/bridge/MyExtDialog.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/screens/HubLayerKlondike.h"

namespace {

// The best time's value before any win (as the win screen reads it).
constexpr int32_t kNoBestTime = 99999;

std::string bestTime(int32_t seconds) {
    // Zero, a negative value and anything from 99999 up count as no best time, so cleared figures
    // show dashes.
    if (seconds <= 0 || seconds >= kNoBestTime) return "--:--";
    return HubLayerKlondike::formatTime(seconds);
}

// Wins came before the count of games played did, so a store from an older
// build can hold more wins than games: those wins were games too.
std::string winRate(int64_t wins, int64_t played) {
    if (played <= 0) return "--";
    // Adding half of played rounds to the nearest percent: 2 wins in 3 games give (200 + 1) / 3 =
    // 67, where plain division gives 66.
    return std::to_string((wins * 100 + played / 2) / played) + " %";
}

}  // namespace

std::string StatisticsBox::text(const SettingsKlondike& s) {
    const int64_t wins = std::max<int32_t>(0, s.totalWinStandard);
    // With 5 wins against 3 recorded games this gives 5, so the rate cannot pass 100 %.
    const int64_t played = std::max<int64_t>(wins, s.totalGamePlayed);
    std::string out;
    auto line = [&out](const char* name, const std::string& value) {
        if (!out.empty()) out += '\n';
        out += name;
        out += ":\t";
        out += value;
    };
    line("Games played", std::to_string(played));
    line("Games won", std::to_string(wins));
    line("Win rate", winRate(wins, played));
    line("Best time", bestTime(s.highTime));
    line("Total score", std::to_string(s.totalScoreStandard));
    line("Current streak", std::to_string(std::max<int32_t>(0, s.currentWinStreak)));
    line("Longest streak", std::to_string(std::max<int32_t>(0, s.longestWinStreak)));
    return out;
}

namespace {

class ConfirmResetCallback : public MyExt::MessageBoxCallback {
public:
    void onResult(MyExt::_msgBoxResultType result) override {
        if (result != MyExt::MSGBOX_RESULT_OK) return;
        SettingsKlondike* s = settingsKlondike();
        StatisticsBox::reset(*s);
        s->saveData();
        engine::Store::getInstance()->flush();
        StatisticsBox::show();  // the zeros, so the player sees it done
    }
};

class StatisticsCallback : public MyExt::MessageBoxCallback {
public:
    void onResult(MyExt::_msgBoxResultType result) override {
        if (result != MyExt::MSGBOX_RESULT_OK) return;
        MyExt::_msgBox box;
        box.title = StatisticsBox::kConfirmTitle;
        box.message = StatisticsBox::kConfirmText;
        box.positiveButton = StatisticsBox::kReset;
        box.negativeButton = StatisticsBox::kCancel;
        MyExt::Dialog::openMessageDialog(box, new ConfirmResetCallback());
    }
};

}  // namespace

void StatisticsBox::show() {
    // Held in a local so the characters last until openMessageDialog returns.
    const std::string shown = text(*settingsKlondike());
    MyExt::_msgBox box;
    box.title = kTitle;
    box.message = shown.c_str();
    box.positiveButton = kReset;
    box.negativeButton = kClose;
    MyExt::Dialog::openMessageDialog(box, new StatisticsCallback());
}

// Changes only the object in memory; the caller has to save and flush it.
void StatisticsBox::reset(SettingsKlondike& s) {
    s.totalGamePlayed = 0;
    s.totalWinStandard = 0;
    s.totalScoreStandard = 0;
    s.highTime = kNoBestTime;
    s.currentWinStreak = 0;
    s.longestWinStreak = 0;
}
