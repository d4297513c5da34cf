#pragma once

#include <string>

class SettingsKlondike;

// The player's statistics in the two-button box, over any screen and without
// changing one: what the store keeps, the streaks included. Its Reset asks
// again before anything is lost.
class StatisticsBox {
public:
    static constexpr const char* kTitle = "Statistics";
    static constexpr const char* kReset = "Reset";
    static constexpr const char* kClose = "Close";
    static constexpr const char* kConfirmTitle = "Reset statistics";
    static constexpr const char* kConfirmText =
        "Reset all statistics? Games played and won, best time, total score and streaks start again from zero.";
    static constexpr const char* kCancel = "Cancel";

    // One "name:<TAB>value" line per figure: a desktop dialog lays such lines
    // out as a table, and a plain box still reads "name: value".
    static std::string text(const SettingsKlondike& settings);
    static void show();
    // Every figure the box shows back to that of a first launch; the game on the table is kept.
    static void reset(SettingsKlondike& settings);
};
