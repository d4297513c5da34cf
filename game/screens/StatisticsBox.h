#pragma once

#include <string>

class SettingsKlondike;

// The player's statistics in the simple message box, over any screen and
// without changing one: what the store keeps, the streaks included.
class StatisticsBox {
public:
    static constexpr const char* kTitle = "Statistics";

    // One "name:<TAB>value" line per figure: a desktop dialog lays such lines
    // out as a table, and a plain box still reads "name: value".
    static std::string text(const SettingsKlondike& settings);
    static void show();
};
