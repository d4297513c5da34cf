#pragma once

#include <cstdint>

#include "engine/core/Node.h"

// Saves the game while it is played, so that a killed process, a crash or a
// lost display costs at most the last second: one second after the last change
// to what a save keeps, at once after a win (its statistics) and after a new
// deal, and every half minute while only the clock runs. The disk work runs off the frame
// (SettingsKlondike::saveDataInBackground). A node of the game screen; it does
// nothing unless the platform turned it on (the desktop and web programs do;
// the tests of the game screen leave it off, so that their disks stay quiet).
class AutoSaveKlondike : public engine::Node {
public:
    static constexpr float kSettleSeconds = 1.0f;
    static constexpr int kClockSeconds = 30;
    // After a save that failed, the next try waits this long.
    static constexpr float kRetrySeconds = 10.0f;

    static AutoSaveKlondike* create();
    static void setEnabled(bool on);
    static bool isEnabled();

    void onEnter() override;
    void update(float dt) override;

private:
    // What a save keeps but the clock, folded into one number.
    static uint64_t fingerprint();
    // The deal in play (its order of cards and its mode).
    static uint64_t dealFingerprint();
    bool newDealUnsaved() const;

    uint64_t m_seen = 0;
    // What the last save started with; no save yet matches nothing.
    uint64_t m_saved = 0;
    uint64_t m_dealSaved = 0;
    bool m_anySaved = false;
    float m_quiet = 0;
    float m_wait = 0;
    int m_clockSaved = 0;
    int m_winsSaved = 0;
    bool m_awaitingOutcome = false;
};
