#include "engine/backend/sdl/RedrawPolicy.h"

#include <algorithm>

#include "engine/backend/sdl/FrameSignature.h"

namespace engine::sdl {
namespace {

bool sameMapping(const Transform& a, const Transform& b) {
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

}  // namespace

RedrawPolicy::RedrawPolicy() : RedrawPolicy(Options{}) {}

RedrawPolicy::RedrawPolicy(const Options& options) : m_options(options) {}

void RedrawPolicy::restart() {
    m_forceDraw = true;
    m_presentedAny = false;
}

RedrawPolicy::Plan RedrawPolicy::decide(const Facts& facts, const Look& look) {
    m_judgedLast = false;
    m_countBeforeDraw = facts.framesPresented;
    if (!facts.visible) return {};
    if (!judgesPictures(facts)) return decideEveryFrame(facts);
    m_judgedLast = true;
    return decideByPicture(facts, look);
}

void RedrawPolicy::drawn(uint64_t framesPresented) {
    if (!m_judgedLast) {
        // Such a frame was never looked at: the next judged frame draws.
        if (framesPresented != m_countBeforeDraw) m_presentedAny = false;
        return;
    }
    m_presentedCount = framesPresented;
    m_presentedAny = true;
}

int RedrawPolicy::takeBeatsToNextFrame(const Facts& facts) {
    const int every = std::max(1, m_options.quietLookEvery);
    if (!judgesPictures(facts) || facts.dialogOpen || somethingMoves(facts) || lookDue()) return 1;
    // The frames in between would only step a game in which nothing runs.
    const int beats = facts.beatsUntilChange > 0 ? facts.beatsUntilChange : every - m_quietFrames;
    m_quietFrames = every - 1;
    return beats;
}

bool RedrawPolicy::judgesPictures(const Facts& facts) const {
    return !m_predicate && m_options.drawOnlyChanges && facts.ownBackend;
}

RedrawPolicy::Plan RedrawPolicy::decideEveryFrame(const Facts& facts) {
    const bool draw = m_forceDraw || facts.dialogOpen || !m_predicate || m_predicate();
    if (draw) m_forceDraw = false;
    return {draw, {}};
}

RedrawPolicy::Plan RedrawPolicy::decideByPicture(const Facts& facts, const Look& look) {
    bool looked = false;
    if (!showsOurs(facts) || somethingMoves(facts) || lookDue()) {
        lookAt(facts, look);
        looked = true;
    } else {
        ++m_quietFrames;
        // Nothing looked at and nothing drawn over it: the picture stands.
        if (!facts.dialogOpen) {
            ++m_framesSinceChange;
            return {};
        }
    }
    if (!m_forceDraw && showsOurs(facts) && signature(facts) == m_presentedSignature) {
        ++m_framesSinceChange;
        return {};
    }
    // Only what is drawn over the walk can have moved the signature without a
    // look: look now, the damage is worked out from this frame's calls.
    if (!looked) lookAt(facts, look);
    return planDraw(facts, signature(facts));
}

RedrawPolicy::Plan RedrawPolicy::planDraw(const Facts& facts, uint64_t signature) {
    Plan plan{true, damageFor(facts)};
    m_framesSinceChange = 0;
    m_forceDraw = false;
    m_presentedSignature = signature;
    m_presentedMapping = facts.toOutput;
    m_presentedCalls.assign(m_looked.calls.begin(), m_looked.calls.end());
    return plan;
}

std::vector<PixelBox> RedrawPolicy::damageFor(const Facts& facts) const {
    // Black on both sides is what a frame without calls draws.
    const bool fromBlack = facts.outputBlank && facts.keepsFrame && m_options.redrawOnlyDamage;
    if (!fromBlack && (!m_options.redrawOnlyDamage || m_forceDraw || !showsOurs(facts) || !facts.keepsFrame ||
                       !sameMapping(facts.toOutput, m_presentedMapping)))
        return {};
    std::vector<PixelBox> damage = damageBetween(
        fromBlack ? std::span<const DrawnCall>() : std::span<const DrawnCall>(m_presentedCalls), m_looked.calls);
    long long area = 0;
    for (const PixelBox& b : damage) area += b.area();
    // Past most of the window, one clear and one pass are cheaper than many clipped ones.
    if (area * 10 >= facts.outputPixels * 7) return {};
    return damage;
}

void RedrawPolicy::lookAt(const Facts& facts, const Look& look) {
    m_looked = look(facts.toOutput);
    m_lookedAt = facts.scene;
    m_lookedAtTransition = facts.transition;
    m_inputSinceLook = false;
    m_quietFrames = 0;
}

uint64_t RedrawPolicy::signature(const Facts& facts) const {
    FrameSignature::Hasher h;
    h.add(m_looked.value);
    h.add(facts.overlay);
    return h.value();
}

bool RedrawPolicy::showsOurs(const Facts& facts) const {
    // A frame drawn by someone else (a screenshot) may show what we never recorded.
    return m_presentedAny && facts.framesPresented == m_presentedCount;
}

bool RedrawPolicy::somethingMoves(const Facts& facts) const {
    return m_forceDraw || !m_presentedAny || m_inputSinceLook || facts.actionsRan || facts.scene != m_lookedAt ||
           m_lookedAtTransition || m_framesSinceChange < kLookAfterChange;
}

bool RedrawPolicy::lookDue() const {
    return m_quietFrames + 1 >= std::max(1, m_options.quietLookEvery);
}

}  // namespace engine::sdl
