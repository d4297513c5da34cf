#include "game/persistence/AutoSaveKlondike.h"

#include "engine/core/Ref.h"
#include "game/persistence/SaveCycle.h"
#include "game/persistence/SavedKeys.h"
#include "game/persistence/SettingsKlondike.h"
#include "game/rules/KlondikeManager.h"

namespace {

bool g_enabled = false;

// Mixes values byte by byte, low byte first, in the manner of FNV-1a, so the order of the calls
// counts as well as the values.
class Fold {
public:
    void add(uint64_t v) {
        for (int i = 0; i < 8; ++i) {
            m_h ^= (v >> (8 * i)) & 0xff;
            m_h *= 1099511628211ull;
        }
    }
    uint64_t value() const { return m_h; }

private:
    uint64_t m_h = 1469598103934665603ull;
};

}  // namespace

AutoSaveKlondike* AutoSaveKlondike::create() {
    AutoSaveKlondike* node = engine::createAndInit<AutoSaveKlondike>();
    // Made with the game screen, before the board deals or resumes: a game the
    // launch read back is the one on disk already, and anything else is new.
    if (node) {
        node->m_dealSaved = settingsKlondike()->isGameResume ? dealFingerprint() : 0;
        // The wins the launch read: the first win of a session is saved at once too.
        node->m_winsSaved = settingsKlondike()->totalWinStandard;
    }
    return node;
}

void AutoSaveKlondike::setEnabled(bool on) {
    g_enabled = on;
}

bool AutoSaveKlondike::isEnabled() {
    return g_enabled;
}

void AutoSaveKlondike::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

uint64_t AutoSaveKlondike::fingerprint() {
    SettingsKlondike* s = settingsKlondike();
    const KlondikeManager* m = KlondikeManager::getInstance();
    Fold f;
    for (const saved_keys::Key& k : saved_keys::all()) {
        if (k.isClock) continue;
        f.add(k.kind == saved_keys::Key::Kind::Boolean ? static_cast<uint64_t>(*k.boolean(*s))
                                                       : static_cast<uint32_t>(*k.integer(*s)));
    }
    for (const CardList& pile : m->listPile) {
        f.add(pile.size());
        for (const CardDataKlondike& c : pile) f.add(static_cast<uint64_t>(c.cardId) << 1 | c.isUp);
    }
    // A draw and its undo leave the piles as they were but not the history.
    f.add(m->listMoveUndo.size());
    if (!m->listMoveUndo.empty()) {
        const MoveKlondike& last = m->listMoveUndo.back();
        f.add(static_cast<uint64_t>(last.fromPile) << 16 | static_cast<uint64_t>(last.toPile) << 8 |
              static_cast<uint64_t>(last.card.cardId));
    }
    if (!m->listCardReplay.empty()) f.add(static_cast<uint64_t>(m->listCardReplay.front().cardId));
    return f.value();
}

uint64_t AutoSaveKlondike::dealFingerprint() {
    const KlondikeManager* m = KlondikeManager::getInstance();
    Fold f;
    f.add(static_cast<uint32_t>(settingsKlondike()->gameMode));
    for (const CardDataKlondike& c : m->listCardReplay) f.add(static_cast<uint64_t>(c.cardId));
    return f.value();
}

bool AutoSaveKlondike::newDealUnsaved() const {
    // Only a deal in play: the table before the first deal has no cards to keep.
    return settingsKlondike()->isGameResume && !KlondikeManager::getInstance()->listCardReplay.empty() &&
           dealFingerprint() != m_dealSaved;
}

void AutoSaveKlondike::update(float dt) {
    SaveCycle& cycle = SaveCycle::instance();
    cycle.poll();
    if (!g_enabled) return;
    if (m_awaitingOutcome && !cycle.inFlight()) {
        m_awaitingOutcome = false;
        // A failed save is tried again, though not at every frame of a full disk.
        if (!cycle.lastError().empty()) {
            m_anySaved = false;
            m_wait = kRetrySeconds;
        }
    }
    m_wait -= dt;
    const uint64_t now = fingerprint();
    if (now != m_seen) {
        m_seen = now;
        m_quiet = 0;
    } else {
        m_quiet += dt;
    }
    if (cycle.inFlight() || m_wait > 0) return;
    const SettingsKlondike* s = settingsKlondike();
    const bool changed = !m_anySaved || now != m_saved;
    const bool won = s->totalWinStandard != m_winsSaved;
    const bool clock = s->currentTime - m_clockSaved >= kClockSeconds;
    // A new deal is kept before it is played: a kill or a reload gives back this
    // deal, not a free new one.
    const bool dealt = newDealUnsaved();
    if (!(changed && (won || dealt || m_quiet >= kSettleSeconds)) && !(clock && m_quiet >= kSettleSeconds)) return;
    m_saved = now;
    m_anySaved = true;
    m_clockSaved = s->currentTime;
    m_winsSaved = s->totalWinStandard;
    if (s->isGameResume) m_dealSaved = dealFingerprint();
    settingsKlondike()->saveDataInBackground();
    m_awaitingOutcome = true;
}
