/*
 * Forwards solver requests to whichever callbacks were installed; with none installed, asking does
 * nothing, while the winnable-deals switch is still written to the store.
 */
#include "game/play/SolverLink.h"

#include <utility>

#include "engine/core/Store.h"

namespace solverlink {
namespace {

Hooks& hooks() {
    static Hooks* installed = new Hooks();  // lives as long as the process
    return *installed;
}

}  // namespace

void install(Hooks h) {
    hooks() = std::move(h);
}

bool available() {
    return static_cast<bool>(hooks().ask);
}

void ask() {
    if (hooks().ask) hooks().ask();
}

bool winnableDealsOn() {
    // A switch that was never stored reads as off.
    return engine::Store::getInstance()->getBoolForKey(kWinnableDealsKey, false);
}

void setWinnableDeals(bool on) {
    engine::Store::getInstance()->setBoolForKey(kWinnableDealsKey, on);
    if (hooks().setWinnableDeals) hooks().setWinnableDeals(on);
}

}  // namespace solverlink
