#pragma once

#include <string>

class SettingsKlondike;

// The player's statistics in the simple message box, over any screen and
// without changing one: what the store keeps, the streaks included.
class StatisticsBox {
public:
    static constexpr const char* kTitle = "Statistics";

    // One "name: value" line per figure.
    static std::string text(const SettingsKlondike& settings);
    static void show();
};
