#pragma once

#include <vector>

#include "engine/core/Types.h"

// The one place where table geometry is computed: card size, the point of
// each of the 13 piles and the three waste-fan slots. Points are card centres
// in board coordinates.
class UIManagerKlondike {
public:
    static UIManagerKlondike* instance;

    UIManagerKlondike();

    void setPositionOfUI();
    void updatePositionForLeftHanded(bool isLeftHanded);
    engine::Size getCardSize() const { return cardSize; }
    engine::Vec2 getPositionOfCardByIndexInTableau(int pile, int index) const;

    std::vector<engine::Vec2> pilePositions;
    std::vector<engine::Vec2> wasteFanPositions;
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    engine::Size cardSize;

private:
    float columnX(int column) const;
};

// The lazy creation every user of the layout performs, in one place.
inline UIManagerKlondike* uiManagerKlondike() {
    if (!UIManagerKlondike::instance) UIManagerKlondike::instance = new UIManagerKlondike();
    return UIManagerKlondike::instance;
}
